import { describe, expect, it, vi } from "vitest";
import { logger } from "../../lib/logger";
import { buyer } from "../../test/builders";
import { loadBuyerSelection, loadBuyers, saveBuyerSelection, saveBuyers } from "./buyerStore";

const stores = [
  {
    name: "buyer settings",
    key: "quorvane-buyer-settings",
    field: "buyers",
    value: [buyer("b1", "甲公司", "91310000MA1K000001")],
    load: loadBuyers,
    save: (v: never) => saveBuyers(v),
    failureText: "Failed to save buyer settings to localStorage",
  },
  {
    name: "buyer selection",
    key: "quorvane-buyer-selection",
    field: "selectedBuyerIds",
    value: ["b2", "b1"],
    load: loadBuyerSelection,
    save: (v: never) => saveBuyerSelection(v),
    failureText: "Failed to save buyer selection to localStorage",
  },
];

describe.each(stores)("the $name store", ({ key, field, value, load, save, failureText }) => {
  it.each([
    ["missing", null],
    ["not JSON", "{oops"],
    ["of another version", JSON.stringify({ version: 2, [field]: value })],
    ["without a list", JSON.stringify({ version: 1, [field]: "b1" })],
  ])("reads an empty list when the entry is %s", (_case, text) => {
    if (text !== null) localStorage.setItem(key, text);
    expect(load()).toEqual([]);
  });

  it("writes version 1 with the list and reads it back", () => {
    localStorage.setItem(key, JSON.stringify({ version: 2, [field]: [] }));
    save(value as never);
    expect(JSON.parse(localStorage.getItem(key)!)).toEqual({ version: 1, [field]: value });
    expect(load()).toEqual(value);
  });

  it("logs a refused write with its own text", () => {
    const refusal = new DOMException("full", "QuotaExceededError");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw refusal;
    });
    const logged = vi.spyOn(logger, "error").mockImplementation(() => undefined);
    expect(() => save(value as never)).not.toThrow();
    expect(logged).toHaveBeenCalledWith(failureText, refusal);
  });
});
