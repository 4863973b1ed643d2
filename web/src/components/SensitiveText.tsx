// A value that demo mode hides: blurred, unselectable and without its tooltip.
import type { ReactNode } from "react";
import { useDemoModeContext } from "../lib/demoMode";

interface SensitiveTextProps {
  children: ReactNode;
  className?: string;
  title?: string;
}

export function SensitiveText({ children, className = "", title }: SensitiveTextProps) {
  const { isDemoMode } = useDemoModeContext();
  if (isDemoMode) {
    return (
      <span className={`${className} blur-[8px] select-none`} data-sensitive="hidden">
        {children}
      </span>
    );
  }
  return (
    <span className={className} title={title}>
      {children}
    </span>
  );
}
