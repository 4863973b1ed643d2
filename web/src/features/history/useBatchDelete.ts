// Batch delete of history records: edit mode, the ticked records and the confirmed
// delete. Ticks are kept as record ids, so records added meanwhile do not shift them,
// and only ticks of records that still exist count.
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from "react";
import { logger } from "../../lib/logger";
import { dialog } from "../../lib/shell";
import { useToast } from "../../lib/toast";
import type { HistoryRecord } from "../../lib/types";

export interface BatchDeleteApi {
  isEditMode: boolean;
  /** Ids of the ticked records that are still in the list. */
  selectedIds: ReadonlySet<string>;
  onEnterEditMode(): void;
  onExitEditMode(): void;
  onToggleSelect(id: string): void;
  onSelectAll(): void;
  onBatchDelete(): Promise<void>;
}

const NONE: ReadonlySet<string> = new Set();

export function useBatchDelete(records: HistoryRecord[], deleteRecords: (ids: string[]) => void): BatchDeleteApi {
  const toast = useToast();
  const [isEditMode, setIsEditMode] = useState(false);
  const [ticked, setTicked] = useState<ReadonlySet<string>>(NONE);

  const selectedIds = useMemo<ReadonlySet<string>>(() => {
    if (ticked.size === 0) return NONE;
    return new Set(records.filter((r) => ticked.has(r.id)).map((r) => r.id));
  }, [records, ticked]);

  // The operations stay the same functions for the whole life of the page and read
  // the latest values from here.
  const latest = useRef({ records, selectedIds, deleteRecords });
  useLayoutEffect(() => {
    latest.current = { records, selectedIds, deleteRecords };
  });

  const onEnterEditMode = useCallback(() => {
    setIsEditMode(true);
    setTicked(NONE);
  }, []);

  const onExitEditMode = useCallback(() => {
    setIsEditMode(false);
    setTicked(NONE);
  }, []);

  const onToggleSelect = useCallback((id: string) => {
    setTicked((previous) => {
      const next = new Set(previous);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  }, []);

  const onSelectAll = useCallback(() => {
    setTicked((previous) => {
      const all = latest.current.records;
      const tickedCount = all.reduce((n, r) => (previous.has(r.id) ? n + 1 : n), 0);
      return tickedCount === all.length ? NONE : new Set(all.map((r) => r.id));
    });
  }, []);

  const onBatchDelete = useCallback(async () => {
    const ids = [...latest.current.selectedIds];
    const k = ids.length;
    if (k === 0) return;
    let confirmed: boolean;
    try {
      confirmed = await dialog.ask(`确定要删除选中的 ${k} 条记录吗？`, { title: "确认批量删除", kind: "warning" });
    } catch (error) {
      logger.error("Failed to ask for the batch delete", error);
      return;
    }
    if (!confirmed) return;
    latest.current.deleteRecords(ids);
    toast.success(`已删除 ${k} 条记录`);
    onExitEditMode();
  }, [toast, onExitEditMode]);

  return { isEditMode, selectedIds, onEnterEditMode, onExitEditMode, onToggleSelect, onSelectAll, onBatchDelete };
}
