import { act, renderHook, waitFor } from "@testing-library/react";
import { useRef, useState } from "react";
import toast from "react-hot-toast";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { findDuplicates } from "../../lib/checks";
import { baseName } from "../../lib/format";
import * as shellModule from "../../lib/shell";
import type { BatchResult, HistoryRecord } from "../../lib/types";
import { buyer, folder, invoice, numbered, record, result } from "../../test/builders";
import { deferred, installFakeShell, type FakeShell } from "./testing/fakeShell";
import { useAnalysisFlow, type AnalysisFlowInputs } from "./useAnalysisFlow";

vi.mock("../../lib/shell");
vi.mock("react-hot-toast", () => ({ default: { success: vi.fn(), error: vi.fn() } }));

// One log of what happened, in order: commands by name, "addRecord", and notices as
// "✔ text" (success) or "✖ text" (error).
let log: string[];
let shell: FakeShell;
const added = vi.fn();

beforeEach(() => {
  vi.resetAllMocks();
  log = [];
  shell = installFakeShell(log);
  vi.mocked(toast.success).mockImplementation((text) => {
    log.push(`✔ ${String(text)}`);
    return "";
  });
  vi.mocked(toast.error).mockImplementation((text) => {
    log.push(`✖ ${String(text)}`);
    return "";
  });
});

interface HarnessProps {
  hasBuyerConfig: boolean;
}

/**
 * How the fake history's duplicate check sees the records: as of the render it came
 * from, or as the latest list held (which already includes a record the moment it is
 * added). The flow must get the pre-add comparison either way.
 */
type HistoryView = "render" | "latest";

// A history that behaves like the real one: records in state, every change applied
// to the latest list.
function mountFlow(hasBuyerConfig = false, initial: HistoryRecord[] = [], view: HistoryView = "render") {
  return renderHook(
    ({ hasBuyerConfig: configured }: HarnessProps) => {
      const [records, setRecords] = useState(initial);
      const latest = useRef(initial);
      const addRecord: AnalysisFlowInputs["addRecord"] = (...args) => {
        log.push("addRecord");
        added(...args);
        const [res, sourceType, sourcePath, selectedBuyerIds] = args;
        const next: HistoryRecord[] = [
          {
            id: `r${latest.current.length + 1}`,
            timestamp: 0,
            sourceType,
            sourcePath,
            sourceName: baseName(sourcePath),
            result: res,
            ...(selectedBuyerIds ? { selectedBuyerIds } : {}),
          },
          ...latest.current,
        ];
        latest.current = next;
        setRecords(next);
      };
      const checkDuplicatesForResult = (res: BatchResult, sourceName: string, recordId?: string) =>
        findDuplicates(res, sourceName, view === "latest" ? latest.current : records, recordId ?? null);
      const flow = useAnalysisFlow({ hasBuyerConfig: configured, addRecord, checkDuplicatesForResult });
      return { records, flow };
    },
    { initialProps: { hasBuyerConfig } },
  );
}

type Hook = ReturnType<typeof mountFlow>;

async function ready(hook: Hook) {
  await waitFor(() => expect(shell.liveListeners("analysis-progress")).toBe(1));
  await waitFor(() => expect(shell.liveDragSubscriptions()).toBe(1));
  return hook;
}

const settle = () => act(async () => new Promise<void>((r) => setTimeout(r, 0)));

const A = buyer("b1", "甲公司", "91110000AAAA");
const B = buyer("b2", "乙公司", "91110000BBBB");

const march = result([
  folder("三月", [
    invoice({ file_name: "a.pdf", invoice_number: "111", amount: 100, buyer_name: "丙公司", buyer_tax_id: "91CCC" }),
    invoice({ file_name: "b.pdf", invoice_number: "222", amount: 200, buyer_name: "甲公司", buyer_tax_id: "91110000AAAA" }),
  ]),
]);

