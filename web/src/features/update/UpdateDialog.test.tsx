import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { UpdateDialog, type UpdateDialogProps } from "./UpdateDialog";
import type { DownloadProgress, UpdateStatus } from "./updateTypes";

function show(status: UpdateStatus, props: Partial<UpdateDialogProps> = {}) {
  const all: UpdateDialogProps = {
    isOpen: true,
    updateInfo: { version: "1.7.0", notes: "修复若干问题\n提升识别速度" },
    status,
    progress: { downloaded: 0, total: null, percent: 0 },
    errorMessage: null,
    onStartUpdate: vi.fn(),
    onSkip: vi.fn(),
    onRemindLater: vi.fn(),
    onClose: vi.fn(),
    ...props,
  };
  render(<UpdateDialog {...all} />);
  return { ...all, user: userEvent.setup() };
}

describe("UpdateDialog", () => {
  it("draws nothing while closed", () => {
    show("available", { isOpen: false });
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("offers a found release with its notes and three choices", async () => {
    const { user, onStartUpdate, onRemindLater, onSkip } = show("available");
    expect(screen.getByRole("dialog", { name: "发现新版本" })).toBeInTheDocument();
    expect(screen.getByText("v1.7.0")).toBeInTheDocument();
    expect(screen.getByText("更新内容")).toBeInTheDocument();
    expect(screen.getByText(/修复若干问题/).textContent).toBe("修复若干问题\n提升识别速度");
    expect(screen.queryByRole("button", { name: "关闭" })).not.toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "立即更新" }));
    await user.click(screen.getByRole("button", { name: "稍后提醒" }));
    await user.click(screen.getByRole("button", { name: "跳过此版本" }));
    expect(onStartUpdate).toHaveBeenCalledTimes(1);
    expect(onRemindLater).toHaveBeenCalledTimes(1);
    expect(onSkip).toHaveBeenCalledTimes(1);
  });

  it.each(["checking", "idle"] as const)("stays on the offered release while %s", async (status) => {
    const { user, onStartUpdate, onRemindLater, onSkip } = show(status);
    expect(screen.getByRole("dialog", { name: "发现新版本" })).toBeInTheDocument();
    expect(screen.getByText("v1.7.0")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "立即更新" }));
    await user.click(screen.getByRole("button", { name: "跳过此版本" }));
    await user.click(screen.getByRole("dialog"));
    expect(onStartUpdate).toHaveBeenCalledTimes(1);
    expect(onSkip).toHaveBeenCalledTimes(1);
    expect(onRemindLater).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["available", "onRemindLater"],
    ["error", "onRemindLater"],
  ] as const)("in the %s view a click outside the card calls %s", async (status, handler) => {
    const props = show(status, { errorMessage: "下载失败" });
    await props.user.click(screen.getByRole("heading", { level: 2 }));
    expect(props[handler]).not.toHaveBeenCalled();
    await props.user.click(screen.getByRole("dialog"));
    expect(props[handler]).toHaveBeenCalledTimes(1);
  });

  it.each(["downloading", "installing"] as const)("while %s offers no way out", async (status) => {
    const { user, onRemindLater, onClose, onSkip, onStartUpdate } = show(status);
    expect(screen.queryByRole("button")).not.toBeInTheDocument();
    await user.click(screen.getByRole("dialog"));
    for (const handler of [onRemindLater, onClose, onSkip, onStartUpdate]) expect(handler).not.toHaveBeenCalled();
  });

  it.each([
    ["downloading", true, "正在下载更新", "请勿关闭应用，下载完成后将自动关闭并安装更新"],
    ["downloading", false, "正在下载更新", "请勿关闭应用，下载完成后将自动安装"],
    ["installing", true, "正在安装更新", "应用即将关闭，安装完成后将自动启动新版本"],
    ["installing", false, "正在安装更新", "安装完成后应用将自动重启"],
  ] as const)("%s on Windows=%s shows its note", (status, isWindows, heading, note) => {
    show(status, { isWindows });
    expect(screen.getByRole("heading", { name: heading })).toBeInTheDocument();
    expect(screen.getByText(note)).toBeInTheDocument();
  });

  it.each<[string, DownloadProgress, string]>([
    ["with sizes", { downloaded: 524_288, total: 2_097_152, percent: 25 }, "25%(512.0 KB / 2.0 MB)"],
    ["without a size", { downloaded: 600_000, total: null, percent: 0 }, "0%"],
    ["with a size of 0", { downloaded: 600_000, total: 0, percent: 0 }, "0%"],
  ])("shows the download progress %s", (_case, progress, text) => {
    show("downloading", { progress });
    const bar = screen.getByRole("progressbar", { name: "下载进度" });
    expect(bar).toHaveAttribute("aria-valuenow", String(progress.percent));
    expect((bar.firstElementChild as HTMLElement).style.width).toBe(`${progress.percent}%`);
    expect(bar.nextElementSibling!.textContent).toBe(text);
  });

  it("shows a failure with retry and close", async () => {
    const { user, onStartUpdate, onClose } = show("error", { errorMessage: "下载失败" });
    expect(screen.getByRole("heading", { name: "更新失败" })).toBeInTheDocument();
    expect(screen.getByText("下载失败")).toHaveClass("text-red-600");
    await user.click(screen.getByRole("button", { name: "重试" }));
    expect(onStartUpdate).toHaveBeenCalledTimes(1);
    await user.click(screen.getByRole("button", { name: "关闭" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
