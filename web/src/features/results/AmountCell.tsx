import { memo } from "react";
import { formatCurrency } from "../../lib/format";
import { Badge } from "./Badge";

interface AmountCellProps {
  amount: number | null | undefined;
}

/** An amount in yuan, or "待核对" when none was recognised. */
export const AmountCell = memo(function AmountCell({ amount }: AmountCellProps) {
  if (amount === null || amount === undefined) return <Badge tone="yellow">待核对</Badge>;
  return <span className="whitespace-nowrap font-medium text-gray-800 tabular-nums">{formatCurrency(amount)}</span>;
});
