import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { LAYER } from "../../lib/layers";
import { DropOverlay } from "./DropOverlay";
import { LandingPanel } from "./LandingPanel";
import { NewAnalysisDialog } from "./NewAnalysisDialog";
import { ProgressCard } from "./ProgressCard";

function dialogProps(isBusy = false) {
  return { isOpen: true, isBusy, onSelectFolder: vi.fn(), onSelectFiles: vi.fn(), onClose: vi.fn() };
}

describe("NewAnalysisDialog", () => {
  it("offers the two pickers and closes by 取消 or a click outside its card", async () => {
    const user = userEvent.setup();
    const props = dialogProps();
    render(<NewAnalysisDialog {...props} />);
    const dialog = screen.getByRole("dialog", { name: "新建分析" });
    expect(within(dialog).getByText("选择要分析的发票来源")).toBeInTheDocument();
    expect(within(dialog).getByText("或直接拖拽文件或文件夹到主界面")).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "选择文件夹" }));
    expect(props.onSelectFolder).toHaveBeenCalledExactlyOnceWith();
    await user.click(screen.getByRole("button", { name: "选择文件" }));
    expect(props.onSelectFiles).toHaveBeenCalledExactlyOnceWith();

    await user.click(screen.getByText("选择要分析的发票来源"));
    expect(props.onClose).not.toHaveBeenCalled();
    await user.click(dialog);
    expect(props.onClose).toHaveBeenCalledTimes(1);
    await user.click(screen.getByRole("button", { name: "取消" }));
    expect(props.onClose).toHaveBeenCalledTimes(2);
  });

  it("disables both pickers while busy; 取消 still works", async () => {
    const user = userEvent.setup();
    const props = dialogProps(true);
    render(<NewAnalysisDialog {...props} />);
    expect(screen.getByRole("button", { name: "选择文件夹" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "选择文件" })).toBeDisabled();
    await user.click(screen.getByRole("button", { name: "取消" }));
    expect(props.onClose).toHaveBeenCalled();
  });

  it("shows nothing while closed", () => {
    render(<NewAnalysisDialog {...dialogProps()} isOpen={false} />);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });
});

describe("LandingPanel", () => {
  it("offers the pickers and what can be analysed", async () => {
    const user = userEvent.setup();
    const onSelectFolder = vi.fn();
    const onSelectFiles = vi.fn();
    render(<LandingPanel onSelectFolder={onSelectFolder} onSelectFiles={onSelectFiles} isDragging={false} />);
    expect(screen.getByRole("heading", { name: "开始分析发票" })).toBeInTheDocument();
    expect(screen.getByText("拖拽文件到此处，或点击下方按钮选择")).toBeInTheDocument();
    for (const line of ["支持格式：PDF 发票（可多选）", "支持 ZIP / RAR 压缩包", "文件夹会递归扫描子目录"]) {
      expect(screen.getByText(line)).toBeInTheDocument();
    }
    await user.click(screen.getByRole("button", { name: "选择文件夹" }));
    await user.click(screen.getByRole("button", { name: "选择文件" }));
    expect(onSelectFolder).toHaveBeenCalledExactlyOnceWith();
    expect(onSelectFiles).toHaveBeenCalledExactlyOnceWith();
  });

  it("while dragging invites the drop and hides its buttons", () => {
    render(<LandingPanel onSelectFolder={vi.fn()} onSelectFiles={vi.fn()} isDragging />);
    expect(screen.getByRole("heading", { name: "松开以开始分析" })).toBeInTheDocument();
    expect(screen.getByText("支持 PDF 文件、文件夹、ZIP/RAR 压缩包")).toBeInTheDocument();
    expect(screen.queryByRole("button")).not.toBeInTheDocument();
  });
});

describe("ProgressCard", () => {
  it.each([
    [{ current: 3, total: 8, percentage: 37.5 }, "38%"],
    [{ current: 1, total: 3, percentage: 100 / 3 }, "33%"],
    [{ current: 1, total: 200, percentage: 0.5 }, "1%"],
    [{ current: 7, total: 7, percentage: 100 }, "100%"],
  ])("shows %o as %s with the bar at the exact share", (p, shown) => {
    render(<ProgressCard progress={{ ...p, current_file: "发票-001.pdf" }} />);
    expect(screen.getByText(`处理进度: ${p.current}/${p.total}`)).toBeInTheDocument();
    expect(screen.getByText(shown)).toBeInTheDocument();
    const bar = screen.getByRole("progressbar", { name: "处理进度" });
    expect(bar.firstElementChild).toHaveStyle({ width: `${p.percentage}%` });
    expect(screen.getByText("正在处理: 发票-001.pdf")).toHaveClass("truncate");
  });
});

describe("DropOverlay", () => {
  it("lays its hint over the content only while dragging", () => {
    const { rerender } = render(
      <DropOverlay isDragging={false}>
        <p>页面内容</p>
      </DropOverlay>,
    );
    expect(screen.getByText("页面内容")).toBeInTheDocument();
    expect(screen.queryByText("松开以开始分析")).not.toBeInTheDocument();

    rerender(
      <DropOverlay isDragging>
        <p>页面内容</p>
      </DropOverlay>,
    );
    expect(screen.getByText("页面内容")).toBeInTheDocument();
    expect(screen.getByRole("status")).toHaveTextContent("松开以开始分析");
    expect(screen.getByText("支持文件夹或 ZIP/RAR 压缩包")).toBeInTheDocument();
  });

  it("lies above the new-analysis dialog and below the other dialogs", () => {
    render(
      <DropOverlay isDragging>
        <NewAnalysisDialog {...dialogProps()} />
      </DropOverlay>,
    );
    const z = (cls: string) => Number(/z-\[?(\d+)/.exec(cls)![1]);
    const overlay = screen.getByRole("status");
    const dialog = screen.getByRole("dialog", { name: "新建分析" });
    const zOf = (el: Element) => z([...el.classList].find((c) => c.startsWith("z-"))!);
    expect(zOf(overlay)).toBeGreaterThan(zOf(dialog));
    expect(zOf(overlay)).toBeLessThan(z(LAYER.middle));
  });
});
