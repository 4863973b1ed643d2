import { act, render, renderHook, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import ExcelJS from "exceljs";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { dialog, fs } from "../../lib/shell";
import { folder, invoice, record, result } from "../../test/builders";
import { ExportButton } from "./ExportButton";
import { useExport } from "./useExport";

vi.mock("../../lib/shell");

const notices = vi.hoisted(() => ({
  success: vi.fn(),
  error: vi.fn(),
  analysisComplete: vi.fn(),
  duplicateWarning: vi.fn(),
  buyerMismatchWarning: vi.fn(),
}));
vi.mock("../../lib/toast", () => ({ useToast: () => notices }));

const shown = record(
  "r1",
  result([
    folder("乙", [invoice({ file_name: "z.pdf", amount: 1 }), invoice({ file_name: "a.pdf", amount: 2 })]),
    folder("甲", [invoice({ file_name: "m.pdf", amount: 3 })]),
  ]),
  { sourceName: "报销" },
);

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

describe("export action", () => {
  beforeEach(() => {
    vi.mocked(fs.writeFile).mockResolvedValue(undefined);
  });

  it("writes the record's invoices in folder order and says so", async () => {
    vi.mocked(dialog.save).mockResolvedValue("/导出.xlsx");
    const { result: hook } = renderHook(() => useExport());
    await act(() => hook.current.exportRecord(shown));
    expect(notices.success).toHaveBeenCalledWith("导出成功");
    expect(vi.mocked(dialog.save).mock.calls[0][0]?.defaultPath).toMatch(/^报销_发票明细_\d{8}_\d{6}\.xlsx$/);
    const workbook = new ExcelJS.Workbook();
    await workbook.xlsx.load(vi.mocked(fs.writeFile).mock.calls[0][1] as unknown as ArrayBuffer);
    const sheet = workbook.getWorksheet("发票明细")!;
    expect([2, 3, 4].map((n) => sheet.getRow(n).getCell(2).value)).toEqual(["z.pdf", "a.pdf", "m.pdf"]);
    expect([2, 3, 4].map((n) => sheet.getRow(n).getCell(1).value)).toEqual([1, 2, 3]);
  });

  it("does nothing without a record and refuses a record without invoices", async () => {
    const { result: hook } = renderHook(() => useExport());
    await hook.current.exportRecord(null);
    await hook.current.exportRecord(record("empty", result([folder("空", [])])));
    expect(notices.error).toHaveBeenCalledTimes(1);
    expect(notices.error).toHaveBeenCalledWith("没有可导出的发票数据");
    expect(dialog.save).not.toHaveBeenCalled();
  });

  it("gives no notice when the save dialog is cancelled", async () => {
    vi.mocked(dialog.save).mockResolvedValue(null);
    const { result: hook } = renderHook(() => useExport());
    await act(() => hook.current.exportRecord(shown));
    expect(fs.writeFile).not.toHaveBeenCalled();
    expect(notices.success).not.toHaveBeenCalled();
    expect(notices.error).not.toHaveBeenCalled();
  });

  it.each([
    ["the shell's text", "拒绝访问。 (os error 5)", "导出失败: 拒绝访问。 (os error 5)"],
    ["an error object", new Error("disk full"), "导出失败: Error: disk full"],
  ])("reports a failure with %s", async (_, failure, notice) => {
    vi.mocked(dialog.save).mockResolvedValue("/x.xlsx");
    vi.mocked(fs.writeFile).mockRejectedValue(failure);
    const { result: hook } = renderHook(() => useExport());
    await act(() => hook.current.exportRecord(shown));
    expect(notices.error).toHaveBeenCalledWith(notice);
    expect(hook.current.isExporting).toBe(false);
  });
});

describe("ExportButton", () => {
  it("is disabled and reads 导出中... while an export runs, and ready again after it", async () => {
    const saving = deferred<string | null>();
    vi.mocked(dialog.save).mockReturnValue(saving.promise);
    render(<ExportButton record={shown} />);
    const button = screen.getByRole("button", { name: "导出 Excel" });
    await userEvent.click(button);
    expect(button).toBeDisabled();
    expect(button).toHaveTextContent("导出中...");
    await userEvent.click(button);
    expect(dialog.save).toHaveBeenCalledTimes(1);

    saving.resolve(null);
    await waitFor(() => expect(button).toBeEnabled());
    expect(button).toHaveTextContent("导出 Excel");
  });

  it("shows the running state of an export action held by its owner", () => {
    const exporter = { isExporting: true, exportRecord: vi.fn() };
    render(<ExportButton record={shown} exporter={exporter} />);
    expect(screen.getByRole("button", { name: "导出中..." })).toBeDisabled();
  });
});
