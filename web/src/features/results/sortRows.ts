// The invoice list's order: a stable sort of the rows in folder order by one field.
// Rows that compare equal keep folder order in both directions.
import { categoryOf, displayInvoiceNumber } from "../../lib/invoiceRows";
import type { InvoiceRow, SortConfig, SortField } from "../../lib/types";

// Collators are costly to create and cheap to reuse: one per locale for the page's life.
// File and folder names and numbers compare under the web view's default locale with
// plain (non-numeric) collation, categories under Chinese collation.
const defaultCollator = new Intl.Collator();
const chineseCollator = new Intl.Collator("zh-CN");

/** The sort the main pane starts with. */
export const INITIAL_SORT_CONFIG: SortConfig = Object.freeze({ field: "file_name", direction: "asc" });

function textKeyOf(field: Exclude<SortField, "amount">): (row: InvoiceRow) => string {
  switch (field) {
    case "file_name":
      return (row) => row.file_name;
    case "folder_name":
      return (row) => row.folder_name;
    case "invoice_number":
      return displayInvoiceNumber;
    case "category":
      return categoryOf;
  }
}

function collatorOf(field: Exclude<SortField, "amount">): Intl.Collator {
  return field === "category" ? chineseCollator : defaultCollator;
}

/** The ascending comparison of two rows by one field. */
export function compareInvoiceRows(a: InvoiceRow, b: InvoiceRow, field: SortField): number {
  if (field === "amount") return (a.amount ?? 0) - (b.amount ?? 0);
  const key = textKeyOf(field);
  return collatorOf(field).compare(key(a), key(b));
}

/** A sorted copy of the rows; the input stays in folder order. */
export function sortInvoiceRows(rows: readonly InvoiceRow[], { field, direction }: SortConfig): InvoiceRow[] {
  const sign = direction === "desc" ? -1 : 1;
  // Each row's key is read once instead of in every comparison; positions break ties,
  // which keeps folder order for equal rows whatever the direction.
  const order = rows.map((_, i) => i);
  if (field === "amount") {
    const keys = rows.map((row) => row.amount ?? 0);
    order.sort((a, b) => sign * (keys[a] - keys[b]) || a - b);
  } else {
    const key = textKeyOf(field);
    const keys = rows.map(key);
    const compare = collatorOf(field).compare;
    order.sort((a, b) => sign * compare(keys[a], keys[b]) || a - b);
  }
  return order.map((i) => rows[i]);
}

/** A click on a header: the other direction for the current field, else the field ascending. */
export function nextSortConfig(current: SortConfig, field: SortField): SortConfig {
  if (current.field === field) return { field, direction: current.direction === "asc" ? "desc" : "asc" };
  return { field, direction: "asc" };
}
