import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { StrictMode, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EMPTY_DUPLICATE_RESULT, EMPTY_MISMATCH_RESULT } from "../../lib/checks";
import { DemoModeContext } from "../../lib/demoMode";
import { formatDateTime } from "../../lib/format";
import { app, dialog } from "../../lib/shell";
import { useToast } from "../../lib/toast";
import type { BuyerMismatchResult, DuplicateCheckResult, HistoryRecord } from "../../lib/types";
import { folder, invoice, numbered, record, result } from "../../test/builders";
import { demoValue, renderWithDemo } from "../../test/render";
import { afterPaint } from "../../test/frames";
import { Sidebar, type SidebarProps } from "./Sidebar";
import { useBatchDelete } from "./useBatchDelete";
import { useHistory } from "./useHistory";

vi.mock("../../lib/shell", () => ({ app: { getVersion: vi.fn() }, dialog: { ask: vi.fn() } }));
vi.mock("../../lib/toast", () => {
  const helpers = { success: vi.fn(), error: vi.fn(), analysisComplete: vi.fn(), duplicateWarning: vi.fn(), buyerMismatchWarning: vi.fn() };
  return { useToast: () => helpers };
});
vi.mock("../../lib/format", async (importOriginal) => {
  const actual = await importOriginal<typeof import("../../lib/format")>();
  return { ...actual, formatDateTime: vi.fn(actual.formatDateTime) };
});

const toast = useToast();

function duplicates(n: number): DuplicateCheckResult {
  return { ...EMPTY_DUPLICATE_RESULT, currentDuplicateCount: n };
}
function mismatches(n: number): BuyerMismatchResult {
  return { ...EMPTY_MISMATCH_RESULT, count: n };
}

function props(overrides: Partial<SidebarProps> = {}): SidebarProps {
  return {
    records: [],
    selectedRecordId: null,
    onSelectRecord: vi.fn(),
    onDeleteRecord: vi.fn(),
    onUpdateRecordRemark: vi.fn(),
    onNewAnalysis: vi.fn(),
    loading: false,
    getDuplicateResult: () => EMPTY_DUPLICATE_RESULT,
    getBuyerMismatchResult: () => EMPTY_MISMATCH_RESULT,
    isEditMode: false,
    selectedIds: new Set(),
    onEnterEditMode: vi.fn(),
    onExitEditMode: vi.fn(),
    onToggleSelect: vi.fn(),
    onSelectAll: vi.fn(),
    onBatchDelete: vi.fn(),
    menu: <button type="button">菜单</button>,
    ...overrides,
  };
}

/** The pane wired the way the root wires it: the history hook, the batch delete and a selection. */
function HistoryPane() {
  const history = useHistory();
  const batch = useBatchDelete(history.records, history.deleteRecords);
  const [selectedRecordId, setSelectedRecordId] = useState<string | null>("b");
  return (
    <Sidebar
      {...props()}
      {...batch}
      records={history.records}
      selectedRecordId={selectedRecordId}
      onSelectRecord={setSelectedRecordId}
      onDeleteRecord={history.deleteRecord}
      onUpdateRecordRemark={history.updateRecordRemark}
    />
  );
}

function storeHistory(records: HistoryRecord[]) {
  localStorage.setItem("quorvane-history", JSON.stringify({ version: 1, records }));
}

function storedIds(): string[] {
  return JSON.parse(localStorage.getItem("quorvane-history")!).records.map((r: HistoryRecord) => r.id);
}

const card = (name: string) => screen.getByRole("group", { name });

