import { describe, expect, it, vi } from "vitest";
import { isVersionSkipped } from "./skippedVersion";

describe("isVersionSkipped", () => {
  it.each([
    ["the same version", "1.7.0", true],
    ["another version", "1.7.1", false],
    ["a version with a leading v", "v1.7.0", false],
  ])("is %s skipped: %s", (_case, asked, skipped) => {
    localStorage.setItem("version_skipped", "1.7.0");
    expect(isVersionSkipped(asked)).toBe(skipped);
  });

  it("is false when nothing is stored or the storage cannot be read", () => {
    expect(isVersionSkipped("1.7.0")).toBe(false);
    localStorage.setItem("version_skipped", "1.7.0");
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(isVersionSkipped("1.7.0")).toBe(false);
  });
});
