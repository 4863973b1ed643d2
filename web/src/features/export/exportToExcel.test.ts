import ExcelJS from "exceljs";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { buildInvoiceRows } from "../../lib/invoiceRows";
import { dialog, fs } from "../../lib/shell";
import { folder, invoice } from "../../test/builders";
import { EXPORT_COLUMNS } from "./exportColumns";
import { exportToExcel } from "./exportToExcel";

vi.mock("../../lib/shell");

const rows = buildInvoiceRows([
  folder("一月", [
    invoice({ file_name: "a.pdf", amount: 12.5, invoice_number: "24110000000000000001", buyer_name: "甲公司", buyer_tax_id: "9111" }),
    invoice({ file_name: "b.pdf", amount: null, category: null }),
  ]),
]);

async function readBack(bytes: Uint8Array) {
  const workbook = new ExcelJS.Workbook();
  await workbook.xlsx.load(bytes as unknown as ArrayBuffer);
  return workbook;
}

function writtenBytes(): Uint8Array {
  const [, bytes] = vi.mocked(fs.writeFile).mock.calls[0];
  return bytes;
}

describe("exportToExcel", () => {
  beforeEach(() => {
    vi.mocked(fs.writeFile).mockResolvedValue(undefined);
  });

  it("asks where to save with the suggested name and the xlsx filter, and writes the workbook there", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2025, 2, 4, 9, 5, 7));
    vi.mocked(dialog.save).mockResolvedValue("/home/u/导出.xlsx");
    try {
      await expect(exportToExcel(rows, "一月/二月")).resolves.toBe(true);
    } finally {
      vi.useRealTimers();
    }
    expect(dialog.save).toHaveBeenCalledWith({
      defaultPath: "一月_二月_发票明细_20250304_090507.xlsx",
      filters: [{ name: "Excel 文件", extensions: ["xlsx"] }],
    });
    expect(fs.writeFile).toHaveBeenCalledTimes(1);
    expect(vi.mocked(fs.writeFile).mock.calls[0][0]).toBe("/home/u/导出.xlsx");
    const bytes = writtenBytes();
    expect(bytes).toBeInstanceOf(Uint8Array);
    // An .xlsx file is a ZIP archive.
    expect([...bytes.subarray(0, 2)]).toEqual([0x50, 0x4b]);
  });

  it("writes one plain sheet with typed cells, real empty text cells and the column widths", async () => {
    vi.mocked(dialog.save).mockResolvedValue("/x.xlsx");
    await exportToExcel(rows, "一月");
    const workbook = await readBack(writtenBytes());
    expect(workbook.worksheets.map((s) => s.name)).toEqual(["发票明细"]);
    const sheet = workbook.getWorksheet("发票明细")!;
    expect(sheet.rowCount).toBe(4);

    const cells = (rowNumber: number) =>
      EXPORT_COLUMNS.map((_, i) => {
        const cell = sheet.getRow(rowNumber).getCell(i + 1);
        return [cell.type, cell.value];
      });
    const { Number: N, String: S } = ExcelJS.ValueType;
    expect(cells(1)).toEqual(EXPORT_COLUMNS.map((c) => [S, c.header]));
    expect(cells(2)).toEqual([[N, 1], [S, "a.pdf"], [N, 12.5], [S, "24110000000000000001"], [S, "办公用品"], [S, "甲公司"], [S, "9111"], [S, "一月"]]);
    expect(cells(3)).toEqual([[N, 2], [S, "b.pdf"], [S, ""], [S, ""], [S, "其他"], [S, ""], [S, ""], [S, "一月"]]);
    expect(cells(4)).toEqual([[S, "合计"], [S, "2 项"], [N, 12.5], [S, ""], [S, ""], [S, ""], [S, ""], [S, ""]]);

    expect(EXPORT_COLUMNS.map((_, i) => sheet.getColumn(i + 1).width)).toEqual(EXPORT_COLUMNS.map((c) => c.width));
    // No formatting of any kind.
    sheet.eachRow((row) => row.eachCell({ includeEmpty: true }, (cell) => expect(cell.numFmt).toBeUndefined()));
    expect((sheet.views ?? []).some((v) => v.state === "frozen")).toBe(false);
    expect(sheet.autoFilter).toBeUndefined();
  });

  it("writes nothing when the save dialog is cancelled", async () => {
    vi.mocked(dialog.save).mockResolvedValue(null);
    await expect(exportToExcel(rows, "一月")).resolves.toBe(false);
    expect(fs.writeFile).not.toHaveBeenCalled();
  });

  it("passes a failed write on with its cause", async () => {
    vi.mocked(dialog.save).mockResolvedValue("/x.xlsx");
    vi.mocked(fs.writeFile).mockRejectedValue("拒绝访问。 (os error 5)");
    await expect(exportToExcel(rows, "一月")).rejects.toBe("拒绝访问。 (os error 5)");
  });
});
