// The left pane: heading with the program version (whose clicks unlock demo mode) and
// the menu, the new-analysis or edit-mode buttons, the history list and its footer.
import { memo, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useDemoModeContext } from "../../lib/demoMode";
import { app } from "../../lib/shell";
import type { BuyerMismatchResult, DuplicateCheckResult, HistoryRecord } from "../../lib/types";
import { HistoryItem } from "./HistoryItem";
import { useUnlockClicks } from "./useUnlockClicks";

export interface SidebarProps {
  records: HistoryRecord[];
  selectedRecordId: string | null;
  onSelectRecord: (id: string) => void;
  onDeleteRecord: (id: string) => void;
  onUpdateRecordRemark: (id: string, remark: string) => void;
  onNewAnalysis: () => void;
  loading: boolean;
  getDuplicateResult: (recordId: string) => DuplicateCheckResult;
  getBuyerMismatchResult: (recordId: string) => BuyerMismatchResult;
  isEditMode: boolean;
  selectedIds: ReadonlySet<string>;
  onEnterEditMode: () => void;
  onExitEditMode: () => void;
  onToggleSelect: (id: string) => void;
  onSelectAll: () => void;
  onBatchDelete: () => void;
  /** The gear menu at the right end of the heading row. */
  menu: ReactNode;
}

/** The program version once the shell has told it; null until then and for good on failure. */
function useProgramVersion(): string | null {
  const [version, setVersion] = useState<string | null>(null);
  // Asked once for the life of the sidebar, even when set-up effects run twice.
  const query = useRef<Promise<string> | null>(null);
  useEffect(() => {
    let active = true;
    query.current ??= app.getVersion();
    query.current.then(
      (v) => {
        if (active && typeof v === "string" && v !== "") setVersion(v);
      },
      () => undefined,
    );
    return () => {
      active = false;
    };
  }, []);
  return version;
}

export function Sidebar({
  records,
  selectedRecordId,
  onSelectRecord,
  onDeleteRecord,
  onUpdateRecordRemark,
  onNewAnalysis,
  loading,
  getDuplicateResult,
  getBuyerMismatchResult,
  isEditMode,
  selectedIds,
  onEnterEditMode,
  onExitEditMode,
  onToggleSelect,
  onSelectAll,
  onBatchDelete,
  menu,
}: SidebarProps) {
  const version = useProgramVersion();
  const { isUnlocked, unlockDemoMode } = useDemoModeContext();
  const onVersionClick = useUnlockClicks(isUnlocked, unlockDemoMode);

  const n = records.length;
  const k = useMemo(() => records.reduce((count, r) => (selectedIds.has(r.id) ? count + 1 : count), 0), [records, selectedIds]);
  const allTicked = n > 0 && k === n;

  return (
    <div className="flex h-full min-h-0 flex-col">
      <div className="border-b border-gray-200 px-4 pt-4 pb-3">
        <div className="flex items-center justify-between gap-2">
          <h1 className="flex min-w-0 items-baseline gap-1.5">
            <span className="text-lg font-bold text-gray-800">
              <span aria-hidden="true">📄</span> quorvane
            </span>
            {version !== null && (
              <span onClick={onVersionClick} className="cursor-pointer text-xs font-normal text-gray-400 select-none">
                v{version}
              </span>
            )}
          </h1>
          {menu}
        </div>

        <div className="mt-3">
          {isEditMode ? (
            <div className="flex gap-2">
              <button
                type="button"
                onClick={onExitEditMode}
                className="flex-1 rounded-lg bg-gray-100 py-2 text-sm font-medium text-gray-700 transition-colors hover:bg-gray-200"
              >
                取消
              </button>
              <button
                type="button"
                onClick={onBatchDelete}
                disabled={k === 0}
                className="flex-1 rounded-lg bg-red-600 py-2 text-sm font-medium text-white shadow-sm transition-colors hover:bg-red-700 disabled:cursor-not-allowed disabled:bg-gray-300 disabled:shadow-none"
              >
                删除({k})
              </button>
            </div>
          ) : (
            <button
              type="button"
              onClick={onNewAnalysis}
              disabled={loading}
              className="flex w-full items-center justify-center gap-1.5 rounded-lg bg-blue-600 py-2 text-sm font-medium text-white shadow-sm transition-colors hover:bg-blue-700 disabled:cursor-not-allowed disabled:bg-gray-400 disabled:shadow-none"
            >
              {loading ? (
                "处理中..."
              ) : (
                <>
                  <span aria-hidden="true" className="text-base leading-none">
                    +
                  </span>
                  新建分析
                </>
              )}
            </button>
          )}
        </div>
      </div>

      <div className="min-h-0 flex-1 overflow-y-auto px-3 py-3">
        {n === 0 ? (
          <p className="py-10 text-center text-sm text-gray-400">暂无历史记录</p>
        ) : (
          <ul aria-label="历史记录" className="flex flex-col gap-2">
            {records.map((record) => (
              <HistoryRow
                key={record.id}
                record={record}
                isSelected={record.id === selectedRecordId}
                duplicateResult={getDuplicateResult(record.id)}
                buyerMismatchResult={getBuyerMismatchResult(record.id)}
                isEditMode={isEditMode}
                isChecked={selectedIds.has(record.id)}
                onSelectRecord={onSelectRecord}
                onDeleteRecord={onDeleteRecord}
                onUpdateRecordRemark={onUpdateRecordRemark}
                onToggleSelect={onToggleSelect}
              />
            ))}
          </ul>
        )}
      </div>

      {n > 0 && (
        <div className="flex items-center justify-between border-t border-gray-200 px-4 py-2.5 text-xs text-gray-500">
          {isEditMode ? (
            <>
              <button type="button" onClick={onSelectAll} className="font-medium text-blue-600 hover:text-blue-700">
                {allTicked ? "取消全选" : "全选"}
              </button>
              <span>
                已选 {k}/{n} 条
              </span>
            </>
          ) : (
            <>
              <span>共 {n} 条记录</span>
              <button
                type="button"
                onClick={onEnterEditMode}
                disabled={loading}
                className="font-medium text-red-600 hover:text-red-700 disabled:cursor-not-allowed disabled:text-gray-300"
              >
                批量删除
              </button>
            </>
          )}
        </div>
      )}
    </div>
  );
}

