import { describe, expect, it, vi } from "vitest";
import { logger } from "../../lib/logger";
import { numbered, record } from "../../test/builders";
import { loadHistory, saveHistory } from "./historyStore";
import { historySaveFailureNotice } from "./saveFailureNotice";

const KEY = "quorvane-history";

describe("the history store", () => {
  it.each([
    ["missing", null],
    ["empty", ""],
    ["unparsable", "{records:"],
    ["of another version", JSON.stringify({ version: 2, records: [record("a", numbered(["1"]))] })],
    ["holding records that are not a list", JSON.stringify({ version: 1, records: { a: 1 } })],
  ])("reads an empty history when the store is %s", (_case, text) => {
    if (text !== null) localStorage.setItem(KEY, text);
    expect(loadHistory()).toEqual([]);
  });

  it("writes version 1 with every record's fields in their fixed order and reads them back", () => {
    const plain = record("a", numbered(["1"]));
    const full = { remark: "报销", selectedBuyerIds: ["b1"], ...record("b", numbered(["2"])) };
    expect(saveHistory([full, plain])).toEqual({ ok: true });

    const text = localStorage.getItem(KEY)!;
    const stored = JSON.parse(text);
    expect(Object.keys(stored)).toEqual(["version", "records"]);
    expect(stored.version).toBe(1);
    expect(Object.keys(stored.records[0])).toEqual([
      "id",
      "timestamp",
      "sourceType",
      "sourcePath",
      "sourceName",
      "result",
      "selectedBuyerIds",
      "remark",
    ]);
    expect(Object.keys(stored.records[1])).toEqual(["id", "timestamp", "sourceType", "sourcePath", "sourceName", "result"]);
    expect(loadHistory()).toEqual([full, plain]);
  });

  it("logs a failed write with its fixed text and hands the failure back", () => {
    const full = new DOMException("quota", "QuotaExceededError");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw full;
    });
    const logged = vi.spyOn(logger, "error").mockImplementation(() => undefined);
    expect(saveHistory([record("a", numbered(["1"]))])).toEqual({ ok: false, error: full });
    expect(logged).toHaveBeenCalledWith("Failed to save history to localStorage", full);
  });
});

describe("the notice of a failed history save", () => {
  const FULL = "历史记录保存失败（存储空间已满），重启后本次更改将丢失。可删除较早的记录以腾出空间";

  it.each([
    ["a full storage", new DOMException("The quota has been exceeded.", "QuotaExceededError"), FULL],
    ["a full storage by its old code", new DOMException("full", "NS_ERROR_DOM_QUOTA_REACHED"), FULL],
    [
      "another storage error",
      new DOMException("The operation is insecure.", "SecurityError"),
      "历史记录保存失败（The operation is insecure.），重启后本次更改将丢失",
    ],
    ["a plain text", " 磁盘不可用 ", "历史记录保存失败（磁盘不可用），重启后本次更改将丢失"],
    ["an error without a message", new TypeError(""), "历史记录保存失败（TypeError），重启后本次更改将丢失"],
    ["something without a message", {}, "历史记录保存失败（未知原因），重启后本次更改将丢失"],
  ])("for %s names the reason, and the way to make room only when full", (_case, error, text) => {
    expect(historySaveFailureNotice(error)).toBe(text);
  });
});
