import { act, renderHook } from "@testing-library/react";
import { StrictMode, type ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { logger } from "../../lib/logger";
import { useToast } from "../../lib/toast";
import { numbered, record } from "../../test/builders";
import { afterPaint } from "../../test/frames";
import { useHistory } from "./useHistory";

vi.mock("../../lib/toast", () => {
  const helpers = {
    success: vi.fn(),
    error: vi.fn(),
    analysisComplete: vi.fn(),
    duplicateWarning: vi.fn(),
    buyerMismatchWarning: vi.fn(),
  };
  return { useToast: () => helpers };
});

const KEY = "quorvane-history";
const toast = useToast();

function stored(): Array<{ id: string; remark?: string }> {
  return JSON.parse(localStorage.getItem(KEY)!).records;
}

function storeHistory(...ids: string[]) {
  localStorage.setItem(KEY, JSON.stringify({ version: 1, records: ids.map((id) => record(id, numbered([id]))) }));
}

/** The window is minimised or moved to another workspace. */
function hidePage() {
  visibility = "hidden";
  act(() => {
    document.dispatchEvent(new Event("visibilitychange"));
  });
}

let visibility: DocumentVisibilityState = "visible";

const strict = ({ children }: { children: ReactNode }) => <StrictMode>{children}</StrictMode>;

function renderHistory() {
  return renderHook(() => useHistory(), { wrapper: strict });
}

describe("useHistory", () => {
  beforeEach(() => {
    vi.mocked(toast.error).mockReset();
    visibility = "visible";
    vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
  });

  it("starts empty and fills from the store right after set-up", () => {
    storeHistory("b", "a");
    const frames: string[][] = [];
    renderHook(() => {
      const h = useHistory();
      frames.push(h.records.map((r) => r.id));
      return h;
    });
    expect(frames[0]).toEqual([]);
    expect(frames[frames.length - 1]).toEqual(["b", "a"]);
  });

  it("adds a record first with a new id, the time and the base name, and saves it once", async () => {
    storeHistory("old");
    const { result } = renderHistory();
    const writes = vi.spyOn(Storage.prototype, "setItem");
    vi.spyOn(Date, "now").mockReturnValue(1765800000000);

    let added!: ReturnType<typeof result.current.addRecord>;
    act(() => {
      added = result.current.addRecord(numbered(["9"]), "zip", "D:\\发票\\三月.zip");
    });

    expect(added).toMatchObject({ timestamp: 1765800000000, sourceType: "zip", sourcePath: "D:\\发票\\三月.zip", sourceName: "三月.zip" });
    expect(added.id).toMatch(/^1765800000000-[0-9a-z]{0,9}$/);
    expect(added).not.toHaveProperty("selectedBuyerIds");
    expect(result.current.records.map((r) => r.id)).toEqual([added.id, "old"]);
    await afterPaint();
    expect(writes).toHaveBeenCalledTimes(1);
    expect(stored().map((r) => r.id)).toEqual([added.id, "old"]);
  });

  it.each([
    [undefined, undefined],
    [[], undefined],
    [["b1", "b2"], ["b1", "b2"]],
  ])("keeps the chosen buyers %j only when there are some", (chosen, kept) => {
    const { result } = renderHistory();
    act(() => {
      result.current.addRecord(numbered(["1"]), "files", "3 个文件", chosen);
    });
    expect(result.current.records[0].sourceName).toBe("3 个文件");
    expect(result.current.records[0].selectedBuyerIds).toEqual(kept);
  });

  it("applies quick changes one after another to the latest list", async () => {
    storeHistory("c", "b", "a");
    const { result } = renderHistory();
    // One handle held from before the changes, as a pending operation would.
    const ops = result.current;
    let added!: { id: string };
    act(() => {
      ops.deleteRecord("b");
      added = ops.addRecord(numbered(["5"]), "folder", "/新");
      ops.updateRecordRemark("a", "已报销");
      ops.deleteRecords(["c", "missing"]);
    });
    expect(result.current.records.map((r) => r.id)).toEqual([added.id, "a"]);
    expect(result.current.records[1].remark).toBe("已报销");
    await afterPaint();
    expect(stored().map((r) => r.id)).toEqual([added.id, "a"]);
  });

  it("writes a change that is not written yet when the page goes away", () => {
    storeHistory("a");
    const { result } = renderHistory();
    let added!: { id: string };
    act(() => {
      added = result.current.addRecord(numbered(["5"]), "folder", "/新");
    });
    window.dispatchEvent(new Event("pagehide"));
    expect(stored().map((r) => r.id)).toEqual([added.id, "a"]);
  });

  describe("while no frame is drawn (a hidden window)", () => {
    // Frames that never come, and timers run by hand.
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
      vi.spyOn(window, "requestAnimationFrame").mockImplementation(() => 1);
      vi.spyOn(window, "cancelAnimationFrame").mockImplementation(() => undefined);
    });
    afterEach(() => {
      vi.useRealTimers();
    });

    type Stored = ReturnType<typeof stored>;
    const CHANGES: Array<[string, (h: ReturnType<typeof useHistory>) => void, (list: Stored) => void]> = [
      [
        "an added record",
        (h) => void h.addRecord(numbered(["5"]), "folder", "/新"),
        (list) => expect(list.map((r) => r.id)).toEqual([expect.not.stringMatching(/^[ab]$/), "a", "b"]),
      ],
      ["a remark", (h) => h.updateRecordRemark("b", "已报销"), (list) => expect(list[1].remark).toBe("已报销")],
      ["a delete", (h) => h.deleteRecord("a"), (list) => expect(list.map((r) => r.id)).toEqual(["b"])],
    ];

    it.each(CHANGES)("writes %s within a second of the change, once", (_case, change, check) => {
      storeHistory("a", "b");
      const { result } = renderHistory();
      const writes = vi.spyOn(Storage.prototype, "setItem");
      act(() => change(result.current));
      act(() => vi.advanceTimersByTime(1000));
      expect(writes).toHaveBeenCalledTimes(1);
      check(stored());
      act(() => vi.advanceTimersByTime(5000));
      expect(writes).toHaveBeenCalledTimes(1);
    });

    it.each(CHANGES)("writes %s at once when the page is hidden, and not again later", (_case, change, check) => {
      storeHistory("a", "b");
      const { result } = renderHistory();
      const writes = vi.spyOn(Storage.prototype, "setItem");
      act(() => change(result.current));
      expect(writes).not.toHaveBeenCalled();
      hidePage();
      expect(writes).toHaveBeenCalledTimes(1);
      check(stored());
      act(() => vi.advanceTimersByTime(5000));
      expect(writes).toHaveBeenCalledTimes(1);
    });

    it("writes a burst of changes by the first change's deadline, once", () => {
      storeHistory("a", "b");
      const { result } = renderHistory();
      const writes = vi.spyOn(Storage.prototype, "setItem");
      act(() => result.current.updateRecordRemark("a", "一"));
      for (const remark of ["二", "三"]) {
        act(() => vi.advanceTimersByTime(400));
        act(() => result.current.updateRecordRemark("b", remark));
      }
      expect(writes).not.toHaveBeenCalled();
      act(() => vi.advanceTimersByTime(200));
      expect(writes).toHaveBeenCalledTimes(1);
      expect(stored().map((r) => r.remark)).toEqual(["一", "三"]);
    });

    it("writes a change made while the page is hidden right away", () => {
      storeHistory("a", "b");
      const { result } = renderHistory();
      hidePage();
      const writes = vi.spyOn(Storage.prototype, "setItem");
      act(() => result.current.deleteRecord("a"));
      expect(writes).toHaveBeenCalledTimes(1);
      expect(stored().map((r) => r.id)).toEqual(["b"]);
    });
  });

  it("writes each change once, a moment after the frame that shows it, when frames are drawn", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "Date"] });
    try {
      storeHistory("a");
      const { result } = renderHistory();
      const writes = vi.spyOn(Storage.prototype, "setItem");
      act(() => result.current.updateRecordRemark("a", "三月"));
      act(() => vi.advanceTimersByTime(100));
      expect(writes).not.toHaveBeenCalled();
      act(() => vi.advanceTimersByTime(200));
      expect(writes).toHaveBeenCalledTimes(1);
      expect(stored()[0].remark).toBe("三月");
      act(() => vi.advanceTimersByTime(5000));
      // A later change too: writing the whole list as it is made would hold up the
      // frame that shows it.
      act(() => void result.current.addRecord(numbered(["5"]), "folder", "/新"));
      expect(writes).toHaveBeenCalledTimes(1);
      act(() => vi.advanceTimersByTime(300));
      expect(writes).toHaveBeenCalledTimes(2);
      expect(stored()).toHaveLength(2);
      act(() => vi.advanceTimersByTime(5000));
      hidePage();
      window.dispatchEvent(new Event("pagehide"));
      expect(writes).toHaveBeenCalledTimes(2);
    } finally {
      vi.useRealTimers();
    }
  });

  it("keeps a record added while a delete was being confirmed", () => {
    storeHistory("a", "b");
    const { result } = renderHistory();
    const deleteLater = result.current.deleteRecord;
    let added!: { id: string };
    act(() => {
      added = result.current.addRecord(numbered(["7"]), "folder", "/新");
    });
    act(() => deleteLater("a"));
    expect(result.current.records.map((r) => r.id)).toEqual([added.id, "b"]);
  });

  it("sets a remark and removes it again with an empty text", async () => {
    storeHistory("a");
    const { result } = renderHistory();
    act(() => result.current.updateRecordRemark("a", "三月差旅"));
    await afterPaint();
    expect(stored()[0].remark).toBe("三月差旅");
    act(() => result.current.updateRecordRemark("a", ""));
    expect(result.current.records[0]).not.toHaveProperty("remark");
    await afterPaint();
    expect(stored()[0]).not.toHaveProperty("remark");
  });

  it("checks a result against the other records, leaving out its own", () => {
    localStorage.setItem(
      KEY,
      JSON.stringify({ version: 1, records: [record("r2", numbered(["A", "B"], "r2-")), record("r1", numbered(["A"], "r1-"))] }),
    );
    const { result } = renderHistory();
    const own = result.current.records[0];
    expect(result.current.checkDuplicatesForResult(own.result, own.sourceName, own.id).currentDuplicateCount).toBe(1);
    // Without an id the result is compared with every record, its own included.
    expect(result.current.checkDuplicatesForResult(own.result, own.sourceName).currentDuplicateCount).toBe(2);
  });

  describe("when the storage refuses writes", () => {
    it.each([
      ["full", new DOMException("quota", "QuotaExceededError"), "存储空间已满", true],
      ["unavailable", new DOMException("The operation is insecure.", "SecurityError"), "The operation is insecure.", false],
    ])("keeps the change on screen, logs it and tells the user why (%s)", async (_case, failure, reason, makeRoom) => {
      storeHistory("a");
      const { result } = renderHistory();
      vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
        throw failure;
      });
      const logged = vi.spyOn(logger, "error").mockImplementation(() => undefined);

      act(() => {
        result.current.addRecord(numbered(["1"]), "folder", "/大批量");
      });

      expect(result.current.records.map((r) => r.sourceName)).toEqual(["大批量", "a"]);
      await afterPaint();
      expect(logged).toHaveBeenCalledWith("Failed to save history to localStorage", failure);
      expect(toast.error).toHaveBeenCalledTimes(1);
      const notice = vi.mocked(toast.error).mock.calls[0][0];
      expect(notice).toContain("历史记录保存失败");
      expect(notice).toContain(reason);
      expect(notice.includes("删除较早的记录")).toBe(makeRoom);
      expect(stored().map((r) => r.id)).toEqual(["a"]);
    });

    it("saves everything kept in memory once room has been made", async () => {
      storeHistory("a", "b");
      const { result } = renderHistory();
      const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementationOnce(() => {
        throw new DOMException("quota", "QuotaExceededError");
      });
      vi.spyOn(logger, "error").mockImplementation(() => undefined);
      let added!: { id: string };
      act(() => {
        added = result.current.addRecord(numbered(["1"]), "folder", "/新");
      });
      await afterPaint();
      act(() => result.current.deleteRecord("b"));
      await afterPaint();
      expect(setItem).toHaveBeenCalledTimes(2);
      expect(toast.error).toHaveBeenCalledTimes(1);
      expect(stored().map((r) => r.id)).toEqual([added.id, "a"]);
    });
  });
});
