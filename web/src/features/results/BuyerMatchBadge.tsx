import { memo } from "react";
import { useDemoModeContext } from "../../lib/demoMode";
import type { BuyerMismatchResult } from "../../lib/types";
import { Badge } from "./Badge";
import { mismatchTooltip } from "./tooltips";

interface BuyerMatchBadgeProps {
  /** Null when the record has no buyer check. */
  buyerMismatchResult: BuyerMismatchResult | null;
  isMismatch: boolean;
  buyerName: string | null | undefined;
  buyerTaxId: string | null | undefined;
}

export const BuyerMatchBadge = memo(function BuyerMatchBadge({
  buyerMismatchResult,
  isMismatch,
  buyerName,
  buyerTaxId,
}: BuyerMatchBadgeProps) {
  const { isDemoMode } = useDemoModeContext();
  if (buyerMismatchResult === null) {
    return <span className="text-xs text-gray-400">--</span>;
  }
  if (isMismatch) {
    return (
      <Badge tone="orange" help title={mismatchTooltip(buyerName, buyerTaxId, isDemoMode)}>
        不匹配
      </Badge>
    );
  }
  return <Badge tone="green">匹配</Badge>;
});
