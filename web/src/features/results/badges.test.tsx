import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { dialog, opener } from "../../lib/shell";
import type { DuplicateEntry, SortConfig, SourceType } from "../../lib/types";
import { renderWithDemo } from "../../test/render";
import { AmountCell } from "./AmountCell";
import { BuyerMatchBadge } from "./BuyerMatchBadge";
import { CategoryBadge } from "./CategoryBadge";
import { DuplicateBadge } from "./DuplicateBadge";
import { InvoiceNumberCell } from "./InvoiceNumberCell";
import { OpenFileButton } from "./OpenFileButton";
import { SortableHeader } from "./SortableHeader";
import { StatusBadges } from "./StatusBadges";

vi.mock("../../lib/shell");

const entry = (filePath: string, fileName: string, sourceName: string): DuplicateEntry => ({
  filePath,
  fileName,
  recordId: null,
  sourceName,
});

const group = [entry("/a/1.pdf", "1.pdf", "一月"), entry("/b/1.pdf", "1.pdf", "二月"), entry("/c/x.pdf", "x.pdf", "三月")];
const MISMATCH = { mismatches: [], count: 1 };

describe("DuplicateBadge", () => {
  it("lists, on hover, every entry of the group under another path than the row's", async () => {
    renderWithDemo(<DuplicateBadge isDuplicate duplicateFiles={group} filePath="/b/1.pdf" />);
    const badge = screen.getByText("重复");
    await userEvent.hover(badge);
    expect(badge).toHaveAttribute("title", "重复发票！与以下文件重复：\n• 一月/1.pdf\n• 三月/x.pdf");
  });

  it("may hold the heading line alone when every entry has the row's path", async () => {
    const same = [entry("/a/1.pdf", "1.pdf", "一月"), entry("/a/1.pdf", "1.pdf", "一月(2)")];
    renderWithDemo(<DuplicateBadge isDuplicate duplicateFiles={same} filePath="/a/1.pdf" />);
    const badge = screen.getByText("重复");
    await userEvent.hover(badge);
    expect(badge).toHaveAttribute("title", "重复发票！与以下文件重复：");
  });

  it("keeps the duplicate tooltip in demo mode, and shows 正常 for other rows", async () => {
    renderWithDemo(
      <>
        <DuplicateBadge isDuplicate duplicateFiles={group} filePath="/a/1.pdf" />
        <DuplicateBadge isDuplicate={false} duplicateFiles={[]} />
      </>,
      { isDemoMode: true },
    );
    const badge = screen.getByText("重复");
    await userEvent.hover(badge);
    expect(badge.getAttribute("title")).toContain("• 二月/1.pdf");
    expect(screen.getByText("正常")).not.toHaveAttribute("title");
  });
});

describe("BuyerMatchBadge and StatusBadges", () => {
  it("shows -- without a buyer check and 匹配 for a checked row that is no mismatch", () => {
    renderWithDemo(
      <>
        <BuyerMatchBadge buyerMismatchResult={null} isMismatch={false} buyerName="甲公司" buyerTaxId="X" />
        <BuyerMatchBadge buyerMismatchResult={MISMATCH} isMismatch={false} buyerName={null} buyerTaxId={null} />
      </>,
    );
    expect(screen.getByText("--")).toBeInTheDocument();
    expect(screen.getByText("匹配")).toBeInTheDocument();
  });

  it.each([
    ["甲公司", "91110000ABCDEFGH12", "购买方不匹配\n名称: 甲公司\n税号: 91110000ABCDEFGH12"],
    ["甲公司", null, "购买方不匹配\n名称: 甲公司\n税号: 未识别"],
    [null, "91110000ABCDEFGH12", "购买方不匹配\n名称: 未识别\n税号: 91110000ABCDEFGH12"],
  ])("explains a mismatch of %s / %s in three lines", (name, taxId, tooltip) => {
    renderWithDemo(
      <>
        <BuyerMatchBadge buyerMismatchResult={MISMATCH} isMismatch buyerName={name} buyerTaxId={taxId} />
        <StatusBadges isDuplicate={false} isMismatch duplicateFiles={[]} buyerName={name} buyerTaxId={taxId} />
      </>,
    );
    const badges = screen.getAllByText("不匹配");
    expect(badges).toHaveLength(2);
    for (const badge of badges) expect(badge).toHaveAttribute("title", tooltip);
  });

  it("reduces both mismatch tooltips to the heading in demo mode", () => {
    renderWithDemo(
      <>
        <BuyerMatchBadge buyerMismatchResult={MISMATCH} isMismatch buyerName="甲公司" buyerTaxId="X" />
        <StatusBadges isDuplicate={false} isMismatch duplicateFiles={[]} buyerName="甲公司" buyerTaxId="X" />
      </>,
      { isDemoMode: true },
    );
    for (const badge of screen.getAllByText("不匹配")) expect(badge).toHaveAttribute("title", "购买方不匹配");
  });

  it("shows both status badges side by side, or 正常 for a row that is neither", async () => {
    const { rerender } = renderWithDemo(
      <StatusBadges isDuplicate isMismatch duplicateFiles={group} filePath="/a/1.pdf" buyerName="甲" buyerTaxId={null} />,
    );
    expect(screen.getByText("重复")).toBeInTheDocument();
    expect(screen.getByText("不匹配")).toBeInTheDocument();
    expect(screen.queryByText("正常")).not.toBeInTheDocument();
    await userEvent.hover(screen.getByText("重复"));
    expect(screen.getByText("重复")).toHaveAttribute("title", "重复发票！与以下文件重复：\n• 二月/1.pdf\n• 三月/x.pdf");

    rerender(<StatusBadges isDuplicate={false} isMismatch={false} duplicateFiles={[]} buyerName={null} buyerTaxId={null} />);
    expect(screen.getByText("正常")).toBeInTheDocument();
    expect(screen.queryByText("--")).not.toBeInTheDocument();
  });
});