describe("folder route", () => {
  it("counts, resets the progress, analyses, stores, then notices completion, duplicates and buyers", async () => {
    const answer = deferred<BatchResult>();
    shell.answer("count_pdfs_in_folder", () => 2);
    shell.answer("analyze_folder", () => answer.promise);
    const hook = await ready(mountFlow(true, [record("old", numbered(["111"]), { sourceName: "二月" })]));

    // A payload left over from an earlier analysis.
    act(() => shell.emit("analysis-progress", { current: 4, total: 4, current_file: "x.pdf", percentage: 100 }));
    expect(hook.result.current.flow.progress).not.toBeNull();

    await act(() => hook.result.current.flow.startFolderAnalysis("/票据/三月"));
    expect(hook.result.current.flow.pendingAnalysis).toEqual({ type: "folder", payload: "/票据/三月" });
    expect(hook.result.current.flow.isBuyerSelectionOpen).toBe(true);
    expect(log).toEqual([]);

    let done!: Promise<void>;
    act(() => {
      done = hook.result.current.flow.confirmPendingAnalysis([A]);
    });
    await waitFor(() => expect(hook.result.current.flow.loading).toBe(true));
    expect(log).toEqual(["count_pdfs_in_folder", "analyze_folder"]);
    expect(hook.result.current.flow).toMatchObject({
      progress: null,
      loading: true,
      isBusy: true,
      isBuyerSelectionOpen: false,
      pendingAnalysis: null,
    });

    answer.resolve(march);
    await act(() => done);

    expect(log).toEqual([
      "count_pdfs_in_folder",
      "analyze_folder",
      "addRecord",
      "✔ 分析完成！共 2 个发票，总金额 ¥300.00",
      "✖ 发现 1 组重复发票，请检查",
      "✖ 发现 1 个发票购买方不匹配，请检查",
    ]);
    expect(shell.commands.map((c) => c.args)).toEqual([{ folderPath: "/票据/三月" }, { folderPath: "/票据/三月" }]);
    expect(added).toHaveBeenCalledExactlyOnceWith(march, "folder", "/票据/三月", ["b1"]);
    expect(hook.result.current.records[0]).toMatchObject({ sourceName: "三月", selectedBuyerIds: ["b1"] });
    expect(hook.result.current.flow.loading).toBe(false);
  });

  it("shows a count failure as the command's own text and stores nothing", async () => {
    shell.answer("count_pdfs_in_folder", () => {
      throw "无效的文件夹路径";
    });
    const hook = await ready(mountFlow());
    act(() => hook.result.current.flow.openNewAnalysis());
    await act(() => hook.result.current.flow.startFolderAnalysis("/票据/说明.txt"));
    expect(log).toEqual(["count_pdfs_in_folder", "✖ 无效的文件夹路径"]);
    expect(added).not.toHaveBeenCalled();
    expect(hook.result.current.flow.isNewAnalysisOpen).toBe(true);
  });
});

describe("duplicate notice", () => {
  const cases = [
    ["numbers repeated from an earlier record", [["111"]], ["111", "222", "222"], "✖ 发现 1 组重复发票，请检查"],
    ["numbers repeated only inside the new result", [["999"]], ["222", "222"], null],
    ["an empty history", [], ["111", "111"], null],
    ["an empty history, distinct numbers", [], ["111", "222"], null],
  ] as const;
  it.each((["render", "latest"] as const).flatMap((view) => cases.map(([name, ...rest]) => [view, name, ...rest] as const)))(
    "history read as of the %s list: %s",
    async (view, _, earlier, numbers, notice) => {
    shell.answer("count_pdfs_in_folder", () => numbers.length);
    shell.answer("analyze_folder", () => numbered([...numbers]));
    const history = earlier.map((n, i) => record(`old${i}`, numbered([...n], "old")));
    const hook = await ready(mountFlow(false, history, view));
    await act(() => hook.result.current.flow.startFolderAnalysis("/票据/三月"));
    const notices = log.filter((l) => l.includes("重复发票"));
    expect(notices).toEqual(notice ? [notice] : []);
    expect(hook.result.current.records).toHaveLength(history.length + 1);
    },
  );

  it("compares with records added while this analysis was still being counted", async () => {
    const slowCount = deferred<number>();
    shell.answer("count_pdfs_in_folder", ({ folderPath }) => (folderPath === "/慢" ? slowCount.promise : 2));
    shell.answer("analyze_folder", () => numbered(["111", "222"]));
    const hook = await ready(mountFlow());

    let slow!: Promise<void>;
    act(() => {
      slow = hook.result.current.flow.startFolderAnalysis("/慢");
    });
    await act(() => hook.result.current.flow.startFolderAnalysis("/快"));
    expect(log.filter((l) => l.includes("重复发票"))).toEqual([]);

    slowCount.resolve(2);
    await act(() => slow);
    expect(log.filter((l) => l.includes("重复发票"))).toEqual(["✖ 发现 2 组重复发票，请检查"]);
  });
});

