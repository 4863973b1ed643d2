// Every history record's buyer check, while at least one buyer is configured, by
// record id. A record keeps its result for as long as neither it nor the buyer list
// changes, so adding one record checks only that one.
import { useMemo, useRef } from "react";
import { buyersOfRecord, checkBuyerMismatch } from "../lib/checks";
import type { Buyer, BuyerMismatchResult, HistoryRecord } from "../lib/types";

interface Checked {
  buyers: Buyer[];
  result: BuyerMismatchResult | null;
}

export function useBuyerResults(records: HistoryRecord[], buyers: Buyer[]): Map<string, BuyerMismatchResult> {
  const cache = useRef(new WeakMap<HistoryRecord, Checked>());
  return useMemo(() => {
    // With no buyer configured every record is checked against none and has no result.
    const byId = new Map<string, BuyerMismatchResult>();
    for (const record of records) {
      let checked = cache.current.get(record);
      if (!checked || checked.buyers !== buyers) {
        const against = buyersOfRecord(record, buyers);
        checked = { buyers, result: against.length > 0 ? checkBuyerMismatch(record.result, record.sourceName, against) : null };
        cache.current.set(record, checked);
      }
      if (checked.result) byId.set(record.id, checked.result);
    }
    return byId;
  }, [records, buyers]);
}
