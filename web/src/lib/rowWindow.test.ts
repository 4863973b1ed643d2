import { describe, expect, it } from "vitest";
import { visibleRows } from "./rowWindow";

describe("visibleRows", () => {
  it.each([
    // count, row height, offset of the pane's top below the first row, pane height, overscan -> range
    ["rows starting below the pane's top", 5000, 40, -300, 800, 10, { start: 0, end: 23 }],
    ["scrolled into the middle", 5000, 40, 4000, 800, 10, { start: 90, end: 130 }],
    ["scrolled to the end", 5000, 40, 199_500, 800, 10, { start: 4977, end: 5000 }],
    ["rows far below the pane", 5000, 40, -5000, 800, 10, { start: 0, end: 0 }],
    ["no rows", 0, 40, 0, 800, 10, { start: 0, end: 0 }],
    ["an unmeasured row height", 1000, 0, 0, 410, 0, { start: 0, end: 10 }],
  ])("%s", (_case, count, height, offset, view, overscan, range) => {
    expect(visibleRows(count, height, offset, view, overscan)).toEqual(range);
  });
});
