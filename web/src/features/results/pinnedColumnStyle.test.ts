import { getCoreRowModel, useReactTable, type ColumnDef } from "@tanstack/react-table";
import { renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { PINNED_EDGE_SHADOW, pinnedColumnStyle } from "./pinnedColumnStyle";

const columns: ColumnDef<object>[] = ["lead", "a", "b", "tools", "actions"].map((id, i) => ({
  id,
  size: 30 + 10 * i,
  cell: () => null,
}));

function columnsPinned(left: string[], right: string[]) {
  const { result } = renderHook(() =>
    useReactTable({ data: [], columns, getCoreRowModel: getCoreRowModel(), state: { columnPinning: { left, right } } }),
  );
  return (id: string) => result.current.getColumn(id)!;
}

describe("pinnedColumnStyle", () => {
  it("places the only right-pinned column at the right edge with the shadow", () => {
    const column = columnsPinned([], ["actions"]);
    expect(pinnedColumnStyle(column("actions"))).toEqual({ position: "sticky", right: 0, zIndex: 1, boxShadow: PINNED_EDGE_SHADOW });
    expect(pinnedColumnStyle(column("a"))).toEqual({ position: "relative", zIndex: 0 });
  });

  it("offsets a right-pinned column by the widths after it; only the first one casts the shadow", () => {
    const column = columnsPinned(["lead"], ["tools", "actions"]);
    expect(pinnedColumnStyle(column("tools"))).toEqual({ position: "sticky", right: 70, zIndex: 1, boxShadow: PINNED_EDGE_SHADOW });
    expect(pinnedColumnStyle(column("actions"))).toEqual({ position: "sticky", right: 0, zIndex: 1 });
    expect(pinnedColumnStyle(column("lead"))).toEqual({ position: "sticky", left: 0, zIndex: 1 });
  });

  it("offsets a left-pinned column by its start", () => {
    const column = columnsPinned(["lead", "a"], []);
    expect(pinnedColumnStyle(column("a"))).toEqual({ position: "sticky", left: 30, zIndex: 1 });
  });
});
