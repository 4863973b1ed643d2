// The two checks on results the page already holds: invoice numbers that occur more
// than once (within a result or across the history), and invoices whose buyer
// matches none of the user's buyer records. Pure functions; nothing is kept.
import type {
  BatchResult,
  Buyer,
  BuyerMismatch,
  BuyerMismatchResult,
  DuplicateCheckResult,
  DuplicateEntry,
  DuplicateGroup,
  InvoiceRecord,
} from "./types";
import { stripWhiteSpace } from "./whiteSpace";

/** The records a duplicate check compares with. */
export interface CheckedRecord {
  id: string;
  sourceName: string;
  result: BatchResult;
  selectedBuyerIds?: string[];
}

/** The invoice number exactly as received, or null when absent or empty. */
export function duplicateKey(invoice: Pick<InvoiceRecord, "invoice_number">): string | null {
  return invoice.invoice_number ? invoice.invoice_number : null;
}

function eachInvoice(result: BatchResult, visit: (invoice: InvoiceRecord) => void): void {
  for (const folder of result.folders) {
    for (const invoice of folder.invoices) visit(invoice);
  }
}

export const EMPTY_DUPLICATE_RESULT: DuplicateCheckResult = Object.freeze({
  groups: [],
  currentDuplicateCount: 0,
  historyDuplicateCount: 0,
}) as DuplicateCheckResult;

export const EMPTY_MISMATCH_RESULT: BuyerMismatchResult = Object.freeze({ mismatches: [], count: 0 }) as BuyerMismatchResult;

export function findDuplicates(
  result: BatchResult,
  sourceName: string,
  records: CheckedRecord[],
  recordId: string | null = null,
): DuplicateCheckResult {
  // A Map remembers the order in which numbers first appeared.
  const byNumber = new Map<string, DuplicateEntry[]>();
  const add = (key: string, entry: DuplicateEntry) => {
    const list = byNumber.get(key);
    if (list) list.push(entry);
    else byNumber.set(key, [entry]);
  };
  eachInvoice(result, (invoice) => {
    const key = duplicateKey(invoice);
    if (key !== null) add(key, { filePath: invoice.file_path, fileName: invoice.file_name, recordId, sourceName });
  });
  for (const record of records) {
    if (recordId !== null && record.id === recordId) continue;
    eachInvoice(record.result, (invoice) => {
      const key = duplicateKey(invoice);
      if (key !== null) {
        add(key, { filePath: invoice.file_path, fileName: invoice.file_name, recordId: record.id, sourceName: record.sourceName });
      }
    });
  }

  const groups: DuplicateGroup[] = [];
  let currentDuplicateCount = 0;
  let historyDuplicateCount = 0;
  for (const [invoiceId, files] of byNumber) {
    if (files.length < 2) continue;
    groups.push({ invoiceId, files });
    let checked = 0;
    for (const f of files) if (f.recordId === recordId || f.recordId === null) checked++;
    currentDuplicateCount += checked;
    if (checked < files.length) historyDuplicateCount += checked;
  }
  return { groups, currentDuplicateCount, historyDuplicateCount };
}

// A result's invoice numbers with how often each occurs, kept for as long as the
// result itself: history changes leave the other records' results as they were, so a
// new list counts only what is new.
const countsOfResult = new WeakMap<BatchResult, Map<string, number>>();

function numberCounts(result: BatchResult): Map<string, number> {
  let own = countsOfResult.get(result);
  if (!own) {
    own = new Map<string, number>();
    const counts = own;
    eachInvoice(result, (invoice) => {
      const key = duplicateKey(invoice);
      if (key !== null) counts.set(key, (counts.get(key) ?? 0) + 1);
    });
    countsOfResult.set(result, own);
  }
  return own;
}

/**
 * Every record's duplicate check against all the others: the same results as
 * `findDuplicates(record.result, record.sourceName, records, record.id)` for each
 * record, by record id. The two counts come from one pass over the history; a
 * record's groups are collected the first time they are read, so a long history
 * costs a walk over its invoices rather than one per record.
 */
export function historyDuplicates(records: CheckedRecord[]): Map<string, DuplicateCheckResult> {
  const total = new Map<string, number>();
  const perRecord: Array<Map<string, number>> = [];
  for (const record of records) {
    const own = numberCounts(record.result);
    for (const [key, count] of own) total.set(key, (total.get(key) ?? 0) + count);
    perRecord.push(own);
  }
  const byId = new Map<string, DuplicateCheckResult>();
  records.forEach((record, index) => {
    let currentDuplicateCount = 0;
    let historyDuplicateCount = 0;
    for (const [key, count] of perRecord[index]) {
      const all = total.get(key) ?? 0;
      if (all >= 2) currentDuplicateCount += count;
      if (all > count) historyDuplicateCount += count;
    }
    let groups: DuplicateGroup[] | null = null;
    byId.set(record.id, {
      currentDuplicateCount,
      historyDuplicateCount,
      get groups() {
        groups ??= findDuplicates(record.result, record.sourceName, records, record.id).groups;
        return groups;
      },
    });
  });
  return byId;
}

function present(text: string | null | undefined): text is string {
  return typeof text === "string" && text !== "";
}

/** A buyer as the check compares it: the name without white space, the tax id upper-cased. */
interface ComparedBuyer {
  name: string;
  taxId: string;
}

function comparedBuyers(buyers: Buyer[]): ComparedBuyer[] {
  return buyers.map((buyer) => ({ name: stripWhiteSpace(buyer.name), taxId: buyer.taxId.toUpperCase() }));
}

function matchesCompared(name: string | null | undefined, taxId: string | null | undefined, buyers: ComparedBuyer[]): boolean {
  if (buyers.length === 0) return true;
  // Both tests must pass, so an invoice missing either field matches no buyer.
  if (!present(name) || !present(taxId)) return false;
  const invoiceName = stripWhiteSpace(name);
  const invoiceTax = taxId.toUpperCase();
  return buyers.some(
    (buyer) => (invoiceName.includes(buyer.name) || buyer.name.includes(invoiceName)) && invoiceTax === buyer.taxId,
  );
}

/** True when the invoice's buyer passes both the name and the tax test of some buyer. */
export function matchesBuyer(name: string | null | undefined, taxId: string | null | undefined, buyers: Buyer[]): boolean {
  return matchesCompared(name, taxId, comparedBuyers(buyers));
}

export function checkBuyerMismatch(result: BatchResult, sourceName: string, buyers: Buyer[]): BuyerMismatchResult {
  if (buyers.length === 0) return { mismatches: [], count: 0 };
  const mismatches: BuyerMismatch[] = [];
  const compared = comparedBuyers(buyers);
  eachInvoice(result, (invoice) => {
    if (!present(invoice.buyer_name) && !present(invoice.buyer_tax_id)) return;
    if (!matchesCompared(invoice.buyer_name, invoice.buyer_tax_id, compared)) {
      mismatches.push({
        filePath: invoice.file_path,
        fileName: invoice.file_name,
        invoiceBuyerName: invoice.buyer_name ?? null,
        invoiceBuyerTaxId: invoice.buyer_tax_id ?? null,
        sourceName,
      });
    }
  });
  return { mismatches, count: mismatches.length };
}

/** The buyers a record is checked against: its chosen ones that still exist, else all. */
export function buyersOfRecord(record: Pick<CheckedRecord, "selectedBuyerIds">, buyers: Buyer[]): Buyer[] {
  const ids = record.selectedBuyerIds;
  if (!ids || ids.length === 0) return buyers;
  const chosen = new Set(ids);
  return buyers.filter((b) => chosen.has(b.id));
}
