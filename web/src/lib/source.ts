import type { SourceType } from "./types";

export function sourceIcon(type: SourceType): string {
  switch (type) {
    case "folder":
      return "📁";
    case "zip":
    case "rar":
      return "📦";
    case "files":
      return "📄";
  }
}

export function sourceLabel(type: SourceType): string {
  switch (type) {
    case "folder":
      return "文件夹";
    case "zip":
      return "ZIP";
    case "rar":
      return "RAR";
    case "files":
      return "多选文件";
  }
}

/** Archives were unpacked into a folder that no longer exists. */
export function isArchiveSource(type: SourceType): boolean {
  return type === "zip" || type === "rar";
}
