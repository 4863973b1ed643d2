// Before an analysis: which buyer records to check the invoices against. Every
// buyer starts selected; the last confirmed selection only decides the order in
// which the ids are stored again.
import { useEffect, useRef, useState } from "react";
import { DialogLayer } from "../../components/DialogLayer";
import { SensitiveText } from "../../components/SensitiveText";
import type { Buyer } from "../../lib/types";
import { mergeBuyerSelection } from "./buyerRules";
import { loadBuyerSelection, saveBuyerSelection } from "./buyerStore";
import { CloseButton } from "../../components/CloseButton";

export interface BuyerSelectionDialogProps {
  isOpen: boolean;
  onClose: () => void;
  /** The chosen buyers in buyer-list order; empty when the user wants no buyer check. */
  onConfirm: (buyers: Buyer[]) => void;
  buyers: Buyer[];
}

function idsOf(buyers: Buyer[]): string[] {
  return buyers.map((buyer) => buyer.id);
}

export function BuyerSelectionDialog({ isOpen, onClose, onConfirm, buyers }: BuyerSelectionDialogProps) {
  // Selected ids in selection order: a buyer selected again moves to the end.
  const [selectedIds, setSelectedIds] = useState<string[]>([]);

  // The preselection is made afresh on every opening and whenever the list changes
  // while open; adjusting it during render avoids a frame with nothing selected.
  const [seen, setSeen] = useState<{ isOpen: boolean; buyers: Buyer[] }>({ isOpen: false, buyers });
  if (seen.isOpen !== isOpen || seen.buyers !== buyers) {
    setSeen({ isOpen, buyers });
    if (isOpen && buyers.length > 0) setSelectedIds(mergeBuyerSelection(idsOf(buyers), loadBuyerSelection()));
  }

  const selected = new Set(selectedIds);
  const selectedCount = buyers.filter((buyer) => selected.has(buyer.id)).length;
  const total = buyers.length;
  const allSelected = total > 0 && selectedCount === total;
  const someSelected = selectedCount > 0 && !allSelected;

  const selectAllBox = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (selectAllBox.current) selectAllBox.current.indeterminate = someSelected;
  });

  if (!isOpen) return null;

  function toggleAll() {
    setSelectedIds(allSelected ? [] : mergeBuyerSelection(idsOf(buyers), selectedIds));
  }

  function toggle(id: string) {
    setSelectedIds((ids) => (ids.includes(id) ? ids.filter((other) => other !== id) : [...ids, id]));
  }

  function confirm() {
    const current = new Set(idsOf(buyers));
    saveBuyerSelection(selectedIds.filter((id) => current.has(id)));
    onConfirm(buyers.filter((buyer) => selected.has(buyer.id)));
  }

  return (
    <DialogLayer level="middle" onOutsideClick={onClose} label="选择购买方">
      <div className="flex max-h-[80vh] w-full max-w-md flex-col overflow-hidden rounded-2xl bg-white shadow-2xl">
        <header className="border-b border-gray-200 px-6 pt-4 pb-3">
          <div className="flex items-center justify-between">
            <h2 className="text-lg font-semibold text-gray-800">选择购买方</h2>
            <CloseButton onClick={onClose} />
          </div>
          <p className="mt-1 text-sm text-gray-500">选择本次分析要匹配的购买方。取消全选表示不做购买方匹配检查。</p>
        </header>

        <div className="flex items-center justify-between border-b border-gray-100 bg-gray-50 px-6 py-2.5">
          <label className="flex cursor-pointer items-center gap-2 text-sm font-medium text-gray-700">
            <input
              ref={selectAllBox}
              type="checkbox"
              checked={allSelected}
              onChange={toggleAll}
              className="h-4 w-4 cursor-pointer rounded border-gray-300 accent-blue-600"
            />
            {allSelected ? "取消全选" : "全选"}
          </label>
          <span className="text-sm text-gray-500">
            已选 {selectedCount}/{total}
          </span>
        </div>

        <ul className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto px-6 py-4">
          {buyers.map((buyer) => {
            const isSelected = selected.has(buyer.id);
            return (
              <li key={buyer.id}>
                <label
                  className={`flex cursor-pointer items-center gap-3 rounded-lg border px-4 py-3 transition-colors ${
                    isSelected ? "border-blue-400 bg-blue-50" : "border-gray-200 bg-white hover:border-gray-300 hover:bg-gray-50"
                  }`}
                >
                  <input
                    type="checkbox"
                    checked={isSelected}
                    onChange={() => toggle(buyer.id)}
                    className="h-4 w-4 flex-none cursor-pointer rounded border-gray-300 accent-blue-600"
                  />
                  <span className="min-w-0 flex-1">
                    <SensitiveText className="block truncate text-sm font-medium text-gray-800">{buyer.name}</SensitiveText>
                    <SensitiveText className="mt-0.5 block truncate font-mono text-xs text-gray-500">{buyer.taxId}</SensitiveText>
                  </span>
                </label>
              </li>
            );
          })}
        </ul>

        <footer className="flex gap-3 border-t border-gray-200 px-6 py-4">
          <button
            type="button"
            onClick={onClose}
            className="flex-1 rounded-lg border border-gray-300 bg-white py-2 text-sm font-medium text-gray-600 transition-colors hover:bg-gray-50"
          >
            取消
          </button>
          <button
            type="button"
            onClick={confirm}
            className="flex-1 rounded-lg bg-blue-600 py-2 text-sm font-medium text-white shadow-sm transition-colors hover:bg-blue-700"
          >
            开始分析
          </button>
        </footer>
      </div>
    </DialogLayer>
  );
}