beforeEach(() => {
  vi.mocked(app.getVersion).mockResolvedValue("1.6.3");
  vi.mocked(dialog.ask).mockResolvedValue(true);
  vi.mocked(toast.success).mockReset();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("Sidebar heading and list", () => {
  it("shows the version once the shell tells it, asking only once", async () => {
    renderWithDemo(
      <StrictMode>
        <Sidebar {...props()} />
      </StrictMode>,
    );
    expect(screen.queryByText("v1.6.3")).not.toBeInTheDocument();
    expect(await screen.findByText("v1.6.3")).toBeInTheDocument();
    expect(app.getVersion).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent("📄 quorvane");
  });

  it("shows only the icon and the product name when the version query fails", async () => {
    vi.mocked(app.getVersion).mockRejectedValue("plugin not allowed");
    renderWithDemo(<Sidebar {...props()} />);
    await act(async () => undefined);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("📄 quorvane");
  });

  it("shows the empty line and no footer without records", () => {
    renderWithDemo(<Sidebar {...props()} />);
    expect(screen.getByText("暂无历史记录")).toBeInTheDocument();
    expect(screen.queryByText(/条记录/)).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "批量删除" })).not.toBeInTheDocument();
  });

  it("starts a new analysis, and is busy while loading", async () => {
    const onNewAnalysis = vi.fn();
    const { rerender } = renderWithDemo(<Sidebar {...props({ onNewAnalysis, records: [record("a", numbered(["1"]))] })} />);
    await userEvent.click(screen.getByRole("button", { name: "新建分析" }));
    expect(onNewAnalysis).toHaveBeenCalledTimes(1);

    rerender(
      <DemoModeContext.Provider value={demoValue()}>
        <Sidebar {...props({ onNewAnalysis, loading: true, records: [record("a", numbered(["1"]))] })} />
      </DemoModeContext.Provider>,
    );
    expect(screen.getByRole("button", { name: "处理中..." })).toBeDisabled();
    expect(screen.getByRole("button", { name: "批量删除" })).toBeDisabled();
  });

  it("shows each entry's icon, title, date, count and total", () => {
    const records = [
      record("f", numbered(["1", "2", "3"]), { sourceType: "files", sourcePath: "3 个文件", sourceName: "3 个文件" }),
      record("z", result([]), { sourceType: "zip", sourceName: "三月.zip", remark: "三月差旅" }),
    ];
    renderWithDemo(<Sidebar {...props({ records })} />);
    const files = card("3 个文件");
    expect(files).toHaveTextContent("📄");
    expect(files).toHaveTextContent("3 个发票");
    expect(files).toHaveTextContent("¥300.00");
    expect(files).toHaveTextContent(formatDateTime(records[0].timestamp));
    const zip = card("三月差旅");
    expect(zip).toHaveTextContent("📦");
    expect(zip).toHaveTextContent("三月.zip");
    expect(zip).toHaveTextContent("0 个发票");
    expect(zip).toHaveTextContent("¥0.00");
    expect(screen.getByText("共 2 条记录")).toBeInTheDocument();
  });

  it.each([
    ["no badge at all", 0, 0, 0, []],
    ["every badge", 2, 3, 1, ["2张重复", "3 买方不匹配", "1 待核对"]],
    ["only the review badge", 0, 0, 2, ["2 待核对"]],
  ])("shows %s", (_case, dup, mismatch, failed, badges) => {
    const invoices = [invoice({ file_name: "a.pdf" }), ...Array.from({ length: failed }, (_, i) => invoice({ file_name: `x${i}.pdf`, amount: null }))];
    const records = [record("a", result([folder("发票", invoices)]))];
    renderWithDemo(
      <Sidebar
        {...props({ records, getDuplicateResult: () => duplicates(dup), getBuyerMismatchResult: () => mismatches(mismatch) })}
      />,
    );
    const found = within(card("a"))
      .queryAllByText(/张重复|买方不匹配|待核对/)
      .map((el) => el.textContent);
    expect(found).toEqual(badges);
  });

  it("selects an entry on click and deletes it only when the question is answered yes", async () => {
    const onSelectRecord = vi.fn();
    const onDeleteRecord = vi.fn();
    renderWithDemo(<Sidebar {...props({ records: [record("a", numbered(["1"]))], onSelectRecord, onDeleteRecord })} />);
    await userEvent.click(screen.getByText("a"));
    expect(onSelectRecord).toHaveBeenCalledWith("a");

    vi.mocked(dialog.ask).mockResolvedValueOnce(false);
    await userEvent.click(screen.getByRole("button", { name: "删除记录" }));
    expect(onDeleteRecord).not.toHaveBeenCalled();

    await userEvent.click(screen.getByRole("button", { name: "删除记录" }));
    expect(dialog.ask).toHaveBeenLastCalledWith("确定要删除这条记录吗？", { title: "确认删除", kind: "warning" });
    expect(onDeleteRecord).toHaveBeenCalledWith("a");
    expect(onSelectRecord).toHaveBeenCalledTimes(1);
  });

  it("repaints only the new entry when a record is added to a long history", () => {
    const many = Array.from({ length: 200 }, (_, i) =>
      record(`r${i}`, numbered(Array.from({ length: 50 }, (_, j) => `${i}-${j}`), `r${i}-`)),
    );
    // Check results are rebuilt for every record on each change, as the root does.
    const fresh = (): Partial<SidebarProps> => ({
      getDuplicateResult: () => duplicates(0),
      getBuyerMismatchResult: () => mismatches(0),
    });
    const base = props();
    const { rerender } = renderWithDemo(<Sidebar {...base} {...fresh()} records={many} selectedRecordId="r0" />);
    vi.mocked(formatDateTime).mockClear();
    rerender(<Sidebar {...base} {...fresh()} records={[record("new", numbered(["x"])), ...many]} selectedRecordId="r0" />);
    expect(formatDateTime).toHaveBeenCalledTimes(1);
    expect(screen.getAllByRole("group")).toHaveLength(201);
  });
});

