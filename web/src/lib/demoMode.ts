// Demo mode's shared value: one context that the provider at the root fills and that
// every view showing invoice numbers, buyer names or tax ids reads.
import { createContext, useContext } from "react";

export interface DemoModeValue {
  isDemoMode: boolean;
  isUnlocked: boolean;
  toggleDemoMode(): void;
  unlockDemoMode(): void;
}

export const DemoModeContext = createContext<DemoModeValue | null>(null);

export function useDemoModeContext(): DemoModeValue {
  const value = useContext(DemoModeContext);
  if (!value) throw new Error("useDemoModeContext must be used within DemoModeProvider");
  return value;
}
