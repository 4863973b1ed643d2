import { describe, expect, it, vi } from "vitest";
import { logger } from "./logger";
import { createStore, isQuotaError } from "./store";

interface Shelf {
  items: string[];
  label: string;
}

const shelf = createStore<Shelf>({
  key: "quorvane-shelf",
  version: 1,
  defaults: () => ({ items: [], label: "none" }),
  listField: "items",
  saveFailureText: "Failed to save shelf to localStorage",
});

describe("a versioned store", () => {
  it.each([
    ["missing", null],
    ["empty", ""],
    ["not JSON", "{items:"],
    ["JSON but not an object", "[1,2]"],
    ["null", "null"],
    ["another version", JSON.stringify({ version: 2, items: ["a"], label: "x" })],
    ["no version", JSON.stringify({ items: ["a"], label: "x" })],
    ["its list field not a list", JSON.stringify({ version: 1, items: { 0: "a" }, label: "x" })],
  ])("reads the defaults when the stored text is %s", (_name, text) => {
    if (text !== null) localStorage.setItem("quorvane-shelf", text);
    expect(shelf.load()).toEqual({ items: [], label: "none" });
  });

  it("hands out a fresh copy of the defaults every time", () => {
    const first = shelf.load();
    first.items.push("changed");
    expect(shelf.load().items).toEqual([]);
  });

  it("writes the whole object with its version and reads it back", () => {
    localStorage.setItem("quorvane-shelf", JSON.stringify({ version: 1, items: ["old"], label: "old", extra: 1 }));
    expect(shelf.save({ items: ["a", "b"], label: "新" })).toEqual({ ok: true });
    expect(JSON.parse(localStorage.getItem("quorvane-shelf")!)).toEqual({ version: 1, items: ["a", "b"], label: "新" });
    expect(shelf.load()).toEqual({ items: ["a", "b"], label: "新" });
  });

  it("logs a failed write with its fixed text and reports it", () => {
    const failure = new DOMException("quota", "QuotaExceededError");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw failure;
    });
    const logged = vi.spyOn(logger, "error").mockImplementation(() => undefined);
    const outcome = shelf.save({ items: ["a"], label: "x" });
    expect(outcome).toEqual({ ok: false, error: failure });
    expect(logged).toHaveBeenCalledWith("Failed to save shelf to localStorage", failure);
    expect(isQuotaError(failure)).toBe(true);
    expect(isQuotaError(new Error("disk"))).toBe(false);
  });

  it("reads the defaults when the storage cannot be read at all", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(shelf.load()).toEqual({ items: [], label: "none" });
  });
});
