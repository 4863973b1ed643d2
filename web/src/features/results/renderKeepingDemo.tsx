// Test helper: renders with a fixed demo-mode value that stays in place on rerender.
import { render, type RenderResult } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";
import { DemoModeContext, type DemoModeValue } from "../../lib/demoMode";
import { demoValue } from "../../test/render";

export function renderKeepingDemo(ui: ReactElement, demo: Partial<DemoModeValue> = {}): RenderResult {
  const value = demoValue(demo);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <DemoModeContext.Provider value={value}>{children}</DemoModeContext.Provider>
  );
  return render(ui, { wrapper });
}
