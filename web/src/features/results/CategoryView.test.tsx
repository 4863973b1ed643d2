import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { findDuplicates } from "../../lib/checks";
import type { BuyerMismatchResult, FolderResult } from "../../lib/types";
import { folder, invoice, result } from "../../test/builders";
import { renderWithDemo } from "../../test/render";
import { CategoryView, type CategoryViewProps } from "./CategoryView";

vi.mock("../../lib/shell");

const folders: FolderResult[] = [
  folder("一月", [
    invoice({ file_name: "lunch.pdf", file_path: "/一月/lunch.pdf", category: "餐饮", amount: 30, invoice_number: "A1" }),
    invoice({ file_name: "pens.pdf", file_path: "/一月/pens.pdf", category: "办公用品", amount: 80, buyer_name: "甲公司", buyer_tax_id: "X" }),
    invoice({ file_name: "misc.pdf", file_path: "/一月/misc.pdf", category: null, amount: null }),
  ]),
  folder("二月", [
    invoice({ file_name: "dinner.pdf", file_path: "/二月/dinner.pdf", category: "餐饮", amount: 70.25, invoice_number: "A1" }),
  ]),
];

function categoryView(props: Partial<CategoryViewProps> = {}) {
  return <CategoryView folders={folders} duplicateResult={null} sourceType="folder" buyerMismatchResult={null} {...props} />;
}

function heads() {
  return screen.getAllByRole("button").filter((b) => b.hasAttribute("aria-expanded"));
}

