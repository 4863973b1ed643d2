// The spreadsheet's columns and its content as rows of cell values: a header row, one
// row per invoice in folder order and a total row.
import { sumAmounts } from "../../lib/invoiceRows";
import type { InvoiceRow } from "../../lib/types";

export type CellValue = string | number;

export interface ExportColumn {
  header: string;
  /** The field the column shows; the total row puts its sum under "amount". */
  key: string;
  /** Column width in characters. */
  width: number;
  value(row: InvoiceRow, index: number): CellValue;
}

export const EXPORT_COLUMNS: readonly ExportColumn[] = [
  { header: "序号", key: "index", width: 6, value: (_, index) => index + 1 },
  { header: "文件名", key: "file_name", width: 30, value: (row) => row.file_name },
  { header: "金额", key: "amount", width: 15, value: (row) => row.amount ?? "" },
  { header: "发票号码", key: "invoice_number", width: 12, value: (row) => row.invoice_number ?? "" },
  { header: "分类", key: "category", width: 12, value: (row) => row.category ?? "其他" },
  { header: "购买方名称", key: "buyer_name", width: 25, value: (row) => row.buyer_name ?? "" },
  { header: "购买方税号", key: "buyer_tax_id", width: 22, value: (row) => row.buyer_tax_id ?? "" },
  { header: "来源文件夹", key: "folder_name", width: 20, value: (row) => row.folder_name },
];

/** The sheet's rows; `rows` must be in folder order, whatever order the list shows. */
export function buildSheetRows(rows: readonly InvoiceRow[]): CellValue[][] {
  const total = sumAmounts(rows);
  const totalRow = EXPORT_COLUMNS.map((column, i): CellValue => {
    if (i === 0) return "合计";
    if (i === 1) return `${rows.length} 项`;
    if (column.key === "amount") return total;
    return "";
  });
  return [
    EXPORT_COLUMNS.map((column) => column.header),
    ...rows.map((row, index) => EXPORT_COLUMNS.map((column) => column.value(row, index))),
    totalRow,
  ];
}