describe("the remark editor", () => {
  beforeEach(() => {
    storeHistory([
      record("a", numbered(["1"]), { sourceName: "一月", remark: "差旅" }),
      record("b", numbered(["2"]), { sourceName: "二月" }),
    ]);
  });

  it("opens with the remark selected, and Enter saves the trimmed text", async () => {
    renderWithDemo(<HistoryPane />);
    await userEvent.click(within(card("差旅")).getByRole("button", { name: "编辑备注" }));
    const editor = screen.getByRole("textbox", { name: "备注" });
    expect(editor).toHaveFocus();
    expect(editor).toHaveValue("差旅");
    expect([(editor as HTMLInputElement).selectionStart, (editor as HTMLInputElement).selectionEnd]).toEqual([0, 2]);
    expect(editor).toHaveAttribute("placeholder", "输入备注...");

    await userEvent.keyboard("  报销完毕  {Enter}");
    expect(screen.queryByRole("textbox")).not.toBeInTheDocument();
    expect(card("报销完毕")).toHaveTextContent("一月");
    await afterPaint();
    expect(JSON.parse(localStorage.getItem("quorvane-history")!).records[0].remark).toBe("报销完毕");
  });

  it("removes the remark when only spaces are saved", async () => {
    renderWithDemo(<HistoryPane />);
    await userEvent.click(within(card("差旅")).getByRole("button", { name: "编辑备注" }));
    await userEvent.keyboard("   {Enter}");
    expect(card("一月")).toBeInTheDocument();
    await afterPaint();
    expect(JSON.parse(localStorage.getItem("quorvane-history")!).records[0]).not.toHaveProperty("remark");
  });

  it("restores the stored remark on Escape", async () => {
    renderWithDemo(<HistoryPane />);
    await userEvent.click(within(card("差旅")).getByRole("button", { name: "编辑备注" }));
    await userEvent.keyboard("新的{Escape}");
    expect(screen.queryByRole("textbox")).not.toBeInTheDocument();
    expect(card("差旅")).toBeInTheDocument();
    await userEvent.click(within(card("差旅")).getByRole("button", { name: "编辑备注" }));
    expect(screen.getByRole("textbox", { name: "备注" })).toHaveValue("差旅");
  });

  it("saves when the field loses the focus, and clicks in it do not select the entry", async () => {
    renderWithDemo(<HistoryPane />);
    await userEvent.click(within(card("差旅")).getByRole("button", { name: "编辑备注" }));
    await userEvent.keyboard("一月报销");
    await userEvent.click(screen.getByRole("textbox", { name: "备注" }));
    await userEvent.click(screen.getByText("共 2 条记录"));
    expect(screen.queryByRole("textbox")).not.toBeInTheDocument();
    expect(card("一月报销")).not.toHaveAttribute("aria-current");
    expect(card("二月")).toHaveAttribute("aria-current", "true");
    await afterPaint();
    expect(JSON.parse(localStorage.getItem("quorvane-history")!).records[0].remark).toBe("一月报销");
  });
});

