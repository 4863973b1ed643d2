// White space as this program means it everywhere: the characters with the Unicode
// White_Space property. JavaScript's `\s` is another set (it takes in U+FEFF, which
// is no white space, and leaves out U+0085), so the property is named instead.
const WHITE_SPACE_RUNS = /\p{White_Space}+/gu;

/** The text without any white space, the other characters in their order. */
export function stripWhiteSpace(text: string): string {
  return text.replace(WHITE_SPACE_RUNS, "");
}
