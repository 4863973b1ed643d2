import { act, renderHook } from "@testing-library/react";
import { StrictMode } from "react";
import { describe, expect, it, vi } from "vitest";
import { logger } from "../../lib/logger";
import { buyer } from "../../test/builders";
import { useBuyerSettings } from "./useBuyerSettings";

const KEY = "quorvane-buyer-settings";

function stored() {
  return JSON.parse(localStorage.getItem(KEY)!);
}

function start() {
  return renderHook(() => useBuyerSettings(), { wrapper: StrictMode });
}

describe("useBuyerSettings", () => {
  it("starts from the stored buyers", () => {
    localStorage.setItem(KEY, JSON.stringify({ version: 1, buyers: [buyer("b1", "甲公司", "913100000000000001")] }));
    const { result } = start();
    expect(result.current.buyers).toEqual([buyer("b1", "甲公司", "913100000000000001")]);
    expect(result.current.hasBuyerConfig).toBe(true);
  });

  it("adds, updates and deletes with trimming and upper-casing, writing each change at once", () => {
    const { result } = start();
    expect(result.current.hasBuyerConfig).toBe(false);

    act(() => result.current.addBuyer("  甲公司 ", " 91310000ma1k0a1b "));
    const [added] = result.current.buyers;
    expect(added).toMatchObject({ name: "甲公司", taxId: "91310000MA1K0A1B" });
    expect(added.id).toMatch(/^\d+-[0-9a-z]{0,9}$/);
    expect(stored()).toEqual({ version: 1, buyers: [added] });

    act(() => result.current.addBuyer("乙公司", "913100000000000002"));
    act(() => result.current.updateBuyer(added.id, " 甲公司（新）", "91310000ma1k0a1c"));
    expect(result.current.buyers.map((b) => [b.name, b.taxId])).toEqual([
      ["甲公司（新）", "91310000MA1K0A1C"],
      ["乙公司", "913100000000000002"],
    ]);
    expect(result.current.buyers[0].id).toBe(added.id);

    act(() => result.current.deleteBuyer(added.id));
    expect(result.current.buyers.map((b) => b.name)).toEqual(["乙公司"]);
    expect(stored().buyers).toEqual(result.current.buyers);
  });

  it("applies quick successive changes to the latest list and writes each once", () => {
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    const { result } = start();
    act(() => {
      result.current.addBuyer("甲公司", "913100000000000001");
      result.current.addBuyer("乙公司", "913100000000000002");
    });
    expect(result.current.buyers.map((b) => b.name)).toEqual(["甲公司", "乙公司"]);
    expect(stored().buyers.map((b: { name: string }) => b.name)).toEqual(["甲公司", "乙公司"]);
    expect(setItem).toHaveBeenCalledTimes(2);
  });

  it("overwrites a stored object of another version with version 1 at the next change", () => {
    localStorage.setItem(KEY, JSON.stringify({ version: 2, buyers: [buyer("old", "旧", "913100000000000009")] }));
    const { result } = start();
    expect(result.current.buyers).toEqual([]);
    act(() => result.current.addBuyer("甲公司", "913100000000000001"));
    expect(stored().version).toBe(1);
    expect(stored().buyers).toHaveLength(1);
  });

  it("keeps the change in memory when the write fails", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    const logged = vi.spyOn(logger, "error").mockImplementation(() => undefined);
    const { result } = start();
    act(() => result.current.addBuyer("甲公司", "913100000000000001"));
    expect(result.current.buyers).toHaveLength(1);
    expect(logged).toHaveBeenCalledWith("Failed to save buyer settings to localStorage", expect.anything());
  });
});
