import { memo, type MouseEvent } from "react";
import type { DuplicateEntry } from "../../lib/types";
import { Badge } from "./Badge";
import { duplicateTooltip } from "./tooltips";

interface DuplicateBadgeProps {
  isDuplicate: boolean;
  /** The entries of the invoice number's duplicate group. */
  duplicateFiles: readonly DuplicateEntry[];
  /** The row's own path: entries under it are left out of the tooltip. */
  filePath?: string;
}

/**
 * "重复" with the other occurrences as tooltip, else "正常". The tooltip text is made
 * when the pointer reaches the badge: a long list rendered all at once then costs
 * nothing for the rows nobody points at.
 */
export const DuplicateBadge = memo(function DuplicateBadge({ isDuplicate, duplicateFiles, filePath }: DuplicateBadgeProps) {
  // The keys keep the two badges from sharing one element: the tooltip written on hover
  // must not stay on a "正常" badge that takes the element's place.
  if (!isDuplicate) {
    return (
      <Badge key="unique" tone="green">
        正常
      </Badge>
    );
  }
  return (
    <Badge key="duplicate" tone="red" help onMouseEnter={(e) => fillTooltip(e, duplicateFiles, filePath)}>
      重复
    </Badge>
  );
});

export function fillTooltip(event: MouseEvent<HTMLElement>, entries: readonly DuplicateEntry[], ownPath?: string): void {
  event.currentTarget.title = duplicateTooltip(entries, ownPath);
}
