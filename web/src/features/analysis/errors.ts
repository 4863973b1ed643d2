// The back end's analysis failures turned into texts a person can act on. Only the
// analysis commands' rejections go through here; a count command's text is shown as
// it came.
import { useToast } from "../../lib/toast";

/** Substrings of the back end's error texts, tried in this order, and what is shown instead. */
export const ERROR_TEXT_MAP: ReadonlyArray<readonly [needle: string, shown: string]> = [
  ["未找到PDF文件", "所选目录中没有发现 PDF 文件"],
  ["无效的文件夹路径", "文件夹路径无效，请重新选择"],
  ["无效的 ZIP 文件路径", "ZIP 文件路径无效，请重新选择"],
  ["无效的 RAR 文件路径", "RAR 文件路径无效，请重新选择"],
  ["无法打开 ZIP 文件", "无法打开 ZIP 文件，文件可能已损坏"],
  ["无法打开 RAR 文件", "无法打开 RAR 文件，文件可能已损坏"],
];

export const DEFAULT_ERROR_TEXT = "操作失败，请稍后重试";

// Short Chinese texts are already meant for the user; long ones are usually a cause
// chain from a library and English ones never are.
const SHORT_TEXT_LIMIT = 50;

function startsWithHanzi(text: string): boolean {
  const first = text.charCodeAt(0);
  return first >= 0x4e00 && first <= 0x9fa5;
}

/** The text a person is shown for a failed analysis command. */
export function toFriendlyError(error: unknown): string {
  const message = String(error);
  for (const [needle, shown] of ERROR_TEXT_MAP) {
    if (message.includes(needle)) return shown;
  }
  if (message.length > 0 && message.length < SHORT_TEXT_LIMIT && startsWithHanzi(message)) return message;
  return DEFAULT_ERROR_TEXT;
}

/** Shows a failed analysis command as an error notice. */
export function showCommandError(error: unknown): void {
  // The notice helpers are one plain set for the whole page, so they can be used
  // outside a component as well.
  useToast().error(toFriendlyError(error));
}
