// The start document on its own: the colour-support test that swaps in the fallback
// page, and the fallback page's copy button.
import { JSDOM } from "jsdom";
import { describe, expect, it, vi } from "vitest";
import html from "../../index.html?raw";
import { RUNTIME_DOWNLOAD_URL } from "../lib/settings";

type PageWindow = JSDOM["window"] & {
  copyUrl(): void;
  CSS?: { supports(property: string, value: string): boolean };
};

// The page as the build writes it (settings filled in), its head scripts run while
// it is parsed, as in the web view.
async function openPage(supports: (property: string, value: string) => boolean): Promise<PageWindow> {
  const built = html.replace(/%RUNTIME_NAME%/g, "WebKitGTK").replace(/%RUNTIME_DOWNLOAD_URL%/g, RUNTIME_DOWNLOAD_URL);
  const dom = new JSDOM(built, {
    runScripts: "dangerously",
    beforeParse(window) {
      (window as unknown as PageWindow).CSS = { supports };
    },
  });
  await new Promise((resolve) => dom.window.addEventListener("load", resolve));
  return dom.window as PageWindow;
}

function shown(window: PageWindow, id: string): string {
  return window.document.getElementById(id)!.style.display;
}

describe("colour-support test", () => {
  it("shows the fallback page over a hidden application when oklch is not supported", async () => {
    const asked: string[] = [];
    const page = await openPage((property, value) => {
      asked.push(`${property}: ${value}`);
      return false;
    });
    expect(asked).toEqual(["color: oklch(0% 0 0)"]);
    expect(shown(page, "fallback-message")).toBe("block");
    expect(shown(page, "root")).toBe("none");
  });

  it("counts a throwing test as unsupported", async () => {
    const page = await openPage(() => {
      throw new Error("no CSS interface");
    });
    expect(shown(page, "fallback-message")).toBe("block");
  });

  it("changes nothing when oklch is supported", async () => {
    const page = await openPage(() => true);
    expect(shown(page, "fallback-message")).toBe("");
    expect(shown(page, "root")).toBe("");
    expect(page.getComputedStyle(page.document.getElementById("fallback-message")!).display).toBe("none");
  });

  it("offers the one download link in the field and the button", async () => {
    const page = await openPage(() => false);
    const field = page.document.getElementById("download-url") as HTMLInputElement;
    const link = page.document.querySelector("a.fallback-download") as HTMLAnchorElement;
    expect(field.value).toBe(RUNTIME_DOWNLOAD_URL);
    expect(field.readOnly).toBe(true);
    expect(link.getAttribute("href")).toBe(RUNTIME_DOWNLOAD_URL);
    expect(link.target).toBe("_blank");
    expect(link.textContent).toBe("立即下载更新");
    expect(page.document.body.textContent).toContain("您的系统 WebKitGTK 组件版本过低，无法正常显示应用界面。");
  });
});

describe("copyUrl", () => {
  function captureTimers(page: PageWindow) {
    const timers: Array<{ run: () => void; ms: number }> = [];
    page.setTimeout = ((run: () => void, ms: number) => {
      timers.push({ run, ms });
      return timers.length;
    }) as unknown as typeof page.setTimeout;
    return timers;
  }

  it("copies through the document's copy command and shows the note for 2 s", async () => {
    const page = await openPage(() => false);
    const timers = captureTimers(page);
    const copy = vi.fn(() => true);
    page.document.execCommand = copy;
    page.copyUrl();
    expect(copy).toHaveBeenCalledWith("copy");
    expect(shown(page, "copy-success")).toBe("inline");
    expect(timers.map((t) => t.ms)).toEqual([2000]);
    timers[0].run();
    expect(shown(page, "copy-success")).toBe("none");
  });

  it("falls back to the clipboard interface when the copy command throws", async () => {
    const page = await openPage(() => false);
    captureTimers(page);
    page.document.execCommand = () => {
      throw new Error("not allowed");
    };
    const written: string[] = [];
    Object.defineProperty(page.navigator, "clipboard", {
      value: { writeText: (text: string) => (written.push(text), Promise.resolve()) },
    });
    page.copyUrl();
    await vi.waitFor(() => expect(shown(page, "copy-success")).toBe("inline"));
    expect(written).toEqual([RUNTIME_DOWNLOAD_URL]);
  });

  it("shows nothing when neither way can copy", async () => {
    const page = await openPage(() => false);
    page.document.execCommand = () => {
      throw new Error("not allowed");
    };
    page.copyUrl();
    await Promise.resolve();
    expect(shown(page, "copy-success")).toBe("");
  });
});
