// Column definitions of the invoice list. The table only lays the cells out: rows come
// in already sorted, and the header clicks hand a new sort to the main pane.
import type { ColumnDef } from "@tanstack/react-table";
import { duplicateKey } from "../../lib/checks";
import type { InvoiceFlags } from "../../lib/invoiceFlags";
import type { BuyerMismatchResult, DuplicateEntry, InvoiceRow, SortConfig, SortField, SourceType } from "../../lib/types";
import { AmountCell } from "./AmountCell";
import { BuyerMatchBadge } from "./BuyerMatchBadge";
import { CategoryBadge } from "./CategoryBadge";
import { DuplicateBadge } from "./DuplicateBadge";
import { InvoiceNumberCell } from "./InvoiceNumberCell";
import { OpenFileButton } from "./OpenFileButton";
import { BuyerNameText, FileNameText, FolderChip, TaxIdText } from "./RowTexts";
import { SortableHeader } from "./SortableHeader";

export interface ListColumnSpec {
  id: string;
  header: string;
  /** Width in CSS pixels of every header and cell of the column. */
  width: number;
  /** The field a click on the header sorts by; absent for columns that do not sort. */
  sortField?: SortField;
  align?: "left" | "right";
}

export const LIST_COLUMNS: readonly ListColumnSpec[] = [
  { id: "index", header: "序号", width: 65 },
  { id: "file_name", header: "文件名", width: 200, sortField: "file_name" },
  { id: "amount", header: "金额", width: 100, sortField: "amount", align: "right" },
  { id: "duplicate", header: "重复", width: 60 },
  { id: "buyer_match", header: "购买方", width: 90 },
  { id: "invoice_number", header: "发票号码", width: 150, sortField: "invoice_number" },
  { id: "category", header: "分类", width: 100, sortField: "category" },
  { id: "buyer_name", header: "购买方", width: 150 },
  { id: "buyer_tax_id", header: "税号", width: 150 },
  { id: "folder_name", header: "来源", width: 80, sortField: "folder_name" },
  { id: "actions", header: "操作", width: 80 },
];

export const LIST_COLUMN_ALIGN: Readonly<Record<string, "left" | "right">> = Object.fromEntries(
  LIST_COLUMNS.map((c) => [c.id, c.align ?? "left"]),
);

export const SORTABLE_COLUMNS: ReadonlySet<string> = new Set(LIST_COLUMNS.filter((c) => c.sortField).map((c) => c.id));

/** Shared by every row that is no duplicate, so its badge compares equal between renders. */
export const NO_DUPLICATE_FILES: readonly DuplicateEntry[] = Object.freeze([]);

export function isDuplicateRow(row: InvoiceRow, flags: InvoiceFlags): boolean {
  const key = duplicateKey(row);
  return key !== null && flags.duplicateIds.has(key);
}

/** The row's duplicate group, or NO_DUPLICATE_FILES when the row is no duplicate. */
export function duplicateFilesOf(row: InvoiceRow, flags: InvoiceFlags): readonly DuplicateEntry[] {
  return isDuplicateRow(row, flags) ? flags.getDuplicateFiles(duplicateKey(row)) : NO_DUPLICATE_FILES;
}

interface ListColumnInputs {
  sortConfig: SortConfig;
  onSort: (field: SortField) => void;
  flags: InvoiceFlags;
  buyerMismatchResult: BuyerMismatchResult | null;
  sourceType: SourceType;
}

function cellOf(
  id: string,
  { flags, buyerMismatchResult, sourceType }: ListColumnInputs,
): NonNullable<ColumnDef<InvoiceRow>["cell"]> {
  switch (id) {
    case "index":
      return ({ row }) => row.index + 1;
    case "file_name":
      return ({ row }) => <FileNameText name={row.original.file_name} />;
    case "amount":
      return ({ row }) => <AmountCell amount={row.original.amount} error={row.original.error} />;
    case "duplicate":
      return ({ row }) => {
        const files = duplicateFilesOf(row.original, flags);
        return (
          <DuplicateBadge
            isDuplicate={files !== NO_DUPLICATE_FILES}
            duplicateFiles={files}
            filePath={row.original.file_path}
          />
        );
      };
    case "buyer_match":
      return ({ row }) => (
        <BuyerMatchBadge
          buyerMismatchResult={buyerMismatchResult}
          isMismatch={flags.mismatchFilePaths.has(row.original.file_path)}
          buyerName={row.original.buyer_name}
          buyerTaxId={row.original.buyer_tax_id}
        />
      );
    case "invoice_number":
      return ({ row }) => <InvoiceNumberCell invoice={row.original} />;
    case "category":
      return ({ row }) => <CategoryBadge category={row.original.category} />;
    case "buyer_name":
      return ({ row }) => <BuyerNameText name={row.original.buyer_name} />;
    case "buyer_tax_id":
      return ({ row }) => <TaxIdText taxId={row.original.buyer_tax_id} />;
    case "folder_name":
      return ({ row }) => <FolderChip name={row.original.folder_name} />;
    case "actions":
      return ({ row }) => (
        <OpenFileButton filePath={row.original.file_path} fileName={row.original.file_name} sourceType={sourceType} />
      );
    default:
      return () => null;
  }
}

/** The list's columns; rebuilt only when the sort, the flags, the buyer result or the source type change. */
export function buildListColumns(inputs: ListColumnInputs): ColumnDef<InvoiceRow>[] {
  const { sortConfig, onSort } = inputs;
  return LIST_COLUMNS.map((spec) => ({
    id: spec.id,
    size: spec.width,
    minSize: spec.width,
    maxSize: spec.width,
    header: spec.sortField
      ? () => (
          <SortableHeader
            label={spec.header}
            field={spec.sortField!}
            sortConfig={sortConfig}
            onSort={onSort}
            align={spec.align ?? "left"}
          />
        )
      : () => spec.header,
    cell: cellOf(spec.id, inputs),
  }));
}