describe("zero counts", () => {
  it.each([
    ["a folder", (h: Hook) => h.result.current.flow.startFolderAnalysis("/空"), ["count_pdfs_in_folder", "✖ 未找到 PDF 文件"]],
    ["a ZIP archive", (h: Hook) => h.result.current.flow.startArchiveAnalysis("/空.zip"), ["count_pdfs_in_zip", "✖ 压缩包中未找到 PDF 文件"]],
    ["a RAR archive", (h: Hook) => h.result.current.flow.startArchiveAnalysis("/空.rar"), ["count_pdfs_in_rar", "✖ 压缩包中未找到 PDF 文件"]],
    ["no PDF paths", (h: Hook) => h.result.current.flow.startFilesAnalysis([]), ["✖ 未选择 PDF 文件"]],
  ])("%s stops with its notice", async (_, start, expected) => {
    for (const command of ["count_pdfs_in_folder", "count_pdfs_in_zip", "count_pdfs_in_rar"]) shell.answer(command, () => 0);
    const hook = await ready(mountFlow());
    await act(() => start(hook));
    expect(log).toEqual(expected);
    expect(added).not.toHaveBeenCalled();
  });
});

describe("failed analyses", () => {
  it.each([
    ["folder", "analyze_folder", "未找到PDF文件", "所选目录中没有发现 PDF 文件"],
    ["archive", "analyze_rar", "无法打开 RAR 文件: ERAR_BAD_DATA", "无法打开 RAR 文件，文件可能已损坏"],
    ["files", "analyze_files", "Permission denied (os error 13)", "操作失败，请稍后重试"],
  ])("%s: the friendly text, nothing stored, no longer loading", async (route, command, error, shown) => {
    shell.answer("count_pdfs_in_folder", () => 1);
    shell.answer("count_pdfs_in_rar", () => 1);
    shell.answer(command, () => {
      throw error;
    });
    const hook = await ready(mountFlow());
    const flow = hook.result.current.flow;
    await act(() =>
      route === "folder"
        ? flow.startFolderAnalysis("/票据")
        : route === "archive"
          ? flow.startArchiveAnalysis("/票据.rar")
          : flow.startFilesAnalysis(["/a.pdf"]),
    );
    expect(log.at(-1)).toBe(`✖ ${shown}`);
    expect(log.filter((l) => l.startsWith("✔"))).toEqual([]);
    expect(added).not.toHaveBeenCalled();
    expect(hook.result.current.flow.loading).toBe(false);
  });
});

describe("archive and files routes", () => {
  it.each([
    ["/票据/a.RAR", "count_pdfs_in_rar", "analyze_rar", { rarPath: "/票据/a.RAR" }, "rar"],
    ["/票据/a.rar.zip", "count_pdfs_in_zip", "analyze_zip", { zipPath: "/票据/a.rar.zip" }, "zip"],
    ["/票据/a.Zip", "count_pdfs_in_zip", "analyze_zip", { zipPath: "/票据/a.Zip" }, "zip"],
  ])("%s uses %s and %s and is stored as %s", async (path, count, analyze, args, kind) => {
    shell.answer(count, () => 2);
    shell.answer(analyze, () => march);
    const hook = await ready(mountFlow());
    await act(() => hook.result.current.flow.startArchiveAnalysis(path));
    expect(shell.commands).toEqual([
      { command: count, args },
      { command: analyze, args },
    ]);
    expect(added).toHaveBeenCalledExactlyOnceWith(march, kind, path);
  });

  it("names selected files after how many were handed in, without a count command", async () => {
    const twoKept = result([folder("票据", [invoice({ file_name: "a.pdf" }), invoice({ file_name: "b.pdf" })])]);
    shell.answer("analyze_files", () => twoKept);
    const hook = await ready(mountFlow());
    const paths = ["/票据/a.pdf", "/票据/b.pdf", "/票据/坏.pdf"];
    await act(() => hook.result.current.flow.startFilesAnalysis(paths));
    expect(shell.commands).toEqual([{ command: "analyze_files", args: { filePaths: paths } }]);
    expect(added).toHaveBeenCalledExactlyOnceWith(twoKept, "files", "3 个文件");
    expect(hook.result.current.records[0]).toMatchObject({ sourcePath: "3 个文件", sourceName: "3 个文件" });
    expect(log).toContain("✔ 分析完成！共 2 个发票，总金额 ¥200.00");
  });
});

