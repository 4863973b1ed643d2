// The full-window layer every dialog lies on: black at 50 % opacity with its card in
// the middle. A press that starts and ends on the layer itself (not in the card)
// counts as a click outside.
import { useRef, type ReactNode } from "react";
import { LAYER, type LayerLevel } from "../lib/layers";

interface DialogLayerProps {
  level: LayerLevel;
  /** A click on the layer outside the card; none leaves such clicks without effect. */
  onOutsideClick?: () => void;
  children: ReactNode;
  label?: string;
}

export function DialogLayer({ level, onOutsideClick, children, label }: DialogLayerProps) {
  // A selection dragged from inside the card out onto the layer is no click outside.
  const pressedOnLayer = useRef(false);
  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-label={label}
      className={`fixed inset-0 ${LAYER[level]} flex items-center justify-center bg-black/50 p-4`}
      onMouseDown={(e) => {
        pressedOnLayer.current = e.target === e.currentTarget;
      }}
      onClick={(e) => {
        const outside = pressedOnLayer.current && e.target === e.currentTarget;
        pressedOnLayer.current = false;
        if (outside) onOutsideClick?.();
      }}
    >
      {children}
    </div>
  );
}
