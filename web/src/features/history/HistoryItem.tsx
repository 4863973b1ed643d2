// One entry of the history list: title or remark, date, badges and totals; the remark
// editor, the delete with its question, and ticking in edit mode.
import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { formatCurrency, formatDateTime } from "../../lib/format";
import { logger } from "../../lib/logger";
import { dialog } from "../../lib/shell";
import { sourceIcon } from "../../lib/source";
import type { BuyerMismatchResult, DuplicateCheckResult, HistoryRecord } from "../../lib/types";

export interface HistoryItemProps {
  record: HistoryRecord;
  isSelected: boolean;
  onSelect: () => void;
  onDelete: () => void;
  onUpdateRemark: (remark: string) => void;
  duplicateResult?: DuplicateCheckResult | null;
  buyerMismatchResult?: BuyerMismatchResult | null;
  isEditMode?: boolean;
  isChecked?: boolean;
  onToggleCheck?: () => void;
}

function cardClasses(isEditMode: boolean, isChecked: boolean, isSelected: boolean): string {
  if (isEditMode) {
    return isChecked ? "border-red-400 bg-red-50" : "border-transparent bg-gray-50 hover:bg-gray-100";
  }
  return isSelected ? "border-blue-500 bg-blue-50" : "border-transparent bg-gray-50 hover:bg-gray-100";
}

const stop = (e: MouseEvent) => e.stopPropagation();