describe("small cells", () => {
  it("writes amounts, zero included, and marks a missing one for checking", () => {
    renderWithDemo(
      <>
        <AmountCell amount={0} />
        <AmountCell amount={1234.5} />
        <AmountCell amount={null} />
      </>,
    );
    expect(screen.getByText("¥0.00")).toBeInTheDocument();
    expect(screen.getByText("¥1,234.50")).toBeInTheDocument();
    expect(screen.getByText("待核对")).toBeInTheDocument();
  });

  it("shows 其他 for an absent or empty category", () => {
    renderWithDemo(
      <>
        <CategoryBadge category={null} />
        <CategoryBadge category="" />
        <CategoryBadge category="餐饮" />
      </>,
    );
    expect(screen.getAllByText("其他")).toHaveLength(2);
    expect(screen.getByText("餐饮")).toBeInTheDocument();
  });

  it("shows the invoice number or -, blurred in demo mode", () => {
    const { unmount } = renderWithDemo(<InvoiceNumberCell invoice={{ invoice_number: null }} />);
    expect(screen.getByText("-")).not.toHaveAttribute("data-sensitive");
    unmount();
    renderWithDemo(<InvoiceNumberCell invoice={{ invoice_number: "24112000000012345678" }} />, { isDemoMode: true });
    expect(screen.getByText("24112000000012345678")).toHaveAttribute("data-sensitive", "hidden");
  });
});

describe("OpenFileButton", () => {
  it.each<SourceType>(["zip", "rar"])("is disabled for a %s source, whose files are gone", async (sourceType) => {
    renderWithDemo(<OpenFileButton filePath="/tmp/x/a.pdf" fileName="a.pdf" sourceType={sourceType} />);
    const button = screen.getByRole("button", { name: "打开" });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute("title", "压缩包来源，文件已删除");
    await userEvent.click(button);
    expect(opener.openPath).not.toHaveBeenCalled();
  });

  it.each<SourceType>(["folder", "files"])("opens the file of a %s source with the default program", async (sourceType) => {
    vi.mocked(opener.openPath).mockRejectedValue("没有关联的程序");
    renderWithDemo(<OpenFileButton filePath="/发票/a.pdf" fileName="a.pdf" sourceType={sourceType} />);
    const button = screen.getByRole("button", { name: "打开" });
    expect(button).toHaveAttribute("title", "使用默认程序打开");
    await userEvent.click(button);
    expect(opener.openPath).toHaveBeenCalledWith("/发票/a.pdf");
    expect(dialog.message).toHaveBeenCalledWith('无法打开文件 "a.pdf"\n\n错误信息: 没有关联的程序', {
      title: "打开失败",
      kind: "error",
    });
  });
});

describe("SortableHeader", () => {
  const asc: SortConfig = { field: "amount", direction: "asc" };

  it("shows the direction only on the current field and reports clicks with its field", async () => {
    const onSort = vi.fn();
    const { rerender } = renderWithDemo(<SortableHeader label="金额" field="amount" sortConfig={asc} onSort={onSort} align="right" />);
    expect(screen.getByText("↑")).toBeInTheDocument();
    rerender(<SortableHeader label="金额" field="amount" sortConfig={{ ...asc, direction: "desc" }} onSort={onSort} />);
    expect(screen.getByText("↓")).toBeInTheDocument();
    rerender(<SortableHeader label="文件名" field="file_name" sortConfig={asc} onSort={onSort} />);
    expect(screen.queryByText(/[↑↓]/)).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "文件名" }));
    expect(onSort).toHaveBeenCalledWith("file_name");
  });
});
