import { describe, expect, it } from "vitest";
import { recognitionRate } from "./recognitionRate";

describe("recognitionRate", () => {
  it.each([
    [1, 8, 13],
    [23, 40, 57],
    [0, 0, 0],
    [0, 5, 0],
    [5, 5, 100],
    [1, 3, 33],
    [2, 3, 67],
    [1, 200, 1],
  ])("%i of %i gives %i", (success, files, rate) => {
    expect(recognitionRate(success, files)).toBe(rate);
  });
});
