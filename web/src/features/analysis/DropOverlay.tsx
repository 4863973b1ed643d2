// Wraps the whole page; while files are dragged over the window it lays a hint over
// the layout and the new-analysis dialog (the other dialogs stay above it).
import type { ReactNode } from "react";
import { LAYER } from "../../lib/layers";

interface DropOverlayProps {
  isDragging: boolean;
  children: ReactNode;
}

export function DropOverlay({ isDragging, children }: DropOverlayProps) {
  return (
    // No z-index here: the wrapper must not form a stacking context of its own, or
    // the overlay could not sit between the dialogs inside it.
    <div className="relative min-h-screen">
      {children}
      {isDragging && (
        <div
          role="status"
          className={`pointer-events-none fixed inset-0 ${LAYER.dropOverlay} flex items-center justify-center bg-blue-500/10 backdrop-blur-sm`}
        >
          <div className="rounded-2xl border-2 border-dashed border-blue-500 bg-white px-12 py-10 text-center shadow-2xl">
            <div className="text-5xl" aria-hidden="true">
              📄
            </div>
            <p className="mt-4 text-xl font-bold text-blue-600">松开以开始分析</p>
            <p className="mt-2 text-sm text-gray-500">支持文件夹或 ZIP/RAR 压缩包</p>
          </div>
        </div>
      )}
    </div>
  );
}