describe("buyer selection", () => {
  beforeEach(() => {
    shell.answer("count_pdfs_in_zip", () => 2);
    shell.answer("analyze_zip", () => march);
  });

  it("checks only against the chosen buyers and stores their ids", async () => {
    const hook = await ready(mountFlow(true));
    await act(() => hook.result.current.flow.startArchiveAnalysis("/票据.zip"));
    expect(hook.result.current.flow.pendingAnalysis).toEqual({ type: "archive", payload: "/票据.zip" });
    await act(() => hook.result.current.flow.confirmPendingAnalysis([B]));
    expect(added).toHaveBeenCalledWith(march, "zip", "/票据.zip", ["b2"]);
    // Both invoices name other buyers than 乙公司.
    expect(log.at(-1)).toBe("✖ 发现 2 个发票购买方不匹配，请检查");
  });

  it("with no buyer chosen makes no buyer check and stores no ids", async () => {
    const hook = await ready(mountFlow(true));
    await act(() => hook.result.current.flow.startFilesAnalysis(["/a.pdf"]));
    shell.answer("analyze_files", () => march);
    await act(() => hook.result.current.flow.confirmPendingAnalysis([]));
    expect(added).toHaveBeenCalledExactlyOnceWith(march, "files", "1 个文件");
    expect(hook.result.current.records[0]).not.toHaveProperty("selectedBuyerIds");
    expect(log.filter((l) => l.includes("购买方不匹配"))).toEqual([]);
  });

  it("dismissed: nothing runs, nothing is stored, the new-analysis dialog stays", async () => {
    const hook = await ready(mountFlow(true));
    act(() => hook.result.current.flow.openNewAnalysis());
    await act(() => hook.result.current.flow.startArchiveAnalysis("/票据.zip"));
    act(() => hook.result.current.flow.cancelPendingAnalysis());
    expect(hook.result.current.flow).toMatchObject({ pendingAnalysis: null, isBuyerSelectionOpen: false, isNewAnalysisOpen: true });
    await act(() => hook.result.current.flow.confirmPendingAnalysis([A]));
    expect(shell.commands).toEqual([]);
    expect(added).not.toHaveBeenCalled();
  });
});