interface HistoryRowProps {
  record: HistoryRecord;
  isSelected: boolean;
  duplicateResult: DuplicateCheckResult | null | undefined;
  buyerMismatchResult: BuyerMismatchResult | null | undefined;
  isEditMode: boolean;
  isChecked: boolean;
  onSelectRecord: (id: string) => void;
  onDeleteRecord: (id: string) => void;
  onUpdateRecordRemark: (id: string, remark: string) => void;
  onToggleSelect: (id: string) => void;
}

/**
 * Check results are rebuilt for every record whenever the list changes, but an entry
 * shows only their counts; comparing those keeps the other entries from repainting
 * when one record is added or removed.
 */
function sameRow(a: HistoryRowProps, b: HistoryRowProps): boolean {
  return (
    a.record === b.record &&
    a.isSelected === b.isSelected &&
    a.isEditMode === b.isEditMode &&
    a.isChecked === b.isChecked &&
    (a.duplicateResult?.currentDuplicateCount ?? 0) === (b.duplicateResult?.currentDuplicateCount ?? 0) &&
    (a.buyerMismatchResult?.count ?? 0) === (b.buyerMismatchResult?.count ?? 0) &&
    a.onSelectRecord === b.onSelectRecord &&
    a.onDeleteRecord === b.onDeleteRecord &&
    a.onUpdateRecordRemark === b.onUpdateRecordRemark &&
    a.onToggleSelect === b.onToggleSelect
  );
}

const HistoryRow = memo(function HistoryRow({
  record,
  isSelected,
  duplicateResult,
  buyerMismatchResult,
  isEditMode,
  isChecked,
  onSelectRecord,
  onDeleteRecord,
  onUpdateRecordRemark,
  onToggleSelect,
}: HistoryRowProps) {
  const id = record.id;
  const onSelect = useCallback(() => onSelectRecord(id), [onSelectRecord, id]);
  const onDelete = useCallback(() => onDeleteRecord(id), [onDeleteRecord, id]);
  const onUpdateRemark = useCallback((remark: string) => onUpdateRecordRemark(id, remark), [onUpdateRecordRemark, id]);
  const onToggleCheck = useCallback(() => onToggleSelect(id), [onToggleSelect, id]);
  return (
    // Entries scrolled out of sight are not laid out, so a long history stays quick.
    <li className="[contain-intrinsic-size:auto_88px] [content-visibility:auto]">
      <HistoryItem
        record={record}
        isSelected={isSelected}
        onSelect={onSelect}
        onDelete={onDelete}
        onUpdateRemark={onUpdateRemark}
        duplicateResult={duplicateResult}
        buyerMismatchResult={buyerMismatchResult}
        isEditMode={isEditMode}
        isChecked={isChecked}
        onToggleCheck={onToggleCheck}
      />
    </li>
  );
}, sameRow);
