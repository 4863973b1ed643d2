// Small builders for results and records in tests: only what a test cares about is
// spelt out.
import type { BatchResult, Buyer, FolderResult, HistoryRecord, InvoiceRecord } from "../lib/types";

export function invoice(fields: Partial<InvoiceRecord> & { file_name?: string } = {}): InvoiceRecord {
  const name = fields.file_name ?? "a.pdf";
  return {
    file_path: fields.file_path ?? `/发票/${name}`,
    file_name: name,
    amount: 100,
    match_type: "价税合计",
    error: null,
    needs_review: false,
    invoice_number: null,
    buyer_name: null,
    buyer_tax_id: null,
    category: "办公用品",
    ...fields,
  };
}

export function folder(name: string, invoices: InvoiceRecord[], path = `/发票/${name}`): FolderResult {
  const total = invoices.reduce((sum, i) => sum + (i.amount ?? 0), 0);
  const failed = invoices.filter((i) => i.amount === null).length;
  return {
    folder_path: path,
    folder_name: name,
    total_amount: total,
    file_count: invoices.length,
    success_count: invoices.length - failed,
    failed_count: failed,
    invoices,
  };
}

export function result(folders: FolderResult[], extra: Partial<BatchResult> = {}): BatchResult {
  const all = folders.flatMap((f) => f.invoices);
  const failed = all.filter((i) => i.amount === null).length;
  return {
    root_path: "/发票",
    folders,
    grand_total: folders.reduce((s, f) => s + f.total_amount, 0),
    total_files: all.length,
    total_success: all.length - failed,
    total_failed: failed,
    skipped_files: [],
    total_skipped: 0,
    ...extra,
  };
}

/** A result of one folder holding invoices with these numbers (null for none). */
export function numbered(numbers: Array<string | null>, prefix = "f"): BatchResult {
  return result([
    folder(
      "发票",
      numbers.map((n, i) => invoice({ file_name: `${prefix}${i + 1}.pdf`, invoice_number: n })),
    ),
  ]);
}

export function record(id: string, res: BatchResult, extra: Partial<HistoryRecord> = {}): HistoryRecord {
  return {
    id,
    timestamp: 1765700000000,
    sourceType: "folder",
    sourcePath: `/发票/${id}`,
    sourceName: id,
    result: res,
    ...extra,
  };
}

export function buyer(id: string, name: string, taxId: string): Buyer {
  return { id, name, taxId };
}
