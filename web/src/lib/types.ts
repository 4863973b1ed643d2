// The values the page works with: the back end's answers as they arrive (snake_case,
// absent values as null), and the page's own records (camelCase).

export interface InvoiceRecord {
  file_path: string;
  file_name: string;
  amount: number | null;
  match_type: string | null;
  error: string | null;
  needs_review: boolean;
  invoice_number: string | null;
  buyer_name: string | null;
  buyer_tax_id: string | null;
  category: string | null;
}

export interface FolderResult {
  folder_path: string;
  folder_name: string;
  total_amount: number;
  file_count: number;
  success_count: number;
  failed_count: number;
  invoices: InvoiceRecord[];
}

export interface SkippedFile {
  file_name: string;
  file_path: string;
  extension: string;
}

export interface BatchResult {
  root_path: string;
  folders: FolderResult[];
  grand_total: number;
  total_files: number;
  total_success: number;
  total_failed: number;
  /** Records stored by older versions may lack the skipped files. */
  skipped_files?: SkippedFile[];
  total_skipped?: number;
}

export interface ProgressPayload {
  current: number;
  total: number;
  current_file: string;
  percentage: number;
}

export interface ChangelogSection {
  category: string;
  items: string[];
}

export interface ChangelogEntry {
  version: string;
  date: string;
  sections: ChangelogSection[];
}

export type SourceType = "folder" | "zip" | "rar" | "files";

/** One finished analysis as the history keeps it; the field order is the stored order. */
export interface HistoryRecord {
  id: string;
  timestamp: number;
  sourceType: SourceType;
  sourcePath: string;
  sourceName: string;
  result: BatchResult;
  /** Present only when at least one buyer was chosen for the check. */
  selectedBuyerIds?: string[];
  /** Absent when there is no remark. */
  remark?: string;
}

/** An invoice title the invoices are expected to be made out to; `taxId` is stored upper-case. */
export interface Buyer {
  id: string;
  name: string;
  taxId: string;
}

/** One invoice with the folder that holds it; rows are made in folder order. */
export interface InvoiceRow extends InvoiceRecord {
  folder_name: string;
  folder_path: string;
}

export interface DuplicateEntry {
  filePath: string;
  fileName: string;
  /** The record holding it; for the checked result the id it was checked under, or null. */
  recordId: string | null;
  sourceName: string;
}

export interface DuplicateGroup {
  invoiceId: string;
  files: DuplicateEntry[];
}

export interface DuplicateCheckResult {
  groups: DuplicateGroup[];
  currentDuplicateCount: number;
  historyDuplicateCount: number;
}

export interface BuyerMismatch {
  filePath: string;
  fileName: string;
  invoiceBuyerName: string | null;
  invoiceBuyerTaxId: string | null;
  sourceName: string;
}

export interface BuyerMismatchResult {
  mismatches: BuyerMismatch[];
  count: number;
}

export type SortField = "file_name" | "amount" | "invoice_number" | "category" | "folder_name";
export type SortDirection = "asc" | "desc";

export interface SortConfig {
  field: SortField;
  direction: SortDirection;
}

export type ViewMode = "list" | "category";
