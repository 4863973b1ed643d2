// What every end-to-end test file shares: starting the real program in its window
// under the test's WebDriver server, its native dialogs answered from a queue file,
// fixtures, notices seen on the page, and screenshots. Paths come from run_e2e.sh.
import { execFile, execFileSync } from "node:child_process";
import { appendFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { Builder, By, until } from "selenium-webdriver";

export const PROGRAM = process.env.QV_E2E_PROGRAM;
export const GENERATOR = process.env.QV_E2E_GENERATOR;
export const DRAGGER = process.env.QV_E2E_DRAG;
export const WORK = process.env.QV_E2E_WORK;
export const DRIVER = process.env.QV_E2E_DRIVER;
export const SCREENS = process.env.QV_E2E_SCREENS;
export const ORIGIN = "quorvane://localhost/";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const execFileAsync = promisify(execFile);

export function scratch(prefix) {
  return mkdtempSync(join(WORK, prefix));
}

/**
 * Starts the program with its own storage folder and dialog queue, and waits until
 * the page has drawn its sidebar. Options: `welcome` keeps the first-start guide open,
 * `program` starts another program file, `driverUrl` uses another WebDriver server.
 */
export async function openProgram(dataDir, options = {}) {
  const answers = options.answers ?? join(dataDir, "dialog-answers.jsonl");
  if (!existsSync(answers)) writeFileSync(answers, "");
  const driver = await new Builder()
    .usingServer(options.driverUrl ?? DRIVER)
    .withCapabilities({
      browserName: "quorvane",
      "webkitgtk:browserOptions": {
        binary: options.program ?? PROGRAM,
        args: ["--automation", `--data-dir=${dataDir}`, `--dialog-answers=${answers}`],
      },
    })
    .build();
  await driver.manage().setTimeouts({ script: 90000, pageLoad: 30000, implicit: 0 });
  await driver.wait(until.elementLocated(By.xpath("//h1[contains(., 'quorvane')]")), 20000);
  const program = { driver, dataDir, answers };
  if (!options.welcome) await dismissWelcome(program);
  return program;
}

/** Closes the welcome guide, which opens right after the first frame until it has been seen once. */
export async function dismissWelcome({ driver }) {
  const seen = await driver.executeScript(
    `try { return JSON.parse(localStorage.getItem("quorvane-onboarding")).hasSeenWelcome === true; } catch { return false; }`,
  );
  if (seen) return;
  await click(driver, byText("开始使用", "button"), 10000);
  await driver.wait(async () => (await driver.findElements(byText("开始使用", "button"))).length === 0, 5000);
}

/**
 * Ends the program from its page and waits until it and its web processes are gone:
 * the web view's storage process writes the page's local storage out after the
 * window has closed, and ending the session earlier would cut that short.
 */
export async function closeProgram(program) {
  if (!program) return;
  const { driver, dataDir } = program;
  const pids = dataDir ? programsUsing(dataDir).flatMap(({ pid }) => [pid, ...childrenOf(pid)]) : [];
  try {
    await driver.executeScript(`window.__QUORVANE_INTERNALS__.invoke("plugin:process|exit", { code: 0 });`);
  } catch {
    // the window may already be gone
  }
  await waitFor("the program and its web processes to end", () => pids.every((pid) => !existsSync(`/proc/${pid}`)), 30000)
    .catch(() => undefined);
  await sleep(300);
  try {
    await driver.quit();
  } catch {
    // the session ended with the program
  }
}

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`).toString();
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return 0;
  }
}

function nameOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`).toString();
    return stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
  } catch {
    return "";
  }
}

function childrenOf(pid) {
  return readdirSync("/proc").filter((n) => /^\d+$/.test(n)).map(Number).filter((n) => parentOf(n) === pid);
}

/** True when the process has a child whose name starts with `prefix`. */
export function hasChild(pid, prefix) {
  return childrenOf(pid).some((child) => nameOf(child).startsWith(prefix));
}

