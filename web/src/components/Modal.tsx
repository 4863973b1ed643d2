// The generic dialog frame: a titled card with a close cross, a scrolling body and a
// full-width close button.
import type { ReactNode } from "react";
import { DialogLayer } from "./DialogLayer";

interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  title: string;
  children: ReactNode;
}

export function Modal({ isOpen, onClose, title, children }: ModalProps) {
  if (!isOpen) return null;
  return (
    <DialogLayer level="middle" onOutsideClick={onClose} label={title}>
      <div className="flex max-h-[90vh] w-full max-w-[42rem] flex-col rounded-2xl bg-white shadow-2xl">
        <div className="relative border-b border-gray-200 px-12 py-4">
          <h2 className="text-center text-lg font-bold text-gray-800">{title}</h2>
          <button
            type="button"
            aria-label="关闭"
            onClick={onClose}
            className="absolute top-3 right-3 flex h-8 w-8 items-center justify-center rounded-full text-gray-400 hover:bg-gray-100 hover:text-gray-600"
          >
            <svg viewBox="0 0 20 20" className="h-4 w-4" fill="none" stroke="currentColor" strokeWidth="2">
              <path d="M5 5l10 10M15 5L5 15" strokeLinecap="round" />
            </svg>
          </button>
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto px-6 py-5">{children}</div>
        <div className="border-t border-gray-200 px-6 py-4">
          <button
            type="button"
            onClick={onClose}
            className="w-full rounded-lg bg-blue-600 py-2 text-sm font-medium text-white hover:bg-blue-700"
          >
            关闭
          </button>
        </div>
      </div>
    </DialogLayer>
  );
}
