// Rendering for component tests: a fixed demo-mode value stands in for the provider.
import { render, type RenderResult } from "@testing-library/react";
import type { ReactElement } from "react";
import { vi } from "vitest";
import { DemoModeContext, type DemoModeValue } from "../lib/demoMode";

export function demoValue(fields: Partial<DemoModeValue> = {}): DemoModeValue {
  return { isDemoMode: false, isUnlocked: false, toggleDemoMode: vi.fn(), unlockDemoMode: vi.fn(), ...fields };
}

export function renderWithDemo(ui: ReactElement, demo: Partial<DemoModeValue> = {}): RenderResult {
  const value = demoValue(demo);
  return render(<DemoModeContext.Provider value={value}>{ui}</DemoModeContext.Provider>);
}
