// The one place demo mode's state lives; everything the page shows lies inside it.
import type { ReactNode } from "react";
import { DemoModeContext } from "../../lib/demoMode";
import { useDemoMode } from "./useDemoMode";

export function DemoModeProvider({ children }: { children: ReactNode }) {
  const value = useDemoMode();
  return <DemoModeContext.Provider value={value}>{children}</DemoModeContext.Provider>;
}
