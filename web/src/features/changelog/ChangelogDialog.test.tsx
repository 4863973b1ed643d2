import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { StrictMode } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { invoke } from "../../lib/shell";
import type { ChangelogEntry } from "../../lib/types";
import { CATEGORY_ICONS, categoryIcon } from "./categoryIcons";
import { ChangelogDialog } from "./ChangelogDialog";

vi.mock("../../lib/shell");

const RELEASES: ChangelogEntry[] = [
  {
    version: "1.6.3",
    date: "2024-05-01",
    sections: [
      { category: "Added", items: ["支持拖拽", "支持 RAR 压缩包"] },
      { category: "Fixed", items: ["金额识别修正"] },
    ],
  },
  { version: "1.6.2", date: "2024-04-01", sections: [{ category: "added", items: ["小写分类"] }] },
];

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function mount() {
  const onClose = vi.fn();
  // Strict mode as in the page: its doubled effects must not ask twice.
  const view = render(<ChangelogDialog isOpen={false} onClose={onClose} />, { wrapper: StrictMode });
  const show = (isOpen: boolean) => view.rerender(<ChangelogDialog isOpen={isOpen} onClose={onClose} />);
  return { onClose, show };
}

const askedTimes = () => vi.mocked(invoke).mock.calls.length;

describe("ChangelogDialog", () => {
  beforeEach(() => {
    vi.mocked(invoke).mockResolvedValue(RELEASES);
  });

  it("fetches on the first opening and keeps the releases for the run", async () => {
    const pending = deferred<ChangelogEntry[]>();
    vi.mocked(invoke).mockReturnValueOnce(pending.promise);
    const { show } = mount();
    expect(invoke).not.toHaveBeenCalled();

    show(true);
    expect(screen.getByRole("dialog", { name: "更新记录" })).toBeInTheDocument();
    expect(screen.getByText("加载中...")).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledExactlyOnceWith("get_changelog");
    await act(async () => pending.resolve(RELEASES));

    const versions = screen.getAllByRole("heading", { level: 3 }).map((h) => h.textContent);
    expect(versions).toEqual(["v1.6.32024-05-01", "v1.6.22024-04-01"]);
    expect(screen.getByText("✨ Added")).toBeInTheDocument();
    expect(screen.getByText("🐛 Fixed")).toBeInTheDocument();
    expect(screen.getByText("📋 added")).toBeInTheDocument();
    expect(screen.getByText("支持 RAR 压缩包")).toBeInTheDocument();

    show(false);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    show(true);
    expect(screen.getByText("金额识别修正")).toBeInTheDocument();
    expect(askedTimes()).toBe(1);
  });

  it("asks again at the next opening after an empty answer", async () => {
    vi.mocked(invoke).mockResolvedValueOnce([]);
    const { show } = mount();
    show(true);
    expect(await screen.findByText("暂无更新记录")).toBeInTheDocument();
    show(false);
    show(true);
    expect(await screen.findByText("v1.6.3")).toBeInTheDocument();
    expect(askedTimes()).toBe(2);
  });

  it("shows the back end's text in red after a failure and asks again at the next opening", async () => {
    const missing = "CHANGELOG.md not found at /opt/quorvane/CHANGELOG.md";
    vi.mocked(invoke).mockRejectedValueOnce(missing);
    const { show } = mount();
    show(true);
    const error = await screen.findByText(missing);
    expect(error).toHaveClass("text-red-600");

    show(false);
    show(true);
    expect(screen.getByText("加载中...")).toBeInTheDocument();
    expect(screen.queryByText(missing)).not.toBeInTheDocument();
    expect(await screen.findByText("v1.6.3")).toBeInTheDocument();
    expect(askedTimes()).toBe(2);
  });

  it("keeps the answer of a fetch that ends while the dialog is closed", async () => {
    const pending = deferred<ChangelogEntry[]>();
    vi.mocked(invoke).mockReturnValueOnce(pending.promise);
    const { show } = mount();
    show(true);
    show(false);
    await act(async () => pending.resolve(RELEASES));
    show(true);
    expect(screen.getByText("v1.6.3")).toBeInTheDocument();
    expect(askedTimes()).toBe(1);
  });

  it.each([
    ["the earlier answer comes first", [0, 1]],
    ["the earlier answer comes last", [1, 0]],
  ])("asks again when reopened before a fetch ends and keeps the latest request's answer (%s)", async (_case, order) => {
    const earlier = deferred<ChangelogEntry[]>();
    const later = deferred<ChangelogEntry[]>();
    vi.mocked(invoke).mockReturnValueOnce(earlier.promise).mockReturnValueOnce(later.promise);
    const { show } = mount();
    show(true);
    show(false);
    show(true);
    expect(screen.getByText("加载中...")).toBeInTheDocument();
    expect(askedTimes()).toBe(2);

    const answers = [() => earlier.resolve([{ ...RELEASES[0], version: "0.9.0" }]), () => later.resolve(RELEASES)];
    await act(async () => answers[order[0]]());
    if (order[0] === 0) expect(screen.getByText("加载中...")).toBeInTheDocument();
    await act(async () => answers[order[1]]());
    expect(screen.getByText("v1.6.3")).toBeInTheDocument();
    expect(screen.queryByText("v0.9.0")).not.toBeInTheDocument();
    expect(screen.queryByText("加载中...")).not.toBeInTheDocument();
  });

  it("clears the error text at each reopening and shows the failure of the latest request", async () => {
    const earlier = deferred<ChangelogEntry[]>();
    const later = deferred<ChangelogEntry[]>();
    vi.mocked(invoke)
      .mockRejectedValueOnce("第一次失败")
      .mockReturnValueOnce(earlier.promise)
      .mockReturnValueOnce(later.promise);
    const { show } = mount();
    show(true);
    expect(await screen.findByText("第一次失败")).toBeInTheDocument();
    show(false);
    show(true);
    expect(screen.queryByText("第一次失败")).not.toBeInTheDocument();
    show(false);
    show(true);
    expect(askedTimes()).toBe(3);
    await act(async () => later.reject("第三次失败"));
    expect(screen.getByText("第三次失败")).toHaveClass("text-red-600");
    await act(async () => earlier.resolve(RELEASES));
    expect(screen.getByText("第三次失败")).toBeInTheDocument();
    expect(screen.queryByText("v1.6.3")).not.toBeInTheDocument();
  });

  it.each([
    ["关闭", () => screen.getByRole("button", { name: "关闭" })],
    ["a click outside the card", () => screen.getByRole("dialog")],
  ])("closes by %s", async (_case, target) => {
    const { show, onClose } = mount();
    show(true);
    await screen.findByText("v1.6.3");
    await userEvent.click(screen.getByText("支持拖拽"));
    expect(onClose).not.toHaveBeenCalled();
    await userEvent.click(target());
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("category symbols", () => {
  it.each([
    ["Added", "✨"],
    ["Changed", "🔄"],
    ["Fixed", "🐛"],
    ["Removed", "\u{1F5D1}\uFE0F"],
    ["Deprecated", "\u26A0\uFE0F"],
    ["Security", "🔒"],
    ["added", "📋"],
    ["FIXED", "📋"],
    ["优化", "📋"],
    ["constructor", "📋"],
    ["", "📋"],
  ])("%j shows %s", (category, icon) => {
    expect(categoryIcon(category)).toBe(icon);
  });

  it("maps exactly the six known names", () => {
    expect(Object.keys(CATEGORY_ICONS)).toEqual(["Added", "Changed", "Fixed", "Removed", "Deprecated", "Security"]);
  });
});