describe("edit mode and the batch delete", () => {
  beforeEach(() => {
    storeHistory(["c", "b", "a"].map((id) => record(id, numbered([id]))));
  });

  async function enterEditMode() {
    renderWithDemo(<HistoryPane />);
    await userEvent.click(screen.getByRole("button", { name: "批量删除" }));
  }

  it("ticks instead of selecting, with nothing to delete at first", async () => {
    await enterEditMode();
    expect(screen.getByRole("button", { name: "删除(0)" })).toBeDisabled();
    expect(screen.queryByRole("button", { name: "新建分析" })).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "删除记录" })).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "编辑备注" })).not.toBeInTheDocument();
    expect(screen.getByText("已选 0/3 条")).toBeInTheDocument();

    await userEvent.click(screen.getByText("a"));
    expect(screen.getByRole("checkbox", { name: "选择 a" })).toBeChecked();
    expect(screen.getByRole("button", { name: "删除(1)" })).toBeEnabled();
    await userEvent.click(screen.getByRole("button", { name: "取消" }));
    expect(screen.getByRole("button", { name: "新建分析" })).toBeInTheDocument();
    expect(card("b")).toHaveAttribute("aria-current", "true");

    await userEvent.click(screen.getByRole("button", { name: "批量删除" }));
    expect(screen.getByRole("checkbox", { name: "选择 a" })).not.toBeChecked();
  });

  it("ticks all, then unticks all, and turns back into 全选 when one is unticked", async () => {
    await enterEditMode();
    await userEvent.click(screen.getByRole("button", { name: "全选" }));
    expect(screen.getAllByRole("checkbox").filter((box) => box.getAttribute("aria-checked") === "true")).toHaveLength(3);
    expect(screen.getByText("已选 3/3 条")).toBeInTheDocument();
    await userEvent.click(screen.getByText("b"));
    expect(screen.getByRole("button", { name: "全选" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "全选" }));
    await userEvent.click(screen.getByRole("button", { name: "取消全选" }));
    expect(screen.getByText("已选 0/3 条")).toBeInTheDocument();
  });

  it("deletes exactly the ticked records on yes and leaves edit mode", async () => {
    await enterEditMode();
    await userEvent.click(screen.getByText("c"));
    await userEvent.click(screen.getByText("a"));
    await userEvent.click(screen.getByRole("button", { name: "删除(2)" }));

    expect(dialog.ask).toHaveBeenCalledWith("确定要删除选中的 2 条记录吗？", { title: "确认批量删除", kind: "warning" });
    expect(screen.getAllByRole("group").map((g) => g.getAttribute("aria-label"))).toEqual(["b"]);
    await afterPaint();
    expect(storedIds()).toEqual(["b"]);
    expect(toast.success).toHaveBeenCalledWith("已删除 2 条记录");
    expect(screen.getByRole("button", { name: "新建分析" })).toBeInTheDocument();
  });

  it("keeps everything, edit mode and ticks included, on no", async () => {
    vi.mocked(dialog.ask).mockResolvedValue(false);
    await enterEditMode();
    await userEvent.click(screen.getByText("a"));
    await userEvent.click(screen.getByRole("button", { name: "删除(1)" }));
    expect(screen.getAllByRole("group")).toHaveLength(3);
    expect(screen.getByRole("checkbox", { name: "选择 a" })).toBeChecked();
    expect(storedIds()).toEqual(["c", "b", "a"]);
    expect(toast.success).not.toHaveBeenCalled();
  });
});

describe("the demo-mode unlock on the version text", () => {
  async function renderUnlockable(isUnlocked = false) {
    const value = demoValue({ isUnlocked });
    render(
      <DemoModeContext.Provider value={value}>
        <Sidebar {...props()} />
      </DemoModeContext.Provider>,
    );
    const version = await screen.findByText("v1.6.3");
    vi.useFakeTimers();
    const click = (times = 1, apart = 0) => {
      for (let i = 0; i < times; i++) {
        if (i > 0) act(() => vi.advanceTimersByTime(apart));
        fireEvent.click(version);
      }
    };
    return { unlock: value.unlockDemoMode, click };
  }

  it("stays locked after four clicks, a pause of more than 2 s and one more click", async () => {
    const { unlock, click } = await renderUnlockable();
    click(4, 100);
    act(() => vi.advanceTimersByTime(2001));
    click(1);
    expect(unlock).not.toHaveBeenCalled();
    // That last click counted as the first of a new run.
    act(() => vi.advanceTimersByTime(1999));
    click(4, 1999);
    expect(unlock).toHaveBeenCalledTimes(1);
  });

  it("unlocks at the fifth of five clicks 1.5 s apart", async () => {
    const { unlock, click } = await renderUnlockable();
    click(4, 1500);
    expect(unlock).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1500));
    click(1);
    expect(unlock).toHaveBeenCalledTimes(1);
  });

  it("never counts clicks 2 s apart", async () => {
    const { unlock, click } = await renderUnlockable();
    click(10, 2000);
    expect(unlock).not.toHaveBeenCalled();
  });

  it("does nothing once unlocked", async () => {
    const { unlock, click } = await renderUnlockable(true);
    click(10, 10);
    expect(unlock).not.toHaveBeenCalled();
  });
});
