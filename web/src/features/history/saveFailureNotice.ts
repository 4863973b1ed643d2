// What the user is told when the history could not be written: the list on screen
// is then only in memory and would be gone at the next start.
import { isQuotaError } from "../../lib/store";

function reasonOf(error: unknown): string {
  if (typeof error === "string" && error.trim() !== "") return error.trim();
  if (typeof error === "object" && error !== null) {
    const { message, name } = error as { message?: unknown; name?: unknown };
    if (typeof message === "string" && message.trim() !== "") return message.trim();
    if (typeof name === "string" && name.trim() !== "") return name.trim();
  }
  return "未知原因";
}

/**
 * The error notice for a failed history save, with its reason. Deleting older records
 * helps only when the storage is full, so only then is it suggested.
 */
export function historySaveFailureNotice(error: unknown): string {
  if (isQuotaError(error)) return "历史记录保存失败（存储空间已满），重启后本次更改将丢失。可删除较早的记录以腾出空间";
  return `历史记录保存失败（${reasonOf(error)}），重启后本次更改将丢失`;
}
