import { act, render, renderHook, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { StrictMode, type ReactNode } from "react";
import { describe, expect, it, vi } from "vitest";
import { SensitiveText } from "../../components/SensitiveText";
import { useDemoModeContext } from "../../lib/demoMode";
import { logger } from "../../lib/logger";
import { DemoModeProvider } from "./DemoModeProvider";
import { loadDemoModeState, saveDemoModeState } from "./demoModeStore";

const KEY = "quorvane-demo-mode";

describe("the demo-mode store", () => {
  it.each([
    ["missing", null],
    ["empty", ""],
    ["unparsable", "{enabled"],
    ["of version 2", JSON.stringify({ version: 2, enabled: true, unlocked: true })],
  ])("reads locked and off when the store is %s", (_case, text) => {
    if (text !== null) localStorage.setItem(KEY, text);
    expect(loadDemoModeState()).toEqual({ enabled: false, unlocked: false });
  });

  it("writes the whole state with version 1 and reads it back", () => {
    saveDemoModeState({ enabled: true, unlocked: true });
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ version: 1, enabled: true, unlocked: true });
    expect(loadDemoModeState()).toEqual({ enabled: true, unlocked: true });
  });

  it("logs a failed write with its fixed text", () => {
    const failure = new DOMException("quota", "QuotaExceededError");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw failure;
    });
    const logged = vi.spyOn(logger, "error").mockImplementation(() => undefined);
    expect(saveDemoModeState({ enabled: true, unlocked: true }).ok).toBe(false);
    expect(logged).toHaveBeenCalledWith("Failed to save demo mode settings to localStorage", failure);
  });
});

const inProvider = ({ children }: { children: ReactNode }) => (
  <StrictMode>
    <DemoModeProvider>{children}</DemoModeProvider>
  </StrictMode>
);

describe("DemoModeProvider", () => {
  it("starts from the stored state", () => {
    localStorage.setItem(KEY, JSON.stringify({ version: 1, enabled: true, unlocked: true }));
    const { result } = renderHook(() => useDemoModeContext(), { wrapper: inProvider });
    expect(result.current).toMatchObject({ isDemoMode: true, isUnlocked: true });
  });

  it("unlocks once and stores it; later unlocks write nothing", () => {
    const { result } = renderHook(() => useDemoModeContext(), { wrapper: inProvider });
    expect(result.current).toMatchObject({ isDemoMode: false, isUnlocked: false });
    const writes = vi.spyOn(Storage.prototype, "setItem");
    act(() => result.current.unlockDemoMode());
    expect(result.current.isUnlocked).toBe(true);
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ version: 1, enabled: false, unlocked: true });
    act(() => {
      result.current.unlockDemoMode();
      result.current.unlockDemoMode();
    });
    expect(writes).toHaveBeenCalledTimes(1);
  });

  it("turns the mode on and off, storing each change, and every user sees it at once", async () => {
    localStorage.setItem(KEY, JSON.stringify({ version: 1, enabled: false, unlocked: true }));
    function Switch() {
      const { isDemoMode, toggleDemoMode } = useDemoModeContext();
      return (
        <button type="button" onClick={toggleDemoMode}>
          {isDemoMode ? "关" : "开"}
        </button>
      );
    }
    render(
      <StrictMode>
        <DemoModeProvider>
          <Switch />
          <SensitiveText title="某公司">某公司</SensitiveText>
        </DemoModeProvider>
      </StrictMode>,
    );
    await userEvent.click(screen.getByRole("button", { name: "开" }));
    expect(screen.getByText("某公司")).toHaveClass("blur-[8px]");
    expect(screen.getByText("某公司")).not.toHaveAttribute("title");
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ version: 1, enabled: true, unlocked: true });

    await userEvent.click(screen.getByRole("button", { name: "关" }));
    expect(screen.getByText("某公司")).toHaveAttribute("title", "某公司");
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ version: 1, enabled: false, unlocked: true });
  });

  it("keeps a change for the run when it cannot be stored", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("quota", "QuotaExceededError");
    });
    vi.spyOn(logger, "error").mockImplementation(() => undefined);
    const { result } = renderHook(() => useDemoModeContext(), { wrapper: inProvider });
    act(() => result.current.unlockDemoMode());
    expect(result.current.isUnlocked).toBe(true);
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  it("cannot be used outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderHook(() => useDemoModeContext())).toThrow("useDemoModeContext must be used within DemoModeProvider");
  });
});
