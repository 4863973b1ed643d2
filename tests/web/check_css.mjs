// Fails when the page's built style sheets hold a selector that depends on an element's
// place among its siblings (:first-child, :last-child, :nth-…, :only-…, …-of-type,
// :has(), or a + / ~ combinator). With such a rule the web view restyles the whole
// document whenever a child is added or removed anywhere (a dialog opening, a notice
// showing): with a long history in the sidebar that was 70-140 ms each time.
// Usage: node check_css.mjs <folder of the built page>
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";

const POSITIONAL = /:(first-child|last-child|nth-child|nth-last-child|only-child|first-of-type|last-of-type|nth-of-type|nth-last-of-type|only-of-type|has)\b/;

function cssFiles(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return cssFiles(path);
    return name.endsWith(".css") ? [path] : [];
  });
}

/** Every selector list of a style sheet, at any depth of at-rules. */
export function selectorsOf(css) {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "").replace(/"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'/g, '""');
  const selectors = [];
  let depth = 0;
  let start = 0;
  // Depth of blocks whose content is rules (the sheet, @media, @supports, @layer…),
  // as opposed to declarations.
  const ruleBlocks = [true];
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "{") {
      const prelude = text.slice(start, i).trim();
      const inRules = ruleBlocks[depth];
      const atRule = prelude.startsWith("@");
      if (inRules && !atRule && prelude) selectors.push(prelude);
      depth++;
      // Blocks of @media and the like hold rules; style rules and @font-face,
      // @property, @keyframes steps hold declarations (nested rules included as rules).
      ruleBlocks[depth] = atRule && /^@(media|supports|layer|container|scope|document)\b/.test(prelude);
      start = i + 1;
    } else if (c === "}") {
      depth--;
      start = i + 1;
    } else if (c === ";") {
      start = i + 1;
    }
  }
  return selectors;
}

export function positionalSelectors(css) {
  return selectorsOf(css).filter((selector) => {
    // Escaped characters belong to names (.first\:pt-0), never to pseudo-classes.
    const plain = selector.replace(/\\./g, "_").replace(/\[[^\]]*\]/g, "[]");
    if (POSITIONAL.test(plain)) return true;
    // Sibling combinators, outside pseudo-class arguments such as :nth-child(2n+1).
    const outside = plain.replace(/\([^()]*\)/g, "()");
    return /[+~]/.test(outside);
  });
}

const dir = process.argv[2];
if (dir) {
  const found = cssFiles(dir).flatMap((file) => positionalSelectors(readFileSync(file, "utf8")).map((s) => `${file}: ${s}`));
  if (cssFiles(dir).length === 0) {
    console.error(`no style sheets under ${dir}`);
    process.exit(1);
  }
  if (found.length > 0) {
    console.error("selectors that depend on an element's place among its siblings:\n" + found.join("\n"));
    process.exit(1);
  }
  console.log(`${cssFiles(dir).length} style sheet(s): no selector depends on an element's place among its siblings`);
}
