import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { StrictMode } from "react";
import { describe, expect, it, vi } from "vitest";
import { logger } from "../../lib/logger";
import { SUPPORT_CHAT_URL } from "../../lib/settings";
import { ContactServicePanel } from "./ContactServicePanel";
import { loadOnboardingState, markWelcomeSeen, saveOnboardingState } from "./onboardingStore";
import { SidebarMenu, type SidebarMenuProps } from "./SidebarMenu";
import { useWelcomeGuide } from "./useWelcomeGuide";
import { WelcomeGuide } from "./WelcomeGuide";

const KEY = "quorvane-onboarding";

describe("the onboarding store", () => {
  it.each([
    ["missing", null],
    ["empty", ""],
    ["unparsable", "{hasSeen"],
    ["of version 2", JSON.stringify({ version: 2, hasSeenWelcome: true })],
  ])("reads not seen when the store is %s", (_case, text) => {
    if (text !== null) localStorage.setItem(KEY, text);
    expect(loadOnboardingState()).toEqual({ hasSeenWelcome: false });
  });

  it("counts a version-1 object without the flag as not seen", () => {
    localStorage.setItem(KEY, JSON.stringify({ version: 1 }));
    expect(loadOnboardingState().hasSeenWelcome).toBe(false);
  });

  it("marks the guide seen as version 1", () => {
    localStorage.setItem(KEY, JSON.stringify({ version: 2, hasSeenWelcome: false }));
    markWelcomeSeen();
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ version: 1, hasSeenWelcome: true });
  });

  it("logs a failed write with its fixed text", () => {
    const failure = new DOMException("quota", "QuotaExceededError");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw failure;
    });
    const logged = vi.spyOn(logger, "error").mockImplementation(() => undefined);
    expect(saveOnboardingState({ hasSeenWelcome: true }).ok).toBe(false);
    expect(logged).toHaveBeenCalledWith("Failed to save onboarding state to localStorage", failure);
  });
});

/** The guide wired as the root wires it, with the menu entry that reopens it. */
function GuideHost() {
  const guide = useWelcomeGuide();
  return (
    <>
      <button type="button" onClick={guide.openGuide}>
        使用指南
      </button>
      <WelcomeGuide isOpen={guide.isOpen} onClose={guide.closeGuide} />
    </>
  );
}

function renderGuideHost() {
  return render(
    <StrictMode>
      <GuideHost />
    </StrictMode>,
  );
}

describe("the welcome guide", () => {
  it("opens on the first start and shows its heading and the four cards in order", () => {
    renderGuideHost();
    const guide = screen.getByRole("dialog", { name: "欢迎使用quorvane" });
    expect(within(guide).getByRole("heading", { level: 2 })).toHaveTextContent("欢迎使用quorvane");
    expect(guide).toHaveTextContent("一键批量识别，秒级金额统计");
    expect(within(guide).getAllByRole("heading", { level: 3 }).map((h) => h.textContent)).toEqual([
      "拖拽即用",
      "智能提取",
      "重复检测",
      "购买方校验",
    ]);
  });

  it.each([
    ["its button", () => userEvent.click(screen.getByRole("button", { name: "开始使用" }))],
    ["a click beside the card", () => userEvent.click(screen.getByRole("dialog", { name: "欢迎使用quorvane" }))],
  ])("closes by %s and stores that it has been seen", async (_case, close) => {
    const { unmount } = renderGuideHost();
    await close();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ version: 1, hasSeenWelcome: true });

    unmount();
    renderGuideHost();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("stays open on clicks inside its card", async () => {
    renderGuideHost();
    await userEvent.click(screen.getByText("智能提取"));
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(localStorage.getItem(KEY)).toBeNull();
  });

  it("opens again when the stored flag is of version 2, and can be reopened after being seen", async () => {
    localStorage.setItem(KEY, JSON.stringify({ version: 2, hasSeenWelcome: true }));
    const { unmount } = renderGuideHost();
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    unmount();

    localStorage.setItem(KEY, JSON.stringify({ version: 1, hasSeenWelcome: true }));
    renderGuideHost();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "使用指南" }));
    expect(screen.getByRole("dialog", { name: "欢迎使用quorvane" })).toBeInTheDocument();
  });
});

