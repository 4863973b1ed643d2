// Rows of a result in folder order: the folders in order and, inside each, its
// invoices in order. The list, the category view and the export all start here.
import type { FolderResult, InvoiceRecord, InvoiceRow } from "./types";

export function buildInvoiceRows(folders: FolderResult[]): InvoiceRow[] {
  const rows: InvoiceRow[] = [];
  for (const folder of folders) {
    for (const invoice of folder.invoices) {
      rows.push({ ...invoice, folder_name: folder.folder_name, folder_path: folder.folder_path });
    }
  }
  return rows;
}

/** The invoice number as shown and sorted: "-" when absent or empty. */
export function displayInvoiceNumber(invoice: Pick<InvoiceRecord, "invoice_number">): string {
  return invoice.invoice_number ? invoice.invoice_number : "-";
}

/** The category as grouped and shown: "其他" when absent or empty. */
export function categoryOf(invoice: Pick<InvoiceRecord, "category">): string {
  return invoice.category ? invoice.category : "其他";
}

/** The sum of the amounts, an absent amount counting 0. */
export function sumAmounts(rows: ReadonlyArray<Pick<InvoiceRecord, "amount">>): number {
  let total = 0;
  for (const row of rows) total += row.amount ?? 0;
  return total;
}