/** The program processes started with this data folder: [{ pid, exe }]. */
export function programsUsing(dataDir) {
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const args = readFileSync(`/proc/${name}/cmdline`).toString().split("\0");
      if (args.includes(`--data-dir=${dataDir}`)) found.push({ pid: Number(name), exe: readlinkSync(`/proc/${name}/exe`) });
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

export async function waitFor(what, check, timeoutMs = 30000) {
  const start = Date.now();
  for (;;) {
    const value = check();
    if (value) return value;
    if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

/** Queues answers for the next native dialogs (a path, a list of paths, true/false, null to cancel). */
export function answerDialogs(program, ...answers) {
  appendFileSync(program.answers, answers.map((a) => JSON.stringify(a) + "\n").join(""));
}

/** The native dialogs the program has opened so far: {dialog, args}. */
export function dialogsAsked(program) {
  const log = program.answers + ".log";
  if (!existsSync(log)) return [];
  return readFileSync(log, "utf8")
    .split("\n")
    .filter((l) => l.trim() !== "")
    .map((l) => JSON.parse(l));
}

/**
 * Calls a command through the page's bridge and reports how the promise settled; an
 * object answer comes with its members' order as the page sees it (WebDriver's own
 * transfer does not keep it).
 */
export function invoke(driver, cmd, args = {}) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__QUORVANE_INTERNALS__.invoke(arguments[0], arguments[1]).then(
       (value) => done(value !== null && typeof value === "object" && !Array.isArray(value)
         ? { ok: true, value, keys: Object.keys(value) } : { ok: true, value }),
       (error) => done({ ok: false, type: typeof error, isError: error instanceof Error, error: String(error) }));`,
    cmd,
    args,
  );
}

export function makeInvoices(count) {
  const folder = scratch("invoices-");
  execFileSync(GENERATOR, [folder, String(count)]);
  return folder;
}

export function makeRoad() {
  const folder = join(scratch("road-"), "发票");
  execFileSync(GENERATOR, ["road", folder]);
  return folder;
}

export function makeArchive(kind, count) {
  const file = join(scratch(`${kind}-`), `发票包.${kind}`);
  execFileSync(GENERATOR, [kind, file, String(count)]);
  return file;
}

/** Drags paths onto the window (mode "drop", "leave" or "hold"); resolves when the drag is over. */
export function dragFiles(mode, paths, x = 900, y = 450) {
  return execFileAsync(DRAGGER, [mode, String(x), String(y), ...paths]);
}

/** Saves a screenshot of the whole window under the build folder's screenshot folder. */
export async function screenshot(driver, name) {
  if (!SCREENS) return;
  mkdirSync(SCREENS, { recursive: true });
  // The picture is of the last frame drawn: wait until what is on the page now has been.
  await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 50)));`);
  writeFileSync(join(SCREENS, `${name}.png`), await driver.takeScreenshot(), "base64");
}

// ---- finding things as a person sees them -----------------------------------

export function byText(text, tag = "*") {
  return By.xpath(`//${tag}[normalize-space(.)=${xpathLiteral(text)}]`);
}

export function containing(text, tag = "*") {
  return By.xpath(`//${tag}[contains(normalize-space(.), ${xpathLiteral(text)})]`);
}

/** A button by its text, its accessible name, or its text without a leading "+" ("+ 新建分析"). */
export function button(text) {
  const t = xpathLiteral(text);
  return By.xpath(`//button[normalize-space(.)=${t} or @aria-label=${t} or translate(normalize-space(.), '+ ', '')=${t}]`);
}

function xpathLiteral(text) {
  if (!text.includes("'")) return `'${text}'`;
  return `concat('${text.split("'").join(`', "'", '`)}')`;
}

export async function click(driver, locator, timeout = 10000) {
  const element = await driver.wait(until.elementLocated(locator), timeout);
  await driver.wait(until.elementIsEnabled(element), timeout);
  // As a person would scroll a column or a row into sight before clicking it.
  await driver.executeScript(`arguments[0].scrollIntoView({ block: "nearest", inline: "center" });`, element);
  await element.click();
  return element;
}

export async function waitForText(driver, text, timeout = 30000) {
  return driver.wait(until.elementLocated(containing(text)), timeout);
}

export async function textsOf(driver, css) {
  return driver.executeScript(`return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent.trim());`, css);
}

// ---- notices ------------------------------------------------------------------

/** Starts recording every notice the page shows, in order. */
export async function recordNotices(driver) {
  await driver.executeScript(`
    if (window.__e2eNotices) { window.__e2eNotices.length = 0; return; }
    const seen = [];
    window.__e2eNotices = seen;
    // Notices at the top stack newest first, so those that arrive together are
    // taken bottom up to keep the order in which they were shown.
    const note = () => {
      const fresh = [];
      for (const el of document.querySelectorAll('[role="status"]')) {
        const text = el.textContent.trim();
        if (text && !el.__e2eSeen) { el.__e2eSeen = true; fresh.push(text); }
      }
      seen.push(...fresh.reverse());
    };
    new MutationObserver(note).observe(document.body, { childList: true, subtree: true, characterData: true });
    note();`);
}

export async function notices(driver) {
  return driver.executeScript("return window.__e2eNotices ? [...window.__e2eNotices] : [];");
}

export async function waitForNotice(driver, text, timeout = 30000) {
  try {
    await driver.wait(async () => (await notices(driver)).some((n) => n.includes(text)), timeout);
  } catch (error) {
    throw new Error(`no notice "${text}" among ${JSON.stringify(await notices(driver))}: ${error}`);
  }
}

// ---- the history ----------------------------------------------------------------

/** The sidebar's entries: title, badges and totals, one text each, pieces separated by spaces. */
export async function historyEntries(driver) {
  return driver.executeScript(`
    return [...document.querySelectorAll('ul[aria-label="历史记录"] > li')].map((li) =>
      [...li.querySelectorAll("*")].filter((e) => e.children.length === 0).map((e) => e.textContent.trim()).filter(Boolean).join(" "));`);
}

/** The sidebar's entries by their titles (remark or source name), newest first. */
export async function historyTitles(driver) {
  return driver.executeScript(`
    return [...document.querySelectorAll('ul[aria-label="历史记录"] div[role="group"]')].map((g) => g.getAttribute("aria-label"));`);
}

export { By, Key, until } from "selenium-webdriver";

/**
 * Ends the program and starts it again on the same storage, once its sidebar shows as
 * many records as before; gives the new program and the sidebar as it was.
 */
export async function restartProgram(program) {
  const before = { entries: await historyEntries(program.driver), titles: await historyTitles(program.driver) };
  await closeProgram(program);
  const again = await openProgram(program.dataDir);
  await again.driver.wait(async () => (await historyEntries(again.driver)).length === before.entries.length, 15000);
  return { program: again, before };
}

/**
 * Starts the program on `dataDir` once to put `items` (key: value, stored as JSON) into
 * the page's storage, and ends it, so that the next start finds them.
 */
export async function storeItems(dataDir, items) {
  const program = await openProgram(dataDir);
  await program.driver.executeScript(
    `for (const [key, value] of Object.entries(arguments[0])) localStorage.setItem(key, JSON.stringify(value));`,
    items,
  );
  await closeProgram(program);
}

/** The history as stored, once the storage holds `count` records (it is written shortly after a change shows). */
export async function storedHistory(driver, count) {
  const read = () => driver.executeScript(`return JSON.parse(localStorage.getItem("quorvane-history") ?? "null")?.records ?? [];`);
  await driver.wait(async () => (await read()).length === count, 10000, `${count} stored records`);
  return read();
}
