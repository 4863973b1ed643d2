// Every history record's duplicate check against all other records, derived once per
// change of the list and read by record id.
import { useCallback, useMemo } from "react";
import { EMPTY_DUPLICATE_RESULT, historyDuplicates } from "../lib/checks";
import type { DuplicateCheckResult, HistoryRecord } from "../lib/types";

export type DuplicateResultOf = (recordId: string) => DuplicateCheckResult;

export function useDuplicateResults(records: HistoryRecord[]): DuplicateResultOf {
  const byId = useMemo(() => historyDuplicates(records), [records]);
  return useCallback((id: string) => byId.get(id) ?? EMPTY_DUPLICATE_RESULT, [byId]);
}
