import { fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { findDuplicates } from "../../lib/checks";
import type { BuyerMismatchResult, FolderResult, SortConfig, SourceType } from "../../lib/types";
import { folder, invoice, numbered, record } from "../../test/builders";
import { renderWithDemo } from "../../test/render";
import { InvoiceListView, type InvoiceListViewProps } from "./InvoiceListView";

vi.mock("../../lib/shell");

const folders: FolderResult[] = [
  folder("2024-01", [
    invoice({ file_name: "b.pdf", file_path: "/一月/b.pdf", amount: 20, invoice_number: "002", buyer_name: "甲公司", buyer_tax_id: "911100" }),
    invoice({ file_name: "a.pdf", file_path: "/一月/a.pdf", amount: null, invoice_number: null }),
  ]),
  folder("2024-02", [invoice({ file_name: "c.pdf", file_path: "/二月/c.pdf", amount: 10.5, invoice_number: "001", category: null })]),
];
function mismatchOf(filePath: string): BuyerMismatchResult {
  return {
    mismatches: [{ filePath, fileName: "b.pdf", invoiceBuyerName: "甲公司", invoiceBuyerTaxId: "911100", sourceName: "x" }],
    count: 1,
  };
}

const byName: SortConfig = { field: "file_name", direction: "asc" };

function listView(props: Partial<InvoiceListViewProps> = {}) {
  return (
    <InvoiceListView
      folders={folders}
      sortConfig={byName}
      onSortChange={vi.fn()}
      duplicateResult={null}
      sourceType="folder"
      buyerMismatchResult={null}
      {...props}
    />
  );
}

function bodyRows() {
  const [, body] = screen.getAllByRole("rowgroup");
  return within(body).getAllByRole("row");
}

function fileNames() {
  return bodyRows().map((row) => within(row).getAllByRole("cell")[1].textContent);
}

describe("InvoiceListView", () => {
  it("shows the columns in order, the rows in the given sort with their position, and the total row", () => {
    renderWithDemo(listView());
    expect(screen.getAllByRole("columnheader").map((th) => th.textContent)).toEqual([
      "序号",
      "文件名↑",
      "金额",
      "重复",
      "购买方",
      "发票号码",
      "分类",
      "购买方",
      "税号",
      "来源",
      "操作",
    ]);
    expect(bodyRows().map((row) => within(row).getAllByRole("cell").map((td) => td.textContent))).toEqual([
      ["1", "a.pdf", "待核对", "正常", "--", "-", "办公用品", "-", "-", "2024-01", "打开"],
      ["2", "b.pdf", "¥20.00", "正常", "--", "002", "办公用品", "甲公司", "911100", "2024-01", "打开"],
      ["3", "c.pdf", "¥10.50", "正常", "--", "001", "其他", "-", "-", "2024-02", "打开"],
    ]);
    const [, , foot] = screen.getAllByRole("rowgroup");
    const totalCells = within(foot).getAllByRole("cell");
    expect(totalCells[0]).toHaveTextContent("总计 (3 项)");
    expect(totalCells[0]).toHaveAttribute("colspan", "2");
    expect(totalCells[1]).toHaveTextContent("¥30.50");
    expect(totalCells.slice(2).every((td) => td.textContent === "")).toBe(true);
    expect(screen.getByRole("table")).toHaveStyle({ minWidth: "1225px" });
  });

  it.each<[SortConfig, string[]]>([
    [{ field: "amount", direction: "desc" }, ["b.pdf", "c.pdf", "a.pdf"]],
    [{ field: "invoice_number", direction: "asc" }, ["a.pdf", "c.pdf", "b.pdf"]],
    [{ field: "folder_name", direction: "desc" }, ["c.pdf", "b.pdf", "a.pdf"]],
  ])("orders the rows by %o", (sortConfig, names) => {
    renderWithDemo(listView({ sortConfig }));
    expect(fileNames()).toEqual(names);
    expect(bodyRows().map((row) => within(row).getAllByRole("cell")[0].textContent)).toEqual(["1", "2", "3"]);
  });

  it("hands the next sort to the main pane on header clicks and shows the direction", async () => {
    const onSortChange = vi.fn();
    const { rerender } = renderWithDemo(listView({ onSortChange }));
    await userEvent.click(screen.getByRole("button", { name: "文件名" }));
    expect(onSortChange).toHaveBeenLastCalledWith({ field: "file_name", direction: "desc" });
    await userEvent.click(screen.getByRole("button", { name: "金额" }));
    expect(onSortChange).toHaveBeenLastCalledWith({ field: "amount", direction: "asc" });

    rerender(listView({ onSortChange, sortConfig: { field: "amount", direction: "desc" } }));
    const amountHeader = screen.getByRole("columnheader", { name: /金额/ });
    expect(amountHeader).toHaveTextContent("金额↓");
    expect(amountHeader).toHaveAttribute("aria-sort", "descending");
    expect(screen.getByRole("columnheader", { name: /文件名/ })).toHaveTextContent(/^文件名$/);
    expect(fileNames()).toEqual(["b.pdf", "c.pdf", "a.pdf"]);
    // A click after the rerender uses the new sort.
    await userEvent.click(screen.getByRole("button", { name: "金额" }));
    expect(onSortChange).toHaveBeenLastCalledWith({ field: "amount", direction: "asc" });
    // Headers without sorting are no buttons.
    expect(screen.queryByRole("button", { name: "序号" })).not.toBeInTheDocument();
  });

  it("marks duplicate rows red, pinned cell included, with the tooltip listing the other files", async () => {
    const res = numbered(["N1", "N2"]);
    const earlier = record("old", numbered(["N1"], "old"), { sourceName: "上月" });
    const duplicateResult = findDuplicates(res, "本月", [earlier], "current");
    renderWithDemo(listView({ folders: res.folders, duplicateResult }));
    const [first, second] = bodyRows();
    expect(first).toHaveAttribute("data-duplicate");
    expect(second).not.toHaveAttribute("data-duplicate");
    const firstCells = within(first).getAllByRole("cell");
    expect(firstCells[10]).toHaveClass("bg-red-50");
    expect(within(second).getAllByRole("cell")[10]).toHaveClass("bg-white");
    const badge = within(first).getByText("重复");
    await userEvent.hover(badge);
    expect(badge).toHaveAttribute("title", "重复发票！与以下文件重复：\n• 上月/old1.pdf");
  });

  it("leaves no duplicate tooltip behind on a row that a sort fills with another invoice", async () => {
    const res = numbered(["N1", "N2"]);
    const earlier = record("old", numbered(["N1"], "old"), { sourceName: "上月" });
    const props = { folders: res.folders, duplicateResult: findDuplicates(res, "本月", [earlier], "current") };
    const { rerender } = renderWithDemo(listView(props));
    await userEvent.hover(within(bodyRows()[0]).getByText("重复"));
    rerender(listView({ ...props, sortConfig: { field: "file_name", direction: "desc" } }));
    const [first, second] = bodyRows();
    expect(within(first).getByText("正常")).not.toHaveAttribute("title");
    expect(within(second).getByText("重复")).toBeInTheDocument();
  });

  it("keeps the actions column pinned to the right with opaque cells", () => {
    renderWithDemo(listView());
    const header = screen.getByRole("columnheader", { name: "操作" });
    expect(header).toHaveStyle({ position: "sticky", right: "0px", zIndex: "1", width: "80px" });
    expect(header).toHaveClass("bg-gray-50");
    expect(screen.getByRole("columnheader", { name: "序号" })).toHaveStyle({ position: "relative", width: "65px" });
    const [, , foot] = screen.getAllByRole("rowgroup");
    const lastTotal = within(foot).getAllByRole("cell").at(-1)!;
    expect(lastTotal).toHaveStyle({ position: "sticky" });
    expect(lastTotal).toHaveClass("bg-blue-50");
  });

  it("shows the buyer check per row: 不匹配 with its tooltip, 匹配 for rows without buyer data", () => {
    const buyerMismatchResult = mismatchOf("/一月/b.pdf");
    renderWithDemo(listView({ buyerMismatchResult }));
    const [a, b] = bodyRows();
    expect(within(a).getByText("匹配")).toBeInTheDocument();
    expect(within(b).getByText("不匹配")).toHaveAttribute("title", "购买方不匹配\n名称: 甲公司\n税号: 911100");
  });

  it("blurs numbers, buyer names and tax ids in demo mode but not file names and amounts", () => {
    const buyerMismatchResult = mismatchOf("/一月/b.pdf");
    renderWithDemo(listView({ buyerMismatchResult }), { isDemoMode: true });
    for (const text of ["002", "甲公司", "911100"]) {
      const element = screen.getByText(text);
      expect(element).toHaveAttribute("data-sensitive", "hidden");
      expect(element).not.toHaveAttribute("title");
    }
    expect(screen.getByText("不匹配")).toHaveAttribute("title", "购买方不匹配");
    expect(screen.getByText("b.pdf")).toHaveAttribute("title", "b.pdf");
    expect(screen.getByText("¥20.00")).not.toHaveAttribute("data-sensitive");
  });

  it.each([false, true])("gives each 待核对 badge its invoice's reason as tooltip (demo mode %s)", async (isDemoMode) => {
    const unread = invoice({ file_name: "x.pdf", file_path: "/x.pdf", amount: null, error: "PDF打开失败: 格式错误 (建议手动处理)", needs_review: true });
    const noAmount = invoice({ file_name: "y.pdf", file_path: "/y.pdf", amount: null, error: "未能识别金额", needs_review: true });
    const bare = invoice({ file_name: "z.pdf", file_path: "/z.pdf", amount: null });
    const props = { folders: [folder("核对", [unread, noAmount, bare, invoice({ file_name: "w.pdf", amount: 5 })])] };
    const { rerender } = renderWithDemo(listView(props), { isDemoMode });
    const badgeOf = (name: string) => within(screen.getByText(name).closest("tr")!).getByText("待核对");
    await userEvent.hover(badgeOf("x.pdf"));
    expect(badgeOf("x.pdf")).toHaveAttribute("title", "PDF打开失败: 格式错误 (建议手动处理)");
    expect(badgeOf("y.pdf")).toHaveAttribute("title", "未能识别金额");
    // A missing amount with no reason recorded keeps its badge, without a tooltip.
    expect(badgeOf("z.pdf")).not.toHaveAttribute("title");

    // Rows are reused across a sort: each reason moves with its invoice, and the row
    // that now shows an amount keeps none.
    rerender(listView({ ...props, sortConfig: { field: "file_name", direction: "desc" } }));
    expect(fileNames()).toEqual(["z.pdf", "y.pdf", "x.pdf", "w.pdf"]);
    expect(badgeOf("z.pdf")).not.toHaveAttribute("title");
    expect(badgeOf("x.pdf")).toHaveAttribute("title", "PDF打开失败: 格式错误 (建议手动处理)");
    expect(within(screen.getByText("w.pdf").closest("tr")!).getByText("¥5.00")).not.toHaveAttribute("title");
  });

  it.each<SourceType>(["zip", "rar"])("disables every 打开 of a %s record", (sourceType) => {
    renderWithDemo(listView({ sourceType }));
    const buttons = screen.getAllByRole("button", { name: "打开" });
    expect(buttons).toHaveLength(3);
    for (const button of buttons) expect(button).toBeDisabled();
  });

  it.each([
    [200, 200],
    [1000, 39],
  ])("of %i invoices draws %i rows, spacers standing in for the rest", (count, drawn) => {
    const many = [folder("多", Array.from({ length: count }, (_, i) => invoice({ file_name: `${String(i).padStart(4, "0")}.pdf` })))];
    const { container } = renderWithDemo(listView({ folders: many }));
    expect(bodyRows()).toHaveLength(drawn);
    expect(fileNames()[0]).toBe("0000.pdf");
    const spacers = [...container.querySelectorAll<HTMLElement>("tbody tr[data-spacer]")];
    // The undrawn rows keep their place: the table is as tall as with every row.
    expect(spacers.reduce((sum, row) => sum + parseFloat(row.style.height), 0)).toBe((count - drawn) * 41);
    const [, , foot] = screen.getAllByRole("rowgroup");
    expect(within(foot).getAllByRole("cell")[0]).toHaveTextContent(`总计 (${count} 项)`);
  });

  it("draws the rows that the nearest scrolling pane shows, following its scroll", () => {
    const many = [folder("多", Array.from({ length: 1000 }, (_, i) => invoice({ file_name: `${String(i).padStart(4, "0")}.pdf` })))];
    const { container } = renderWithDemo(
      <div data-scroll-pane="" data-testid="outer">
        <div data-scroll-pane="" data-testid="rows">
          {listView({ folders: many })}
        </div>
      </div>,
    );
    const pane = screen.getByTestId("rows");
    const body = container.querySelector("tbody")!;
    // The pane is 410 px high; its content has moved up by `scrolled` px.
    let scrolled = 0;
    Object.defineProperty(pane, "clientHeight", { value: 410 });
    pane.getBoundingClientRect = () => DOMRect.fromRect({ x: 0, y: 100, width: 800, height: 410 });
    body.getBoundingClientRect = () => DOMRect.fromRect({ x: 0, y: 140 - scrolled, width: 800, height: 41_000 });

    scrolled = 41 * 500;
    fireEvent.scroll(screen.getByTestId("outer"));
    expect(fileNames()[0]).toBe("0000.pdf");
    fireEvent.scroll(pane);
    // The pane's top lies 499 rows and a bit into the body: 20 rows are drawn on either
    // side of the 11 that meet the pane.
    expect(fileNames()[0]).toBe("0479.pdf");
    expect(fileNames().at(-1)).toBe("0529.pdf");

    scrolled = 41 * 1000 - 300;
    fireEvent.scroll(pane);
    expect(fileNames().at(-1)).toBe("0999.pdf");
  });

  it("shows 暂无发票数据 in place of the table for a record without invoices", () => {
    renderWithDemo(listView({ folders: [folder("空", [])] }));
    expect(screen.getByText("暂无发票数据")).toBeInTheDocument();
    expect(screen.queryByRole("table")).not.toBeInTheDocument();
  });
});
