// The category view's groups: the rows by category in order of first appearance,
// then the largest total first.
import { categoryOf } from "../../lib/invoiceRows";
import type { InvoiceRow } from "../../lib/types";

export interface CategoryGroup {
  category: string;
  count: number;
  /** The rows' amounts added up, an absent amount counting 0. */
  totalAmount: number;
  /** The group's rows in folder order. */
  invoices: InvoiceRow[];
}

export function groupByCategory(rows: readonly InvoiceRow[]): CategoryGroup[] {
  const groups = new Map<string, CategoryGroup>();
  for (const row of rows) {
    const category = categoryOf(row);
    let group = groups.get(category);
    if (!group) {
      group = { category, count: 0, totalAmount: 0, invoices: [] };
      groups.set(category, group);
    }
    group.count += 1;
    group.totalAmount += row.amount ?? 0;
    group.invoices.push(row);
  }
  // Array sort is stable: equal totals keep the order of first appearance.
  return [...groups.values()].sort((a, b) => b.totalAmount - a.totalAmount);
}

/** The category view's total bar: invoices, categories and the sum of the group totals. */
export function groupTotals(groups: readonly CategoryGroup[]): { count: number; categories: number; totalAmount: number } {
  let count = 0;
  let totalAmount = 0;
  for (const group of groups) {
    count += group.count;
    totalAmount += group.totalAmount;
  }
  return { count, categories: groups.length, totalAmount };
}
