// The history of finished analyses in local storage, newest first, without limit.
import { createStore, type SaveOutcome } from "../../lib/store";
import type { HistoryRecord } from "../../lib/types";

export const HISTORY_KEY = "quorvane-history";

interface StoredHistory {
  records: HistoryRecord[];
}

const store = createStore<StoredHistory>({
  key: HISTORY_KEY,
  version: 1,
  defaults: () => ({ records: [] }),
  listField: "records",
  saveFailureText: "Failed to save history to localStorage",
});

/** The stored records, or none when the store is missing, unreadable or of another version. */
export function loadHistory(): HistoryRecord[] {
  return store.load().records;
}

/**
 * One record with its fields in their fixed order; the optional buyer ids and remark
 * only when they carry something.
 */
function inStoredOrder(record: HistoryRecord): HistoryRecord {
  const stored: HistoryRecord = {
    id: record.id,
    timestamp: record.timestamp,
    sourceType: record.sourceType,
    sourcePath: record.sourcePath,
    sourceName: record.sourceName,
    result: record.result,
  };
  if (record.selectedBuyerIds !== undefined) stored.selectedBuyerIds = record.selectedBuyerIds;
  if (record.remark) stored.remark = record.remark;
  return stored;
}

/** Writes the whole list at once; a failure is logged and handed back to the caller. */
export function saveHistory(records: HistoryRecord[]): SaveOutcome {
  return store.save({ records: records.map(inStoredOrder) });
}
