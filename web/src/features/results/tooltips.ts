// Tooltip texts of the duplicate and buyer badges.
import type { DuplicateEntry } from "../../lib/types";

/** The other invoices with the same number: those stored under another path than `ownPath`. */
export function duplicateTooltip(entries: readonly DuplicateEntry[], ownPath?: string): string {
  const lines = ["重复发票！与以下文件重复："];
  for (const entry of entries) {
    if (entry.filePath !== ownPath) lines.push(`• ${entry.sourceName}/${entry.fileName}`);
  }
  return lines.join("\n");
}

export const MISMATCH_HEADING = "购买方不匹配";

/** Demo mode keeps the buyer's name and tax id out of the tooltip. */
export function mismatchTooltip(
  buyerName: string | null | undefined,
  buyerTaxId: string | null | undefined,
  isDemoMode: boolean,
): string {
  if (isDemoMode) return MISMATCH_HEADING;
  return `${MISMATCH_HEADING}\n名称: ${buyerName || "未识别"}\n税号: ${buyerTaxId || "未识别"}`;
}