describe("CategoryView", () => {
  it("shows the groups collapsed, largest total first, with the total bar", () => {
    renderWithDemo(categoryView());
    expect(heads().map((h) => h.textContent)).toEqual(["▶餐饮(2 张)¥100.25", "▶办公用品(1 张)¥80.00", "▶其他(1 张)¥0.00"]);
    expect(heads().every((h) => h.getAttribute("aria-expanded") === "false")).toBe(true);
    expect(screen.queryByRole("table")).not.toBeInTheDocument();
    expect(screen.getByText("(4 张发票，3 个分类)").parentElement).toHaveTextContent("总计 (4 张发票，3 个分类)");
    expect(screen.getByText("¥180.25")).toBeInTheDocument();
  });

  it("opens one group on its head and lists its rows in folder order", async () => {
    renderWithDemo(categoryView());
    await userEvent.click(screen.getByRole("button", { name: /餐饮/ }));
    const table = screen.getByRole("table", { name: "餐饮" });
    expect(within(table).getAllByRole("columnheader").map((th) => th.textContent)).toEqual([
      "序号",
      "文件名",
      "金额",
      "状态",
      "发票号码",
      "购买方",
      "操作",
    ]);
    const rows = within(table).getAllByRole("row").slice(1);
    expect(rows.map((r) => within(r).getAllByRole("cell").map((td) => td.textContent))).toEqual([
      ["1", "lunch.pdf", "¥30.00", "正常", "A1", "-", "打开"],
      ["2", "dinner.pdf", "¥70.25", "正常", "A1", "-", "打开"],
    ]);
    expect(screen.getByRole("button", { name: /餐饮/ })).toHaveAttribute("aria-expanded", "true");
    expect(screen.getByRole("button", { name: "全部展开" })).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: /餐饮/ }));
    expect(screen.queryByRole("table")).not.toBeInTheDocument();
  });

  it("expands and collapses all groups", async () => {
    renderWithDemo(categoryView());
    await userEvent.click(screen.getByRole("button", { name: "全部展开" }));
    expect(screen.getAllByRole("table")).toHaveLength(3);
    await userEvent.click(screen.getByRole("button", { name: "全部折叠" }));
    expect(screen.queryByRole("table")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "全部展开" })).toBeInTheDocument();
  });

  it("keeps the open categories by name when another record is shown", async () => {
    const { rerender } = renderWithDemo(categoryView());
    await userEvent.click(screen.getByRole("button", { name: "全部展开" }));

    // Another record with a category that was never opened: the button offers expanding again.
    const other = [folder("三月", [invoice({ file_name: "taxi.pdf", category: "运输服务" }), invoice({ file_name: "tea.pdf", category: "餐饮" })])];
    rerender(categoryView({ folders: other }));
    expect(screen.getByRole("button", { name: "全部展开" })).toBeInTheDocument();
    expect(screen.getByRole("table", { name: "餐饮" })).toBeInTheDocument();
    expect(screen.queryByRole("table", { name: "运输服务" })).not.toBeInTheDocument();

    // A record whose categories all happen to be open.
    rerender(categoryView({ folders: [folder("四月", [invoice({ category: "办公用品" })])] }));
    expect(screen.getByRole("button", { name: "全部折叠" })).toBeInTheDocument();
  });

  it("shows the status of each row: duplicates red, mismatches, 正常 for rows without buyer data", async () => {
    const duplicateResult = findDuplicates(result(folders), "本月", []);
    const buyerMismatchResult: BuyerMismatchResult = {
      mismatches: [{ filePath: "/一月/pens.pdf", fileName: "pens.pdf", invoiceBuyerName: "甲公司", invoiceBuyerTaxId: "X", sourceName: "本月" }],
      count: 1,
    };
    renderWithDemo(categoryView({ duplicateResult, buyerMismatchResult }));
    await userEvent.click(screen.getByRole("button", { name: "全部展开" }));

    const food = within(screen.getByRole("table", { name: "餐饮" })).getAllByRole("row").slice(1);
    expect(food.every((r) => r.hasAttribute("data-duplicate"))).toBe(true);
    const badge = within(food[0]).getByText("重复");
    await userEvent.hover(badge);
    expect(badge).toHaveAttribute("title", "重复发票！与以下文件重复：\n• 本月/dinner.pdf");

    const office = within(screen.getByRole("table", { name: "办公用品" })).getAllByRole("row")[1];
    expect(within(office).getByText("不匹配")).toHaveAttribute("title", "购买方不匹配\n名称: 甲公司\n税号: X");
    expect(office).not.toHaveAttribute("data-duplicate");

    const misc = within(screen.getByRole("table", { name: "其他" })).getAllByRole("row")[1];
    expect(within(misc).getByText("正常")).toBeInTheDocument();
    expect(within(misc).getByText("待核对")).toBeInTheDocument();
  });

  it.each([false, true])("gives each 待核对 badge its invoice's reason as tooltip (demo mode %s)", async (isDemoMode) => {
    const reason = "无法加载 PDFium 库: libpdfium.so: cannot open shared object file (建议手动处理)";
    const review = [
      folder("三月", [
        invoice({ file_name: "x.pdf", file_path: "/x.pdf", category: null, amount: null, error: reason, needs_review: true }),
        invoice({ file_name: "y.pdf", file_path: "/y.pdf", category: null, amount: null }),
        invoice({ file_name: "w.pdf", file_path: "/w.pdf", category: null, amount: 5 }),
      ]),
    ];
    renderWithDemo(categoryView({ folders: review }), { isDemoMode });
    await userEvent.click(screen.getByRole("button", { name: /其他/ }));
    const [, x, y] = within(screen.getByRole("table", { name: "其他" })).getAllByRole("row");
    const badge = within(x).getByText("待核对");
    await userEvent.hover(badge);
    expect(badge).toHaveAttribute("title", reason);
    // A missing amount with no reason recorded keeps its badge, without a tooltip.
    expect(within(y).getByText("待核对")).not.toHaveAttribute("title");
  });

  it("blurs invoice numbers and buyer names in demo mode", async () => {
    renderWithDemo(categoryView(), { isDemoMode: true });
    await userEvent.click(screen.getByRole("button", { name: "全部展开" }));
    expect(screen.getByText("甲公司")).toHaveAttribute("data-sensitive", "hidden");
    expect(screen.getAllByText("A1")[0]).toHaveAttribute("data-sensitive", "hidden");
    expect(screen.getByText("pens.pdf")).not.toHaveAttribute("data-sensitive");
  });

  it("shows 暂无发票数据 for a record without invoices", () => {
    renderWithDemo(categoryView({ folders: [] }));
    expect(screen.getByText("暂无发票数据")).toBeInTheDocument();
    expect(screen.queryByRole("button")).not.toBeInTheDocument();
  });
});
