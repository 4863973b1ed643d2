import { afterEach, describe, expect, it, vi } from "vitest";

const notices = vi.hoisted(() => ({ error: vi.fn(), success: vi.fn() }));
vi.mock("react-hot-toast", () => ({ default: notices }));

import { DEFAULT_ERROR_TEXT, ERROR_TEXT_MAP, showCommandError, toFriendlyError } from "./errors";

afterEach(() => vi.clearAllMocks());

describe("toFriendlyError", () => {
  it("keeps the six back-end texts in their fixed order", () => {
    expect(ERROR_TEXT_MAP.map(([needle]) => needle)).toEqual([
      "未找到PDF文件",
      "无效的文件夹路径",
      "无效的 ZIP 文件路径",
      "无效的 RAR 文件路径",
      "无法打开 ZIP 文件",
      "无法打开 RAR 文件",
    ]);
    expect(DEFAULT_ERROR_TEXT).toBe("操作失败，请稍后重试");
  });

  it.each([
    ["未找到PDF文件", "所选目录中没有发现 PDF 文件"],
    ["无效的文件夹路径", "文件夹路径无效，请重新选择"],
    ["无效的 ZIP 文件路径", "ZIP 文件路径无效，请重新选择"],
    ["无效的 RAR 文件路径", "RAR 文件路径无效，请重新选择"],
    ["无法打开 ZIP 文件: invalid Zip archive: Could not find EOCD", "无法打开 ZIP 文件，文件可能已损坏"],
    ["无法打开 RAR 文件: ERAR_BAD_ARCHIVE", "无法打开 RAR 文件，文件可能已损坏"],
    // Substrings anywhere in the text, also in a long English chain.
    ["batch failed: 未找到PDF文件 in /tmp/x", "所选目录中没有发现 PDF 文件"],
  ])("maps %j to its shown text", (error, shown) => {
    expect(toFriendlyError(error)).toBe(shown);
  });

  it("takes the first matching entry when a text holds several", () => {
    expect(toFriendlyError("无法打开 RAR 文件 (未找到PDF文件)")).toBe("所选目录中没有发现 PDF 文件");
    expect(toFriendlyError("无效的 ZIP 文件路径; 无法打开 ZIP 文件")).toBe("ZIP 文件路径无效，请重新选择");
  });

  it.each([
    ["仅支持 ZIP 格式", "仅支持 ZIP 格式"],
    ["路".repeat(49), "路".repeat(49)],
    ["路".repeat(50), DEFAULT_ERROR_TEXT],
    ["permission denied", DEFAULT_ERROR_TEXT],
    [" 前导空格", DEFAULT_ERROR_TEXT],
    ["", DEFAULT_ERROR_TEXT],
  ])("shows short Chinese texts unchanged and everything else as the default: %j", (error, shown) => {
    expect(toFriendlyError(error)).toBe(shown);
  });

  it("counts UTF-16 code units: a character outside the BMP counts twice", () => {
    const text = "错" + "𠀀".repeat(25); // 1 + 50 code units
    expect(toFriendlyError(text)).toBe(DEFAULT_ERROR_TEXT);
    expect(toFriendlyError("错" + "𠀀".repeat(24))).toBe("错" + "𠀀".repeat(24));
  });

  it.each([
    [new Error("无法打开 ZIP 文件: bad"), "无法打开 ZIP 文件，文件可能已损坏"],
    [new Error("仅支持 ZIP 格式"), DEFAULT_ERROR_TEXT], // its text form starts with "Error:"
    [42, DEFAULT_ERROR_TEXT],
    [null, DEFAULT_ERROR_TEXT],
    [undefined, DEFAULT_ERROR_TEXT],
    [{ message: "未找到PDF文件" }, DEFAULT_ERROR_TEXT],
  ])("reads non-text errors by their text form: %o", (error, shown) => {
    expect(toFriendlyError(error)).toBe(shown);
  });
});

describe("showCommandError", () => {
  it("shows the friendly text as an error notice", () => {
    showCommandError("无效的 RAR 文件路径");
    expect(notices.error).toHaveBeenCalledWith("RAR 文件路径无效，请重新选择");
    expect(notices.success).not.toHaveBeenCalled();
  });
});
