// Every history record's buyer check, while at least one buyer is configured, by
// record id. A record keeps its result for as long as neither it nor the buyer list
// changes, so adding one record checks only that one.
import { useCallback, useMemo, useRef } from "react";
import { buyersOfRecord, checkBuyerMismatch, EMPTY_MISMATCH_RESULT } from "../lib/checks";
import type { Buyer, BuyerMismatchResult, HistoryRecord } from "../lib/types";

interface Checked {
  buyers: Buyer[];
  result: BuyerMismatchResult | null;
}

export interface BuyerResults {
  /** The record's check, or null when it has none (no buyer configured, or none left to check it against). */
  resultOf(recordId: string): BuyerMismatchResult | null;
  /** What the record's entry in the list counts: its check, else the empty result. */
  getBuyerMismatchResult(recordId: string): BuyerMismatchResult;
}

export function useBuyerResults(records: HistoryRecord[], buyers: Buyer[]): BuyerResults {
  const cache = useRef(new WeakMap<HistoryRecord, Checked>());
  const byId = useMemo(() => {
    // With no buyer configured every record is checked against none and has no result.
    const found = new Map<string, BuyerMismatchResult>();
    for (const record of records) {
      let checked = cache.current.get(record);
      if (!checked || checked.buyers !== buyers) {
        const against = buyersOfRecord(record, buyers);
        checked = { buyers, result: against.length > 0 ? checkBuyerMismatch(record.result, record.sourceName, against) : null };
        cache.current.set(record, checked);
      }
      if (checked.result) found.set(record.id, checked.result);
    }
    return found;
  }, [records, buyers]);
  const resultOf = useCallback((id: string) => byId.get(id) ?? null, [byId]);
  const getBuyerMismatchResult = useCallback((id: string) => byId.get(id) ?? EMPTY_MISMATCH_RESULT, [byId]);
  return useMemo(() => ({ resultOf, getBuyerMismatchResult }), [resultOf, getBuyerMismatchResult]);
}
