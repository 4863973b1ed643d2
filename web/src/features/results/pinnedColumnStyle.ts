// Position of a list cell whose column may be pinned: pinned cells stay in view while
// the table scrolls sideways and lie above the cells that scroll under them.
import type { Column } from "@tanstack/react-table";
import type { CSSProperties } from "react";

export const PINNED_EDGE_SHADOW = "-4px 0 8px -4px rgba(0,0,0,0.15)";

export function pinnedColumnStyle<TData>(column: Column<TData, unknown>): CSSProperties {
  const pinned = column.getIsPinned();
  if (pinned === "right") {
    const style: CSSProperties = { position: "sticky", right: column.getAfter("right"), zIndex: 1 };
    if (column.getIsFirstColumn("right")) style.boxShadow = PINNED_EDGE_SHADOW;
    return style;
  }
  if (pinned === "left") return { position: "sticky", left: column.getStart("left"), zIndex: 1 };
  return { position: "relative", zIndex: 0 };
}