function menuProps(): SidebarMenuProps {
  return {
    onOpenBuyerSettings: vi.fn(),
    onOpenGuide: vi.fn(),
    onOpenContactService: vi.fn(),
    onOpenChangelog: vi.fn(),
    onCheckUpdate: vi.fn(),
  };
}

describe("the sidebar menu", () => {
  it("opens and closes with the gear and lists its five entries in order", async () => {
    render(<SidebarMenu {...menuProps()} />);
    const gear = screen.getByRole("button", { name: "菜单" });
    expect(gear).toHaveAttribute("title", "菜单");
    await userEvent.click(gear);
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual([
      "🏢购买方设置",
      "❓使用指南",
      "💬联系客服",
      "📝更新记录",
      "🔄检查更新",
    ]);
    await userEvent.click(gear);
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });

  it.each([
    ["购买方设置", "onOpenBuyerSettings"],
    ["使用指南", "onOpenGuide"],
    ["联系客服", "onOpenContactService"],
    ["更新记录", "onOpenChangelog"],
    ["检查更新", "onCheckUpdate"],
  ] as const)("closes the list before running %s", async (label, action) => {
    const props = menuProps();
    let menuShownDuringAction: boolean | null = null;
    vi.mocked(props[action]).mockImplementation(() => {
      menuShownDuringAction = screen.queryByRole("menu") !== null;
    });
    render(<SidebarMenu {...props} />);
    await userEvent.click(screen.getByRole("button", { name: "菜单" }));
    await userEvent.click(screen.getByRole("menuitem", { name: new RegExp(label) }));
    expect(props[action]).toHaveBeenCalledTimes(1);
    expect(menuShownDuringAction).toBe(false);
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    for (const [name, fn] of Object.entries(props)) if (name !== action) expect(fn).not.toHaveBeenCalled();
  });

  it("closes on a press outside, and the click still reaches what was pressed", async () => {
    const elsewhere = vi.fn();
    render(
      <>
        <button type="button" onClick={elsewhere}>
          一月
        </button>
        <SidebarMenu {...menuProps()} />
      </>,
    );
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "菜单" }));
    await user.pointer({ keys: "[MouseLeft>]", target: screen.getByRole("button", { name: "一月" }) });
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(elsewhere).not.toHaveBeenCalled();
    await user.pointer({ keys: "[/MouseLeft]", target: screen.getByRole("button", { name: "一月" }) });
    expect(elsewhere).toHaveBeenCalledTimes(1);
  });

  it("listens for presses outside only while open", async () => {
    const adds = vi.spyOn(document, "addEventListener");
    const removes = vi.spyOn(document, "removeEventListener");
    render(<SidebarMenu {...menuProps()} />);
    const pressListeners = (spy: typeof adds) => spy.mock.calls.filter(([type]) => type === "mousedown").length;
    expect(pressListeners(adds)).toBe(0);
    await userEvent.click(screen.getByRole("button", { name: "菜单" }));
    expect(pressListeners(adds)).toBe(1);
    await userEvent.click(screen.getByRole("button", { name: "菜单" }));
    expect(pressListeners(removes)).toBe(1);
  });
});

describe("the contact panel", () => {
  it("shows a 180 px QR code of the support chat without margin, and its captions", () => {
    render(<ContactServicePanel />);
    const code = screen.getByRole("img", { name: "客服二维码" });
    expect(code).toHaveAttribute("width", "180");
    expect(code).toHaveAttribute("height", "180");
    expect(code.querySelectorAll("path")[0]).toHaveAttribute("fill", "#FFFFFF");
    expect(code.querySelectorAll("path")[1]).toHaveAttribute("fill", "#000000");
    // Without a quiet zone the top-left finder pattern starts in the very corner.
    expect(code.querySelectorAll("path")[1].getAttribute("d")).toMatch(/^M0 0h7v1H0z/);
    expect(screen.getByText("使用微信扫一扫")).toBeInTheDocument();
    expect(screen.getByText("工作日 9:00-18:00 在线服务")).toBeInTheDocument();
    expect(SUPPORT_CHAT_URL).toContain("isFloat=false");
  });
});
