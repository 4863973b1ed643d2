import { describe, expect, it } from "vitest";
import { buildInvoiceRows } from "../../lib/invoiceRows";
import type { InvoiceRecord, SortConfig, SortField } from "../../lib/types";
import { folder, invoice } from "../../test/builders";
import { compareInvoiceRows, nextSortConfig, sortInvoiceRows } from "./sortRows";

function rowsOf(...invoices: InvoiceRecord[]) {
  return buildInvoiceRows([folder("发票", invoices)]);
}

function namesAfter(rows: ReturnType<typeof rowsOf>, config: SortConfig) {
  return sortInvoiceRows(rows, config).map((r) => r.file_name);
}

describe("sortInvoiceRows", () => {
  it("compares file names as text, without numeric collation", () => {
    const rows = rowsOf(invoice({ file_name: "f2.pdf" }), invoice({ file_name: "f10.pdf" }), invoice({ file_name: "a.pdf" }));
    expect(namesAfter(rows, { field: "file_name", direction: "asc" })).toEqual(["a.pdf", "f10.pdf", "f2.pdf"]);
    expect(namesAfter(rows, { field: "file_name", direction: "desc" })).toEqual(["f2.pdf", "f10.pdf", "a.pdf"]);
  });

  it("puts absent amounts among the zeros and keeps folder order for equal amounts in both directions", () => {
    const rows = rowsOf(
      invoice({ file_name: "absent1", amount: null }),
      invoice({ file_name: "zero", amount: 0 }),
      invoice({ file_name: "five", amount: 5 }),
      invoice({ file_name: "absent2", amount: null }),
      invoice({ file_name: "minus", amount: -1 }),
    );
    expect(namesAfter(rows, { field: "amount", direction: "asc" })).toEqual(["minus", "absent1", "zero", "absent2", "five"]);
    expect(namesAfter(rows, { field: "amount", direction: "desc" })).toEqual(["five", "absent1", "zero", "absent2", "minus"]);
  });

  it("sorts a missing invoice number as \"-\"", () => {
    const rows = rowsOf(
      invoice({ file_name: "b", invoice_number: "2" }),
      invoice({ file_name: "none", invoice_number: null }),
      invoice({ file_name: "empty", invoice_number: "" }),
      invoice({ file_name: "dash", invoice_number: "-" }),
      invoice({ file_name: "a", invoice_number: "1" }),
    );
    expect(namesAfter(rows, { field: "invoice_number", direction: "asc" })).toEqual(["none", "empty", "dash", "a", "b"]);
    expect(namesAfter(rows, { field: "invoice_number", direction: "desc" })).toEqual(["b", "a", "none", "empty", "dash"]);
  });

  it("compares categories in Chinese order, an absent or empty one counting as 其他", () => {
    const rows = rowsOf(
      invoice({ file_name: "transport", category: "运输服务" }),
      invoice({ file_name: "absent", category: null }),
      invoice({ file_name: "food", category: "餐饮" }),
      invoice({ file_name: "other", category: "其他" }),
      invoice({ file_name: "office", category: "办公用品" }),
      invoice({ file_name: "empty", category: "" }),
    );
    expect(namesAfter(rows, { field: "category", direction: "asc" })).toEqual([
      "office",
      "food",
      "absent",
      "other",
      "empty",
      "transport",
    ]);
  });

  it("sorts by folder name and leaves the input in folder order", () => {
    const rows = buildInvoiceRows([
      folder("乙", [invoice({ file_name: "1" }), invoice({ file_name: "2" })]),
      folder("甲", [invoice({ file_name: "3" })]),
      folder("乙", [invoice({ file_name: "4" })], "/other/乙"),
    ]);
    const before = rows.map((r) => r.file_name);
    const zhFirst = new Intl.Collator().compare("甲", "乙") < 0;
    expect(namesAfter(rows, { field: "folder_name", direction: "asc" })).toEqual(zhFirst ? ["3", "1", "2", "4"] : ["1", "2", "4", "3"]);
    expect(namesAfter(rows, { field: "folder_name", direction: "desc" })).toEqual(zhFirst ? ["1", "2", "4", "3"] : ["3", "1", "2", "4"]);
    expect(rows.map((r) => r.file_name)).toEqual(before);
  });

  it.each<[SortField, Partial<InvoiceRecord>, Partial<InvoiceRecord>]>([
    ["amount", { amount: null }, { amount: 0 }],
    ["invoice_number", { invoice_number: null }, { invoice_number: "-" }],
    ["category", { category: "" }, { category: "其他" }],
  ])("compareInvoiceRows treats the %s fallbacks as equal to their stand-ins", (field, a, b) => {
    const [ra, rb] = rowsOf(invoice(a), invoice(b));
    expect(compareInvoiceRows(ra, rb, field)).toBe(0);
  });
});

describe("nextSortConfig", () => {
  it.each<[SortConfig, SortField, SortConfig]>([
    [{ field: "file_name", direction: "asc" }, "file_name", { field: "file_name", direction: "desc" }],
    [{ field: "file_name", direction: "desc" }, "file_name", { field: "file_name", direction: "asc" }],
    [{ field: "file_name", direction: "desc" }, "amount", { field: "amount", direction: "asc" }],
    [{ field: "amount", direction: "asc" }, "category", { field: "category", direction: "asc" }],
  ])("from %o a click on %s gives %o", (current, field, next) => {
    expect(nextSortConfig(current, field)).toEqual(next);
  });
});
