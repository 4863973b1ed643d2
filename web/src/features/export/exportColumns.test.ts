import { describe, expect, it } from "vitest";
import { buildInvoiceRows } from "../../lib/invoiceRows";
import { folder, invoice } from "../../test/builders";
import { buildSheetRows, EXPORT_COLUMNS } from "./exportColumns";

const rows = buildInvoiceRows([
  folder("一月", [
    invoice({
      file_name: "b.pdf",
      amount: 0.1,
      invoice_number: "24110000000000000001",
      category: "餐饮",
      buyer_name: "甲公司",
      buyer_tax_id: "91110000ABCDEFGH12",
    }),
    invoice({ file_name: "a.pdf", amount: null, invoice_number: null, category: null }),
  ]),
  folder("二月", [invoice({ file_name: "c.pdf", amount: 0.2, category: "" })]),
]);

describe("EXPORT_COLUMNS", () => {
  it("has the eight columns with their widths in characters", () => {
    expect(EXPORT_COLUMNS.map((c) => [c.header, c.key, c.width])).toEqual([
      ["序号", "index", 6],
      ["文件名", "file_name", 30],
      ["金额", "amount", 15],
      ["发票号码", "invoice_number", 12],
      ["分类", "category", 12],
      ["购买方名称", "buyer_name", 25],
      ["购买方税号", "buyer_tax_id", 22],
      ["来源文件夹", "folder_name", 20],
    ]);
  });
});

describe("buildSheetRows", () => {
  it("writes the header, one row per invoice in folder order and the total row", () => {
    expect(buildSheetRows(rows)).toEqual([
      ["序号", "文件名", "金额", "发票号码", "分类", "购买方名称", "购买方税号", "来源文件夹"],
      [1, "b.pdf", 0.1, "24110000000000000001", "餐饮", "甲公司", "91110000ABCDEFGH12", "一月"],
      [2, "a.pdf", "", "", "其他", "", "", "一月"],
      [3, "c.pdf", 0.2, "", "", "", "", "二月"],
      ["合计", "3 项", 0.1 + 0.2, "", "", "", "", ""],
    ]);
  });

  it("keeps the total unrounded and counts invoices without amount", () => {
    const total = buildSheetRows(rows).at(-1)!;
    expect(total[2]).toBe(0.30000000000000004);
    expect(total[1]).toBe("3 项");
  });

  it("writes a sheet with only its header and a zero total for no rows", () => {
    expect(buildSheetRows([])).toEqual([
      ["序号", "文件名", "金额", "发票号码", "分类", "购买方名称", "购买方税号", "来源文件夹"],
      ["合计", "0 项", 0, "", "", "", "", ""],
    ]);
  });
});
