// Writes the invoices of one record to an .xlsx workbook at a place the user picks.
// Only writing is used of the spreadsheet library: one sheet, plain typed cells,
// column widths, and no styles, frozen rows or filters.
import type ExcelJS from "exceljs";
import { dialog, fs } from "../../lib/shell";
import type { InvoiceRow } from "../../lib/types";
import { buildSheetRows, EXPORT_COLUMNS } from "./exportColumns";
import { exportFileName } from "./exportFileName";

export const SHEET_NAME = "发票明细";

/**
 * The workbook of the rows. Texts, the empty ones included, are written as shared
 * strings, so an empty text is a real (empty) text cell and not a missing cell.
 */
export async function buildWorkbook(rows: readonly InvoiceRow[]): Promise<ExcelJS.Workbook> {
  // The library is large and brings its own helpers onto the page, so it is loaded
  // with the first export rather than with the page.
  const { default: Excel } = await import("exceljs");
  const workbook = new Excel.Workbook();
  const sheet = workbook.addWorksheet(SHEET_NAME);
  sheet.columns = EXPORT_COLUMNS.map((column) => ({ width: column.width }));
  for (const values of buildSheetRows(rows)) sheet.addRow(values);
  return workbook;
}

function asBytes(buffer: ArrayBuffer | ArrayBufferView): Uint8Array {
  if (ArrayBuffer.isView(buffer)) return new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
  return new Uint8Array(buffer);
}

/** The workbook as the bytes of an .xlsx file. */
export async function workbookBytes(workbook: ExcelJS.Workbook): Promise<Uint8Array> {
  return asBytes((await workbook.xlsx.writeBuffer()) as ArrayBuffer | ArrayBufferView);
}

/**
 * True when the file was written, false when the user cancelled the save dialog.
 * A failure of building or writing is passed on as it came.
 */
export async function exportToExcel(rows: readonly InvoiceRow[], sourceName: string): Promise<boolean> {
  const workbook = await buildWorkbook(rows);
  const path = await dialog.save({
    defaultPath: exportFileName(sourceName),
    filters: [{ name: "Excel 文件", extensions: ["xlsx"] }],
  });
  if (!path) return false;
  await fs.writeFile(path, await workbookBytes(workbook));
  return true;
}
