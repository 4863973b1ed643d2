import { act, renderHook, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { listen } from "../../lib/shell";
import type { ProgressPayload } from "../../lib/types";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";
import { useAnalysisProgress } from "./useAnalysisProgress";

vi.mock("../../lib/shell");

function payload(current: number, total: number, file = `f${current}.pdf`): ProgressPayload {
  return { current, total, current_file: file, percentage: (current / total) * 100 };
}

let shell: FakeShell;

beforeEach(() => {
  vi.resetAllMocks();
  shell = installFakeShell();
});

async function mounted() {
  // Every render's processing flag, so a flag that rose and fell between two checks is still seen.
  const seen: boolean[] = [];
  const hook = renderHook(() => {
    const value = useAnalysisProgress();
    seen.push(value.isProcessing);
    return value;
  });
  await waitFor(() => expect(shell.liveListeners("analysis-progress")).toBe(1));
  return { ...hook, seen };
}

describe("useAnalysisProgress", () => {
  it("is processing until the event of the last PDF arrives, and keeps that payload", async () => {
    const { result } = await mounted();
    expect(result.current.progress).toBeNull();
    expect(result.current.isProcessing).toBe(false);

    act(() => shell.emit("analysis-progress", payload(1, 3)));
    expect(result.current).toMatchObject({ progress: payload(1, 3), isProcessing: true });
    act(() => shell.emit("analysis-progress", payload(2, 3)));
    expect(result.current.isProcessing).toBe(true);
    act(() => shell.emit("analysis-progress", payload(3, 3)));
    expect(result.current).toMatchObject({ progress: payload(3, 3), isProcessing: false });

    act(() => result.current.resetProgress());
    expect(result.current.progress).toBeNull();
    expect(result.current.isProcessing).toBe(false);
  });

  it("never reports processing for a one-PDF analysis", async () => {
    const { result, seen } = await mounted();
    act(() => shell.emit("analysis-progress", payload(1, 1)));
    expect(result.current.progress).toEqual(payload(1, 1));
    expect(seen).not.toContain(true);
  });

  it("subscribes once and releases the subscription when it goes away", async () => {
    const { unmount } = await mounted();
    expect(vi.mocked(listen)).toHaveBeenCalledExactlyOnceWith("analysis-progress", expect.any(Function));
    unmount();
    expect(shell.liveListeners("analysis-progress")).toBe(0);
  });

  it("releases at once a subscription that completes after the hook went away", async () => {
    const complete = shell.holdNextListen();
    const { result, unmount } = renderHook(() => useAnalysisProgress());
    unmount();
    // Events reaching the handler before the shell has answered change nothing.
    shell.emit("analysis-progress", payload(1, 2));
    expect(result.current.progress).toBeNull();
    await act(async () => complete());
    await waitFor(() => expect(shell.liveListeners("analysis-progress")).toBe(0));
  });
});
