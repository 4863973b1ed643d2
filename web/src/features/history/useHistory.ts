// The history list: read once after set-up, every change computed from the latest
// list and written whole. A write that fails keeps the change in memory and tells the
// user, since the next start would otherwise silently bring back the older list.
import { useCallback, useEffect, useMemo, useRef } from "react";
import { findDuplicates } from "../../lib/checks";
import { baseName } from "../../lib/format";
import { generateId } from "../../lib/ids";
import { useToast } from "../../lib/toast";
import { useStoredValue } from "../../lib/useStoredValue";
import type { BatchResult, DuplicateCheckResult, HistoryRecord, SourceType } from "../../lib/types";
import { loadHistory, saveHistory } from "./historyStore";
import { historySaveFailureNotice } from "./saveFailureNotice";

export interface HistoryApi {
  records: HistoryRecord[];
  addRecord(result: BatchResult, sourceType: SourceType, sourcePath: string, selectedBuyerIds?: string[]): HistoryRecord;
  deleteRecord(id: string): void;
  deleteRecords(ids: Iterable<string>): void;
  updateRecordRemark(id: string, remark: string): void;
  checkDuplicatesForResult(result: BatchResult, sourceName: string, recordId?: string | null): DuplicateCheckResult;
}

/** How long after the change's frame the history is written. */
const WRITE_DELAY_MS = 150;
/**
 * The latest a change is written after it was made. A hidden window (minimised, on
 * another workspace) draws no frames, so without this the change would wait in
 * memory until the window is shown again, and be lost if the program ends first.
 */
const LATEST_WRITE_MS = 900;

const NO_RECORDS: HistoryRecord[] = [];

interface ScheduledWrite {
  frame: number;
  afterFrame: number;
  latest: number;
}

export function useHistory(): HistoryApi {
  const toast = useToast();
  // The list a change produced and that is not written yet. It is written once the
  // change is on screen (the whole list is a large text), at the latest a moment
  // after the change, and at once when the page is hidden or goes away.
  const unsaved = useRef<HistoryRecord[] | null>(null);
  // Every change starts from the latest list; a change only marks its list unsaved.
  const { value: records, latest, commit } = useStoredValue<HistoryRecord[]>(NO_RECORDS, loadHistory, (next) => {
    unsaved.current = next;
  });
  const scheduled = useRef<ScheduledWrite | null>(null);
  const flush = useCallback(() => {
    // Whichever way comes first writes; the others are called off.
    const pending = scheduled.current;
    if (pending) {
      scheduled.current = null;
      cancelAnimationFrame(pending.frame);
      window.clearTimeout(pending.afterFrame);
      window.clearTimeout(pending.latest);
    }
    const list = unsaved.current;
    if (list === null) return;
    unsaved.current = null;
    const outcome = saveHistory(list);
    if (!outcome.ok) toast.error(historySaveFailureNotice(outcome.error));
  }, [toast]);

  useEffect(() => {
    if (unsaved.current === null) return;
    // Nothing is drawn for a hidden page, so nothing is held up by writing now.
    if (document.visibilityState === "hidden") {
      flush();
      return;
    }
    // After the frame that shows the change has been drawn, and a moment more, so
    // that the work of writing the whole list does not hold up what follows the
    // change on screen (notices, the result coming back after an analysis). A change
    // that comes while an earlier one waits moves that wait behind its own frame, but
    // not the earlier change's deadline: a burst of changes cannot put the write off.
    let pending = scheduled.current;
    if (pending) {
      cancelAnimationFrame(pending.frame);
      window.clearTimeout(pending.afterFrame);
    } else {
      pending = { frame: 0, afterFrame: 0, latest: window.setTimeout(flush, LATEST_WRITE_MS) };
      scheduled.current = pending;
    }
    const waiting = pending;
    waiting.frame = requestAnimationFrame(() => {
      waiting.afterFrame = window.setTimeout(flush, WRITE_DELAY_MS);
    });
  }, [records, flush]);

  // What is not written yet is written when the history goes away with the page.
  useEffect(() => flush, [flush]);

  useEffect(() => {
    const onVisibilityChange = () => {
      if (document.visibilityState === "hidden") flush();
    };
    window.addEventListener("pagehide", flush);
    document.addEventListener("visibilitychange", onVisibilityChange);
    return () => {
      window.removeEventListener("pagehide", flush);
      document.removeEventListener("visibilitychange", onVisibilityChange);
    };
  }, [flush]);

  const addRecord = useCallback(
    (result: BatchResult, sourceType: SourceType, sourcePath: string, selectedBuyerIds?: string[]) => {
      const record: HistoryRecord = {
        id: generateId(),
        timestamp: Date.now(),
        sourceType,
        sourcePath,
        sourceName: baseName(sourcePath),
        result,
      };
      if (selectedBuyerIds && selectedBuyerIds.length > 0) record.selectedBuyerIds = [...selectedBuyerIds];
      commit([record, ...latest.current]);
      return record;
    },
    [commit],
  );

  const deleteRecords = useCallback(
    (ids: Iterable<string>) => {
      const doomed = new Set(ids);
      commit(latest.current.filter((r) => !doomed.has(r.id)));
    },
    [commit],
  );

  const deleteRecord = useCallback((id: string) => deleteRecords([id]), [deleteRecords]);

  const updateRecordRemark = useCallback(
    (id: string, remark: string) => {
      commit(
        latest.current.map((r) => {
          if (r.id !== id) return r;
          if (remark === "") {
            const { remark: _dropped, ...rest } = r;
            return rest;
          }
          return { ...r, remark };
        }),
      );
    },
    [commit],
  );

  const checkDuplicatesForResult = useCallback(
    (result: BatchResult, sourceName: string, recordId: string | null = null) =>
      findDuplicates(result, sourceName, records, recordId),
    [records],
  );

  return useMemo(
    () => ({ records, addRecord, deleteRecord, deleteRecords, updateRecordRemark, checkDuplicatesForResult }),
    [records, addRecord, deleteRecord, deleteRecords, updateRecordRemark, checkDuplicatesForResult],
  );
}
