import { act, renderHook } from "@testing-library/react";
import toast from "react-hot-toast";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { BatchResult } from "../../lib/types";
import { numbered } from "../../test/builders";
import { deferred, installFakeShell, type FakeShell } from "./testing/fakeShell";
import { useAnalysis } from "./useAnalysis";

vi.mock("../../lib/shell");
vi.mock("react-hot-toast", () => ({ default: { success: vi.fn(), error: vi.fn() } }));

let shell: FakeShell;

beforeEach(() => {
  vi.resetAllMocks();
  shell = installFakeShell();
});

describe("useAnalysis", () => {
  it("is loading until every running analysis has answered", async () => {
    const first = deferred<BatchResult>();
    const second = deferred<BatchResult>();
    shell.answer("analyze_folder", () => first.promise);
    shell.answer("analyze_zip", () => second.promise);
    const { result } = renderHook(() => useAnalysis());

    let a!: Promise<BatchResult | null>;
    let b!: Promise<unknown>;
    act(() => {
      a = result.current.analyzeFolder("/一");
      b = result.current.analyzeArchive("/二.zip");
    });
    expect(result.current.loading).toBe(true);
    first.resolve(numbered(["1"]));
    await act(() => a);
    expect(result.current.loading).toBe(true);
    second.reject("无法打开 ZIP 文件: bad");
    await act(() => b);
    expect(result.current.loading).toBe(false);
    expect(await b).toBeNull();
    expect(toast.error).toHaveBeenCalledExactlyOnceWith("无法打开 ZIP 文件，文件可能已损坏");
  });

  it("passes a count's rejection on unchanged, shows nothing and never sets loading", async () => {
    shell.answer("count_pdfs_in_rar", () => {
      throw "无法打开 RAR 文件: ERAR_EOPEN";
    });
    const { result } = renderHook(() => useAnalysis());
    let failure: unknown;
    await act(async () => {
      await result.current.countPdfsInArchive("/a.Rar").catch((error: unknown) => {
        failure = error;
      });
    });
    expect(failure).toBe("无法打开 RAR 文件: ERAR_EOPEN");
    expect(shell.commands).toEqual([{ command: "count_pdfs_in_rar", args: { rarPath: "/a.Rar" } }]);
    expect(toast.error).not.toHaveBeenCalled();
    expect(result.current.loading).toBe(false);
  });
});
