import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { folder, invoice, record, result } from "../test/builders";
import { renderWithDemo } from "../test/render";
import { MainPanel, type MainPanelProps } from "./MainPanel";

vi.mock("../lib/shell");

const shown = record(
  "r1",
  result([folder("一月", [invoice({ file_name: "a.pdf" }), invoice({ file_name: "b.pdf", category: "餐饮" })])], {
    skipped_files: [{ file_name: "readme.txt", file_path: "/发票/readme.txt", extension: ".txt" }],
    total_skipped: 1,
  }),
);

function mainPanel(props: Partial<MainPanelProps> = {}) {
  return (
    <MainPanel
      selectedRecord={shown}
      duplicateResult={null}
      buyerMismatchResult={null}
      selectedRecordBuyers={[]}
      loading={false}
      progress={null}
      isProcessing={false}
      onSelectFolder={vi.fn()}
      onSelectFiles={vi.fn()}
      isDragging={false}
      {...props}
    />
  );
}

describe("MainPanel", () => {
  it("scrolls a record's rows in a pane of their own, below the summary, skipped files and tool row", async () => {
    renderWithDemo(mainPanel());
    const rows = screen.getByRole("region", { name: "发票明细" });
    expect(within(rows).getByRole("table", { name: "发票列表" })).toBeInTheDocument();
    expect(within(rows).getByText("总计")).toBeInTheDocument();
    for (const fixed of [
      screen.getByRole("region", { name: "分析结果摘要" }),
      screen.getByRole("button", { name: /个文件未被识别/ }),
      screen.getByRole("button", { name: /导出 Excel/ }),
      screen.getByRole("group", { name: "视图" }),
    ]) {
      expect(rows).not.toContainElement(fixed);
    }
    // The pane is reachable from the keyboard, to scroll it with the keys.
    expect(rows).toHaveAttribute("tabindex", "0");

    await userEvent.click(within(screen.getByRole("group", { name: "视图" })).getByRole("button", { name: "分类" }));
    expect(within(screen.getByRole("region", { name: "发票明细" })).getByRole("button", { name: "全部展开" })).toBeInTheDocument();
    expect(screen.getByRole("region", { name: "发票明细" })).not.toContainElement(screen.getByRole("group", { name: "视图" }));
  });

  it.each([
    ["the landing panel", {}],
    ["the progress display", { loading: true }],
  ])("has no row pane in %s", (_case, props) => {
    renderWithDemo(mainPanel({ selectedRecord: null, ...props }));
    expect(screen.queryByRole("region", { name: "发票明细" })).not.toBeInTheDocument();
  });
});
