import { describe, expect, it } from "vitest";
import { buildInvoiceRows } from "../../lib/invoiceRows";
import { folder, invoice } from "../../test/builders";
import { groupByCategory, groupTotals } from "./categoryGroups";

describe("groupByCategory", () => {
  const rows = buildInvoiceRows([
    folder("一", [
      invoice({ file_name: "a", category: "餐饮", amount: 50 }),
      invoice({ file_name: "b", category: null, amount: 30 }),
      invoice({ file_name: "c", category: "办公用品", amount: 20 }),
    ]),
    folder("二", [
      invoice({ file_name: "d", category: "其他", amount: 40 }),
      invoice({ file_name: "e", category: "办公用品", amount: null }),
      invoice({ file_name: "f", category: "", amount: 1 }),
      invoice({ file_name: "g", category: "运输服务", amount: 50 }),
    ]),
  ]);
  const groups = groupByCategory(rows);

  it("puts absent, empty and 其他 into one group, sorted among the others by its total", () => {
    expect(groups.map((g) => [g.category, g.count, g.totalAmount])).toEqual([
      ["其他", 3, 71],
      ["餐饮", 1, 50],
      ["运输服务", 1, 50],
      ["办公用品", 2, 20],
    ]);
  });

  it("keeps folder order inside a group and counts rows without amount", () => {
    expect(groups[0].invoices.map((r) => r.file_name)).toEqual(["b", "d", "f"]);
    expect(groups[3].invoices.map((r) => r.file_name)).toEqual(["c", "e"]);
  });

  it("adds up the totals of all groups", () => {
    expect(groupTotals(groups)).toEqual({ count: 7, categories: 4, totalAmount: 191 });
    expect(groupTotals(groupByCategory([]))).toEqual({ count: 0, categories: 0, totalAmount: 0 });
  });
});
