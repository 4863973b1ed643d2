// White space as this program means it everywhere: the characters with the Unicode
// White_Space property. JavaScript's `\s` is another set (it takes in U+FEFF, which
// is no white space, and leaves out U+0085), so the set is spelled out here.
const WHITE_SPACE_CHARS = "\\u0009-\\u000D\\u0020\\u0085\\u00A0\\u1680\\u2000-\\u200A\\u2028\\u2029\\u202F\\u205F\\u3000";

const WHITE_SPACE_RUNS = new RegExp(`[${WHITE_SPACE_CHARS}]+`, "gu");

/** The text without any white space, the other characters in their order. */
export function stripWhiteSpace(text: string): string {
  return text.replace(WHITE_SPACE_RUNS, "");
}
