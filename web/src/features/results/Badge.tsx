// The small coloured labels of the result views.
import type { MouseEventHandler, ReactNode } from "react";

export type BadgeTone = "red" | "green" | "orange" | "yellow" | "blue" | "gray";

// Flat colours only: a list shows thousands of badges, and shadows or rings on each
// of them slow down the page's layout and painting.
const BASE = "inline-flex items-center whitespace-nowrap rounded-md px-1.5 py-0.5 text-xs font-medium";
const TONES: Record<BadgeTone, string> = {
  red: `${BASE} bg-red-100 text-red-700`,
  green: `${BASE} bg-green-100 text-green-700`,
  orange: `${BASE} bg-orange-100 text-orange-700`,
  yellow: `${BASE} bg-yellow-100 text-yellow-800`,
  blue: `${BASE} bg-blue-50 text-blue-700`,
  gray: `${BASE} bg-gray-100 text-gray-600`,
};

interface BadgeProps {
  tone: BadgeTone;
  children: ReactNode;
  title?: string;
  /** Marks a badge whose tooltip explains it. */
  help?: boolean;
  onMouseEnter?: MouseEventHandler<HTMLSpanElement>;
  className?: string;
}

export function Badge({ tone, children, title, help = false, onMouseEnter, className = "" }: BadgeProps) {
  return (
    <span
      title={title}
      onMouseEnter={onMouseEnter}
      className={help || className ? `${TONES[tone]} ${help ? "cursor-help" : ""} ${className}` : TONES[tone]}
    >
      {children}
    </span>
  );
}
