// Rendering for component tests: a fixed demo-mode value stands in for the provider,
// and stays around the component through rerenders.
import { render, type RenderResult } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";
import { vi } from "vitest";
import { DemoModeContext, type DemoModeValue } from "../lib/demoMode";

export function demoValue(fields: Partial<DemoModeValue> = {}): DemoModeValue {
  return { isDemoMode: false, isUnlocked: false, toggleDemoMode: vi.fn(), unlockDemoMode: vi.fn(), ...fields };
}

export function renderWithDemo(ui: ReactElement, demo: Partial<DemoModeValue> = {}): RenderResult {
  const value = demoValue(demo);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <DemoModeContext.Provider value={value}>{children}</DemoModeContext.Provider>
  );
  return render(ui, { wrapper });
}
