import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { formatDateTime } from "../../lib/format";
import { buyer, folder, invoice, result } from "../../test/builders";
import { renderWithDemo } from "../../test/render";
import { ResultSummary, type ResultSummaryProps } from "./ResultSummary";
import { SkippedFilesPanel } from "./SkippedFilesPanel";

const eight = result([
  folder("一月", [
    invoice({ file_name: "a.pdf", amount: 1234.5 }),
    ...Array.from({ length: 7 }, (_, i) => invoice({ file_name: `n${i}.pdf`, amount: null })),
  ]),
]);

function summary(props: Partial<ResultSummaryProps> = {}) {
  return (
    <ResultSummary
      result={eight}
      duplicateCount={0}
      buyerMismatchCount={0}
      sourceName="2024年发票"
      sourceType="zip"
      timestamp={1765700000000}
      selectedBuyers={[]}
      {...props}
    />
  );
}

function figure(caption: string) {
  return screen.getByText(caption).previousElementSibling;
}

describe("ResultSummary", () => {
  it("shows the source and the five figures", () => {
    renderWithDemo(summary({ duplicateCount: 2, buyerMismatchCount: 3 }));
    expect(screen.getByRole("heading", { name: "2024年发票" })).toBeInTheDocument();
    expect(screen.getByText("ZIP")).toBeInTheDocument();
    expect(screen.getByText(formatDateTime(1765700000000))).toBeInTheDocument();
    expect(screen.getByText("📦")).toBeInTheDocument();
    expect(figure("金额总计")).toHaveTextContent("¥1,234.50");
    expect(figure("发票数量")).toHaveTextContent("8");
    expect(figure("识别率 (1/8)")).toHaveTextContent("13%");
    expect(figure("重复(张)")).toHaveTextContent("2");
    expect(figure("重复(张)")).toHaveClass("text-red-600");
    expect(figure("购买方不匹配")).toHaveTextContent("3");
    expect(screen.getByText("7 个发票需要人工核对")).toBeInTheDocument();
  });

  it("shows zero figures in grey for a result without invoices, and no review line", () => {
    renderWithDemo(summary({ result: result([]) }));
    expect(figure("金额总计")).toHaveTextContent("¥0.00");
    expect(figure("识别率 (0/0)")).toHaveTextContent("0%");
    expect(figure("重复(张)")).toHaveClass("text-gray-300");
    expect(figure("购买方不匹配")).toHaveClass("text-gray-300");
    expect(screen.queryByText(/需要人工核对/)).not.toBeInTheDocument();
    expect(screen.queryByText("匹配购买方：")).not.toBeInTheDocument();
  });

  it("names the checked buyers in order, blurred in demo mode while the source name stays readable", () => {
    const buyers = [buyer("1", "乙公司", "X1"), buyer("2", "甲公司", "X2")];
    const { unmount } = renderWithDemo(summary({ selectedBuyers: buyers }));
    const line = screen.getByText("匹配购买方：").parentElement!;
    expect(line).toHaveTextContent("🏢匹配购买方：乙公司、甲公司");
    unmount();

    renderWithDemo(summary({ selectedBuyers: buyers }), { isDemoMode: true });
    expect(screen.getByText("乙公司")).toHaveAttribute("data-sensitive", "hidden");
    expect(screen.getByRole("heading", { name: "2024年发票" })).not.toHaveAttribute("data-sensitive");
  });
});

describe("SkippedFilesPanel", () => {
  const skipped = [
    { file_name: "说明.txt", file_path: "/发票/说明.txt", extension: ".txt" },
    { file_name: "README", file_path: "/发票/README", extension: "" },
  ];

  it("renders nothing when no file was skipped", () => {
    const { container } = renderWithDemo(<SkippedFilesPanel skippedFiles={[]} totalSkipped={0} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("opens and closes the list of skipped files", async () => {
    renderWithDemo(<SkippedFilesPanel skippedFiles={skipped} totalSkipped={2} />);
    const toggle = screen.getByRole("button", { name: /有 2 个文件未被识别，已跳过/ });
    expect(toggle).toHaveAttribute("aria-expanded", "false");
    expect(toggle).toHaveTextContent("展开 ▼");
    expect(screen.queryByText("说明.txt")).not.toBeInTheDocument();

    await userEvent.click(toggle);
    expect(toggle).toHaveAttribute("aria-expanded", "true");
    expect(toggle).toHaveTextContent("收起 ▲");
    const items = screen.getAllByRole("listitem");
    expect(items.map((li) => li.textContent)).toEqual([".txt说明.txt", "无扩展名README"]);
    expect(items[0]).toHaveAttribute("title", "/发票/说明.txt");
    expect(within(items[1]).getByText("无扩展名")).toBeInTheDocument();

    await userEvent.click(toggle);
    expect(toggle).toHaveTextContent("展开 ▼");
    expect(screen.queryByRole("listitem")).not.toBeInTheDocument();
  });

  it("stays open when another record's skipped files come in", async () => {
    const { rerender } = renderWithDemo(<SkippedFilesPanel skippedFiles={skipped} totalSkipped={2} />);
    await userEvent.click(screen.getByRole("button", { name: /已跳过/ }));
    rerender(<SkippedFilesPanel skippedFiles={skipped.slice(0, 1)} totalSkipped={1} />);
    expect(screen.getByRole("button", { name: /有 1 个文件未被识别/ })).toHaveAttribute("aria-expanded", "true");
    expect(screen.getAllByRole("listitem")).toHaveLength(1);
  });
});
