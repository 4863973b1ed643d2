// Which route a chosen or dropped set of paths takes. Extensions are compared
// without regard to case.

export type ArchiveKind = "zip" | "rar";

/** What the file picker yields: one archive, or one or more PDFs. */
export type SelectedSource = { type: "archive"; paths: [string] } | { type: "pdf"; paths: string[] };

/** Where a drop goes: one archive, the PDFs among the paths, or the first path as a folder. */
export type DropRoute =
  | { type: "archive"; path: string }
  | { type: "files"; paths: string[] }
  | { type: "folder"; path: string };

function isArchivePath(path: string): boolean {
  const lower = path.toLowerCase();
  return lower.endsWith(".zip") || lower.endsWith(".rar");
}

function isPdfPath(path: string): boolean {
  return path.toLowerCase().endsWith(".pdf");
}

/**
 * The file picker's answer as a source: the first archive alone wins over everything
 * else; otherwise the PDFs in the picker's order; null when nothing usable was chosen.
 */
export function selectedSource(chosen: string | string[] | null | undefined): SelectedSource | null {
  if (chosen === null || chosen === undefined) return null;
  const paths = typeof chosen === "string" ? [chosen] : chosen;
  if (paths.length === 0) return null;
  const archive = paths.find(isArchivePath);
  if (archive !== undefined) return { type: "archive", paths: [archive] };
  const pdfs = paths.filter(isPdfPath);
  return pdfs.length > 0 ? { type: "pdf", paths: pdfs } : null;
}

/**
 * The dropped paths as a route: the first archive alone; else every PDF in order;
 * else the first path, whatever it names, as a folder (the folder commands reject
 * what is not one). Null for an empty drop.
 */
export function dropRoute(paths: readonly string[]): DropRoute | null {
  const archive = paths.find(isArchivePath);
  if (archive !== undefined) return { type: "archive", path: archive };
  const pdfs = paths.filter(isPdfPath);
  if (pdfs.length > 0) return { type: "files", paths: pdfs };
  if (paths.length > 0) return { type: "folder", path: paths[0] };
  return null;
}

/** RAR exactly when the last "."-part of the path is "rar" in any case; ZIP otherwise. */
export function archiveKind(path: string): ArchiveKind {
  const parts = path.toLowerCase().split(".");
  return parts[parts.length - 1] === "rar" ? "rar" : "zip";
}
