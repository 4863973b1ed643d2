import { memo } from "react";
import { formatCurrency } from "../../lib/format";
import { Badge } from "./Badge";

interface AmountCellProps {
  amount: number | null | undefined;
  /** Why the invoice needs checking by hand, as the analysis reported it. */
  error?: string | null;
}

/**
 * An amount in yuan, or "待核对" when none was recognised, its tooltip the reason the
 * analysis gave. A missing amount without a reason keeps the badge without a tooltip.
 */
export const AmountCell = memo(function AmountCell({ amount, error }: AmountCellProps) {
  if (amount === null || amount === undefined) {
    return (
      <Badge tone="yellow" title={error || undefined} help={Boolean(error)}>
        待核对
      </Badge>
    );
  }
  return <span className="whitespace-nowrap font-medium text-gray-800 tabular-nums">{formatCurrency(amount)}</span>;
});
