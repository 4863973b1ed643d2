// Every history record's duplicate check against all other records, derived once per
// change of the list and read by record id.
import { useCallback, useMemo } from "react";
import { EMPTY_DUPLICATE_RESULT } from "../lib/checks";
import type { BatchResult, DuplicateCheckResult, HistoryRecord } from "../lib/types";

type Check = (result: BatchResult, sourceName: string, recordId?: string | null) => DuplicateCheckResult;

export interface DuplicateResults {
  /** The record's check for its badge; the empty result for an unknown id. */
  countsOf(recordId: string): DuplicateCheckResult;
  /** The record's whole check, groups included. */
  resultOf(record: HistoryRecord): DuplicateCheckResult;
}

export function useDuplicateResults(records: HistoryRecord[], check: Check): DuplicateResults {
  const byId = useMemo(() => {
    const map = new Map<string, DuplicateCheckResult>();
    for (const record of records) map.set(record.id, check(record.result, record.sourceName, record.id));
    return map;
  }, [records, check]);
  const countsOf = useCallback((id: string) => byId.get(id) ?? EMPTY_DUPLICATE_RESULT, [byId]);
  const resultOf = useCallback((record: HistoryRecord) => byId.get(record.id) ?? EMPTY_DUPLICATE_RESULT, [byId]);
  return useMemo(() => ({ countsOf, resultOf }), [countsOf, resultOf]);
}