describe("pickers and the new-analysis dialog", () => {
  it("opens the pickers with their titles and filter", async () => {
    const hook = await ready(mountFlow());
    await act(() => hook.result.current.flow.startFolderAnalysis());
    await act(() => hook.result.current.flow.chooseFilesAndAnalyse());
    expect(vi.mocked(shellModule.dialog.open).mock.calls).toEqual([
      [{ directory: true, multiple: false, title: "选择发票文件夹" }],
      [{ directory: false, multiple: true, title: "选择发票文件", filters: [{ name: "发票文件", extensions: ["pdf", "zip", "rar"] }] }],
    ]);
  });

  type Case = {
    buyers?: boolean;
    picked?: string | string[] | null;
    count?: number | string;
    analysis?: "ok" | "fails";
    run: (h: Hook) => Promise<void>;
    open: boolean;
    selection?: boolean;
  };
  const folderFromDialog = (h: Hook) => h.result.current.flow.startFolderAnalysis();
  const filesFromDialog = (h: Hook) => h.result.current.flow.chooseFilesAndAnalyse();
  it.each<[string, Case]>([
    ["folder picker cancelled", { picked: null, run: folderFromDialog, open: true }],
    ["folder count failed", { picked: "/x", count: "无效的文件夹路径", run: folderFromDialog, open: true }],
    ["folder count zero", { picked: "/x", count: 0, run: folderFromDialog, open: true }],
    ["folder analysed", { picked: "/x", count: 2, analysis: "ok", run: folderFromDialog, open: false }],
    ["folder analysis failed", { picked: "/x", count: 2, analysis: "fails", run: folderFromDialog, open: false }],
    ["folder waiting for buyers", { buyers: true, picked: "/x", run: folderFromDialog, open: true, selection: true }],
    ["file picker cancelled", { picked: null, run: filesFromDialog, open: false }],
    ["file picker with nothing usable", { picked: ["/a.txt"], run: filesFromDialog, open: false }],
    ["file picker archive analysed", { picked: ["/a.pdf", "/x.zip"], count: 2, analysis: "ok", run: filesFromDialog, open: false }],
    ["file picker archive count zero", { picked: ["/x.zip"], count: 0, run: filesFromDialog, open: false }],
    ["file picker PDFs waiting for buyers", { buyers: true, picked: ["/a.pdf"], run: filesFromDialog, open: false, selection: true }],
    ["archive dropped and analysed", { count: 2, analysis: "ok", run: (h) => h.result.current.flow.startArchiveAnalysis("/x.zip"), open: true }],
    ["PDFs dropped and analysed", { analysis: "ok", run: (h) => h.result.current.flow.startFilesAnalysis(["/a.pdf"]), open: true }],
  ])("%s", async (_, c) => {
    vi.mocked(shellModule.dialog.open).mockResolvedValue(c.picked ?? null);
    for (const command of ["count_pdfs_in_folder", "count_pdfs_in_zip"]) {
      shell.answer(command, () => {
        if (typeof c.count === "string") throw c.count;
        return c.count;
      });
    }
    for (const command of ["analyze_folder", "analyze_zip", "analyze_files"]) {
      shell.answer(command, () => {
        if (c.analysis === "fails") throw "未找到PDF文件";
        return march;
      });
    }
    const hook = await ready(mountFlow(c.buyers ?? false));
    act(() => hook.result.current.flow.openNewAnalysis());
    await act(() => c.run(hook));
    expect(hook.result.current.flow.isNewAnalysisOpen).toBe(c.open);
    expect(hook.result.current.flow.isBuyerSelectionOpen).toBe(c.selection ?? false);
  });

  it("the folder route taken from the dialog with buyers closes it once the confirmed analysis ends", async () => {
    vi.mocked(shellModule.dialog.open).mockResolvedValue("/票据");
    shell.answer("count_pdfs_in_folder", () => 2);
    shell.answer("analyze_folder", () => march);
    const hook = await ready(mountFlow(true));
    act(() => hook.result.current.flow.openNewAnalysis());
    await act(() => hook.result.current.flow.startFolderAnalysis());
    expect(hook.result.current.flow.isNewAnalysisOpen).toBe(true);
    await act(() => hook.result.current.flow.confirmPendingAnalysis([]));
    expect(hook.result.current.flow.isNewAnalysisOpen).toBe(false);
    expect(added).toHaveBeenCalledExactlyOnceWith(march, "folder", "/票据");
  });

  it.each([
    ["folder picker", (h: Hook) => h.result.current.flow.startFolderAnalysis(), true],
    ["file picker", (h: Hook) => h.result.current.flow.chooseFilesAndAnalyse(), false],
  ])("a %s that fails to open is reported and treated as cancelled", async (_, run, staysOpen) => {
    vi.mocked(shellModule.dialog.open).mockRejectedValue("桌面外壳不可用");
    const hook = await ready(mountFlow());
    act(() => hook.result.current.flow.openNewAnalysis());
    await act(() => run(hook));
    expect(log).toEqual(["✖ 桌面外壳不可用"]);
    expect(hook.result.current.flow.isNewAnalysisOpen).toBe(staysOpen);
  });

  it("closeNewAnalysis closes the dialog", async () => {
    const hook = await ready(mountFlow());
    act(() => hook.result.current.flow.openNewAnalysis());
    act(() => hook.result.current.flow.closeNewAnalysis());
    expect(hook.result.current.flow.isNewAnalysisOpen).toBe(false);
  });
});

