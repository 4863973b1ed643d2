import { describe, expect, it } from "vitest";
import { isValidBuyerName, isValidTaxId, mergeBuyerSelection, normalizeTaxId } from "./buyerRules";

describe("mergeBuyerSelection", () => {
  it.each([
    ["keeps the stored order, then adds the others in list order", ["a", "b", "c"], ["c", "a"], ["c", "a", "b"]],
    ["selects every buyer when nothing was stored", ["a", "b"], [], ["a", "b"]],
    ["drops stored ids of deleted buyers", ["a", "b"], ["x", "b"], ["b", "a"]],
    ["takes a repeated stored id once", ["a", "b"], ["b", "b"], ["b", "a"]],
    ["gives nothing without buyers", [], ["a"], []],
  ])("%s", (_case, current, stored, merged) => {
    expect(mergeBuyerSelection(current, stored)).toEqual(merged);
  });
});

describe("the tax id rule", () => {
  const fifteen = "91310000ma1k0a1";
  it.each([
    [fifteen.slice(0, 14), false],
    [fifteen, true],
    ["91310000MA1K0A1B2C3D", true],
    ["91310000MA1K0A1B2C3D4", false],
    ["  913100007654321ab  ", true],
    ["91310000-MA1K0A1B", false],
    ["91310000 MA1K0A1B", false],
    ["91310000ＭA1K0A1B", false],
    ["", false],
  ])("%j is valid: %s", (taxId, valid) => {
    expect(isValidTaxId(taxId)).toBe(valid);
  });

  it("trims and upper-cases ASCII letters only", () => {
    expect(normalizeTaxId(" 9131abcxyz ")).toBe("9131ABCXYZ");
    // A dotless i would upper-case to an ASCII I and slip through.
    expect(isValidTaxId("91310000MA1K0Aı")).toBe(false);
  });
});

describe("the name rule", () => {
  it.each([
    ["甲公司", true],
    ["  甲公司 ", true],
    ["   ", false],
    ["\u3000\t", false],
    ["", false],
  ])("%j is valid: %s", (name, valid) => {
    expect(isValidBuyerName(name)).toBe(valid);
  });
});
