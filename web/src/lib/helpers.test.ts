import { afterEach, describe, expect, it, vi } from "vitest";
import { baseName, formatCurrency, formatDateTime } from "./format";
import { generateId } from "./ids";
import { logger } from "./logger";

describe("generateId", () => {
  it("is the time in milliseconds, a dash and up to nine base-36 characters", () => {
    vi.spyOn(Date, "now").mockReturnValue(1765700000123);
    for (const random of [0.123456789, 0.5, 0, 0.999999999999]) {
      vi.spyOn(Math, "random").mockReturnValue(random);
      expect(generateId()).toMatch(/^1765700000123-[0-9a-z]{0,9}$/);
    }
    vi.spyOn(Math, "random").mockReturnValue(0.5);
    expect(generateId()).toBe("1765700000123-i");
  });

  it("gives different ids to records made in the same millisecond", () => {
    vi.spyOn(Date, "now").mockReturnValue(1765700000123);
    const ids = new Set(Array.from({ length: 200 }, generateId));
    expect(ids.size).toBe(200);
  });
});

describe("baseName", () => {
  it.each([
    ["C:\\发票\\2024\\一月", "一月"],
    ["/home/u/发票/a.pdf", "a.pdf"],
    ["D:\\mixed/parts\\last", "last"],
    ["/home/u/发票/", "/home/u/发票/"],
    ["C:\\发票\\", "C:\\发票\\"],
    ["no-separator", "no-separator"],
    ["3 个文件", "3 个文件"],
  ])("%s -> %s", (path, name) => {
    expect(baseName(path)).toBe(name);
  });
});

describe("formatCurrency", () => {
  it.each([
    [0, "¥0.00"],
    [-3, "-¥3.00"],
    [1_000_000, "¥1,000,000.00"],
    [1234.565, "¥1,234.57"],
    [0.005, "¥0.01"],
  ])("%d -> %s", (amount, text) => {
    expect(formatCurrency(amount)).toBe(text);
  });
});

describe("formatDateTime", () => {
  it("writes year/month/day hour:minute with two digits and the 24-hour clock", () => {
    expect(formatDateTime(new Date(2026, 2, 5, 0, 7, 59).getTime())).toBe("2026/03/05 00:07");
    expect(formatDateTime(new Date(2026, 11, 31, 23, 59).getTime())).toBe("2026/12/31 23:59");
    expect(formatDateTime(new Date(2026, 0, 1, 12, 0).getTime())).toBe("2026/01/01 12:00");
  });
});

describe("logger", () => {
  afterEach(() => vi.restoreAllMocks());

  it("writes warnings and errors with their marks and drops debug and info", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
    const info = vi.spyOn(console, "info").mockImplementation(() => undefined);
    logger.debug("d");
    logger.info("i");
    logger.warn("w", 1);
    logger.error("e", { a: 1 });
    expect(warn).toHaveBeenCalledWith("[WARN]", "w", 1);
    expect(error).toHaveBeenCalledWith("[ERROR]", "e", { a: 1 });
    expect(log).not.toHaveBeenCalled();
    expect(info).not.toHaveBeenCalled();
  });
});