describe("drops", () => {
  it("analyse only the archive of a PDF-plus-ZIP drop", async () => {
    shell.answer("count_pdfs_in_zip", () => 2);
    shell.answer("analyze_zip", () => march);
    const hook = await ready(mountFlow());
    act(() => shell.drag({ type: "drop", paths: ["/票据/a.pdf", "/票据/b.zip"] }));
    await waitFor(() => expect(hook.result.current.records).toHaveLength(1));
    expect(log.slice(0, 2)).toEqual(["count_pdfs_in_zip", "analyze_zip"]);
    expect(hook.result.current.records[0]).toMatchObject({ sourceType: "zip", sourcePath: "/票据/b.zip" });
  });

  it("a dropped non-PDF file shows the folder count's own text", async () => {
    shell.answer("count_pdfs_in_folder", () => {
      throw "无效的文件夹路径";
    });
    await ready(mountFlow());
    act(() => shell.drag({ type: "drop", paths: ["/票据/说明.txt"] }));
    await waitFor(() => expect(log).toEqual(["count_pdfs_in_folder", "✖ 无效的文件夹路径"]));
  });

  it("are ignored while an analysis runs, and taken again once it has answered", async () => {
    const answer = deferred<BatchResult>();
    shell.answer("count_pdfs_in_folder", () => 2);
    shell.answer("analyze_folder", () => answer.promise);
    shell.answer("count_pdfs_in_zip", () => 2);
    shell.answer("analyze_zip", () => march);
    const hook = await ready(mountFlow());

    let running!: Promise<void>;
    act(() => {
      running = hook.result.current.flow.startFolderAnalysis("/票据");
    });
    await waitFor(() => expect(hook.result.current.flow.isBusy).toBe(true));
    act(() => shell.drag({ type: "over", paths: [] }));
    act(() => shell.drag({ type: "drop", paths: ["/b.zip"] }));
    await settle();
    expect(hook.result.current.flow.isDragging).toBe(false);
    expect(log).toEqual(["count_pdfs_in_folder", "analyze_folder"]);

    answer.resolve(march);
    await act(() => running);
    await waitFor(() => expect(shell.liveDragSubscriptions()).toBe(1));
    act(() => shell.drag({ type: "drop", paths: ["/b.zip"] }));
    await waitFor(() => expect(hook.result.current.records).toHaveLength(2));
  });

  it("are ignored while progress events report processing", async () => {
    await ready(mountFlow());
    act(() => shell.emit("analysis-progress", { current: 1, total: 5, current_file: "a.pdf", percentage: 20 }));
    await settle();
    act(() => shell.drag({ type: "drop", paths: ["/票据"] }));
    await settle();
    expect(log).toEqual([]);
  });

  it("with buyers configured open the buyer selection first", async () => {
    const hook = await ready(mountFlow(true));
    act(() => shell.drag({ type: "drop", paths: ["/票据/a.pdf", "/票据/b.PDF"] }));
    await waitFor(() => expect(hook.result.current.flow.isBuyerSelectionOpen).toBe(true));
    expect(hook.result.current.flow.pendingAnalysis).toEqual({ type: "files", payload: ["/票据/a.pdf", "/票据/b.PDF"] });
    expect(log).toEqual([]);
  });
});

describe("progress through the flow", () => {
  it("stays busy through loading for a one-PDF analysis, showing 1/1", async () => {
    const answer = deferred<BatchResult>();
    shell.answer("analyze_files", () => answer.promise);
    const hook = await ready(mountFlow());
    let running!: Promise<void>;
    act(() => {
      running = hook.result.current.flow.startFilesAnalysis(["/a.pdf"]);
    });
    act(() => shell.emit("analysis-progress", { current: 1, total: 1, current_file: "a.pdf", percentage: 100 }));
    expect(hook.result.current.flow).toMatchObject({ isProcessing: false, loading: true, isBusy: true });
    expect(hook.result.current.flow.progress).toMatchObject({ current: 1, total: 1 });
    answer.resolve(march);
    await act(() => running);
    expect(hook.result.current.flow).toMatchObject({ isBusy: false, loading: false });
    // The last payload stays until the next analysis resets it.
    expect(hook.result.current.flow.progress).toMatchObject({ current: 1, total: 1 });
  });
});
