// The generic dialog frame: a titled card with a close cross, a scrolling body and a
// full-width close button.
import type { ReactNode } from "react";
import { CloseButton } from "./CloseButton";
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
          <CloseButton onClick={onClose} placement="absolute top-3 right-3" />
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