export function HistoryItem({
  record,
  isSelected,
  onSelect,
  onDelete,
  onUpdateRemark,
  duplicateResult,
  buyerMismatchResult,
  isEditMode = false,
  isChecked = false,
  onToggleCheck,
}: HistoryItemProps) {
  const [isEditing, setIsEditing] = useState(false);
  // Filled from the stored remark each time the editor opens.
  const [draft, setDraft] = useState("");
  const inputRef = useRef<HTMLInputElement>(null);
  // Enter, Escape and the loss of focus all end the editing; only the first counts.
  const editingRef = useRef(false);

  useEffect(() => {
    if (!isEditing) return;
    inputRef.current?.focus();
    inputRef.current?.select();
  }, [isEditing]);

  const title = record.remark || record.sourceName;
  const duplicates = duplicateResult?.currentDuplicateCount ?? 0;
  const mismatches = buyerMismatchResult?.count ?? 0;
  const toCheck = record.result.total_failed;

  const activate = () => {
    if (isEditMode) onToggleCheck?.();
    else onSelect();
  };

  const onCardKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.target !== e.currentTarget) return;
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      activate();
    }
  };

  const openEditor = (e: MouseEvent) => {
    e.stopPropagation();
    setDraft(record.remark ?? "");
    editingRef.current = true;
    setIsEditing(true);
  };

  const saveRemark = () => {
    if (!editingRef.current) return;
    editingRef.current = false;
    setIsEditing(false);
    onUpdateRemark(draft.trim());
  };

  const cancelRemark = () => {
    if (!editingRef.current) return;
    editingRef.current = false;
    setIsEditing(false);
  };

  const onEditorKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      saveRemark();
    } else if (e.key === "Escape") {
      e.preventDefault();
      cancelRemark();
    }
  };

  const askDelete = async (e: MouseEvent) => {
    e.stopPropagation();
    try {
      if (await dialog.ask("确定要删除这条记录吗？", { title: "确认删除", kind: "warning" })) onDelete();
    } catch (error) {
      logger.error("Failed to ask for the record delete", error);
    }
  };

  return (
    <div
      role="group"
      aria-label={title}
      aria-current={!isEditMode && isSelected ? "true" : undefined}
      tabIndex={0}
      onClick={activate}
      onKeyDown={onCardKeyDown}
      className={`group relative cursor-pointer rounded-lg border-2 px-3 py-2.5 transition-colors outline-none focus-visible:ring-2 focus-visible:ring-blue-300 ${cardClasses(isEditMode, isChecked, isSelected)}`}
    >
      {!isEditMode && (
        <button
          type="button"
          title="删除记录"
          aria-label="删除记录"
          onClick={askDelete}
          className="absolute top-1.5 right-1.5 flex h-5 w-5 items-center justify-center rounded-full text-gray-400 opacity-0 transition group-hover:opacity-100 hover:bg-red-100 hover:text-red-600 focus-visible:opacity-100"
        >
          <svg viewBox="0 0 20 20" className="h-3 w-3" fill="none" stroke="currentColor" strokeWidth="2.5" aria-hidden="true">
            <path d="M5 5l10 10M15 5L5 15" strokeLinecap="round" />
          </svg>
        </button>
      )}

      <div className="flex min-w-0 items-center gap-2 pr-5">
        {isEditMode && (
          <span
            role="checkbox"
            aria-checked={isChecked}
            aria-label={`选择 ${title}`}
            className={`flex h-4 w-4 flex-none items-center justify-center rounded border ${
              isChecked ? "border-red-600 bg-red-600 text-white" : "border-gray-300 bg-white"
            }`}
          >
            {isChecked && (
              <svg viewBox="0 0 16 16" className="h-3 w-3" fill="none" stroke="currentColor" strokeWidth="2.5" aria-hidden="true">
                <path d="M3.5 8.5l3 3 6-7" strokeLinecap="round" strokeLinejoin="round" />
              </svg>
            )}
          </span>
        )}
        <span className="flex-none text-base leading-none" aria-hidden="true">
          {sourceIcon(record.sourceType)}
        </span>
        {isEditing ? (
          <input
            ref={inputRef}
            type="text"
            aria-label="备注"
            value={draft}
            placeholder="输入备注..."
            onChange={(e) => setDraft(e.target.value)}
            onKeyDown={onEditorKeyDown}
            onBlur={saveRemark}
            onClick={stop}
            className="min-w-0 flex-1 rounded-md border border-blue-500 bg-white px-2 py-0.5 text-sm text-gray-800 outline-none focus:ring-2 focus:ring-blue-200"
          />
        ) : (
          <div className="flex min-w-0 flex-1 items-center gap-1">
            <div className="min-w-0 flex-1">
              <div className="truncate text-sm font-medium text-gray-800">{title}</div>
              {record.remark && <div className="truncate text-xs text-gray-400">{record.sourceName}</div>}
            </div>
            {!isEditMode && (
              <button
                type="button"
                title="编辑备注"
                aria-label="编辑备注"
                onClick={openEditor}
                className="flex h-5 w-5 flex-none items-center justify-center rounded text-gray-400 opacity-0 transition group-hover:opacity-100 hover:bg-gray-200 hover:text-blue-600 focus-visible:opacity-100"
              >
                <svg viewBox="0 0 20 20" className="h-3.5 w-3.5" fill="currentColor" aria-hidden="true">
                  <path d="M13.6 2.6a2 2 0 012.8 2.8l-9.2 9.2-3.7.9.9-3.7 9.2-9.2z" />
                </svg>
              </button>
            )}
          </div>
        )}
      </div>

      <div className="mt-1.5 flex flex-wrap items-center gap-1.5 text-xs text-gray-500">
        <span>{formatDateTime(record.timestamp)}</span>
        {duplicates > 0 && <span className="rounded bg-red-100 px-1.5 py-px font-medium text-red-600">{duplicates}张重复</span>}
        {mismatches > 0 && (
          <span className="rounded bg-orange-100 px-1.5 py-px font-medium text-orange-600">{mismatches} 买方不匹配</span>
        )}
        {toCheck > 0 && <span className="rounded bg-yellow-100 px-1.5 py-px font-medium text-yellow-700">{toCheck} 待核对</span>}
      </div>

      <div className="mt-1 flex items-center justify-between text-xs">
        <span className="text-gray-500">{record.result.total_files} 个发票</span>
        <span className="text-sm font-medium text-green-600">{formatCurrency(record.result.grand_total)}</span>
      </div>
    </div>
  );
}
