import { describe, expect, it } from "vitest";
import { stripWhiteSpace } from "./whiteSpace";

const hex = (c: string) => `U+${c.codePointAt(0)!.toString(16).toUpperCase().padStart(4, "0")}`;

// Every character with the Unicode White_Space property.
const WHITE_SPACE = [
  ..."\u0009\u000A\u000B\u000C\u000D\u0020\u0085\u00A0\u1680",
  ...Array.from({ length: 11 }, (_, i) => String.fromCodePoint(0x2000 + i)),
  ..."\u2028\u2029\u202F\u205F\u3000",
];

// Look-alikes that are not white space: the byte-order mark, zero-width characters,
// the Mongolian vowel separator (white space no more), a middle dot.
const NOT_WHITE_SPACE = [..."\uFEFF\u200B\u200C\u200D\u2060\u180E\u00B7\u30FB", "x", "公"];

describe("stripWhiteSpace", () => {
  it.each(WHITE_SPACE.map((c) => [hex(c), c]))("removes %s", (_name, c) => {
    expect(stripWhiteSpace(`某${c}公司${c}${c}`)).toBe("某公司");
  });

  it.each(NOT_WHITE_SPACE.map((c) => [hex(c), c]))("keeps %s", (_name, c) => {
    expect(stripWhiteSpace(`某${c}公司`)).toBe(`某${c}公司`);
  });

  it("takes characters outside the basic plane whole and gives the empty text for white space alone", () => {
    expect(stripWhiteSpace("𠀋 科技\u3000")).toBe("𠀋科技");
    expect(stripWhiteSpace(" \u3000\u0085\t")).toBe("");
  });
});
