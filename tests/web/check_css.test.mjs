// The style-sheet check itself: which selectors count as depending on an element's
// place among its siblings, at any depth of at-rules, and what never does.
import { test } from "node:test";
import assert from "node:assert/strict";
import { positionalSelectors } from "./check_css.mjs";

test("finds selectors that depend on siblings, and only those", () => {
  const cases = [
    [":where(.space-y-2>:not(:last-child)){margin-top:1px}", true],
    [".last\\:pb-0:last-child{padding-bottom:0}", true],
    ["@media (hover:hover){@layer x{.a>:nth-child(2n+1){color:red}}}", true],
    [".a:only-of-type{color:red}", true],
    [".card:has(input){color:red}", true],
    [".a + .b{color:red}", true],
    [".a~.b{color:red}", true],
    // Names that only look like pseudo-classes, and characters inside values,
    // strings, attribute selectors and comments.
    [".first\\:pt-0{padding-top:0}", false],
    [".hover\\:has-x:hover{color:red}", false],
    ['.a{content:"+ ~ :last-child"}', false],
    ['.a[data-x="~"]{color:red}', false],
    ["/* .a:last-child{} */ .b{color:red}", false],
    ["@font-face{font-family:x;src:url(a.woff2)}", false],
    ["@property --tw-x{syntax:'*';inherits:false}", false],
    ["@keyframes spin{to{transform:rotate(360deg)}}", false],
    ["@supports (color:oklch(0 0 0)){.a{color:oklch(50% .1 200)}}", false],
  ];
  for (const [css, found] of cases) assert.equal(positionalSelectors(css).length > 0, found, css);
});
