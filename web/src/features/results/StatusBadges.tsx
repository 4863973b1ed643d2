import { memo } from "react";
import { useDemoModeContext } from "../../lib/demoMode";
import type { DuplicateEntry } from "../../lib/types";
import { Badge } from "./Badge";
import { fillTooltip } from "./DuplicateBadge";
import { mismatchTooltip } from "./tooltips";

interface StatusBadgesProps {
  isDuplicate: boolean;
  isMismatch: boolean;
  duplicateFiles: readonly DuplicateEntry[];
  buyerName: string | null | undefined;
  buyerTaxId: string | null | undefined;
  /** The row's own path: entries under it are left out of the duplicate tooltip. */
  filePath?: string;
}

/** The category view's status: "重复" and "不匹配" side by side, or "正常". */
export const StatusBadges = memo(function StatusBadges({
  isDuplicate,
  isMismatch,
  duplicateFiles,
  buyerName,
  buyerTaxId,
  filePath,
}: StatusBadgesProps) {
  const { isDemoMode } = useDemoModeContext();
  if (!isDuplicate && !isMismatch) return <Badge tone="green">正常</Badge>;
  return (
    <span className="inline-flex gap-1">
      {isDuplicate && (
        <Badge tone="red" help onMouseEnter={(e) => fillTooltip(e, duplicateFiles, filePath)}>
          重复
        </Badge>
      )}
      {isMismatch && (
        <Badge tone="orange" help title={mismatchTooltip(buyerName, buyerTaxId, isDemoMode)}>
          不匹配
        </Badge>
      )}
    </span>
  );
});
