// The desktop program end to end: the real window under Xvfb, driven through
// WebKitWebDriver. Paths come from run_e2e.sh.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync } from "node:fs";
import { join } from "node:path";
import { Builder, By, Key, until } from "selenium-webdriver";

const PROGRAM = process.env.QV_E2E_PROGRAM;
const GENERATOR = process.env.QV_E2E_GENERATOR;
const DRAGGER = process.env.QV_E2E_DRAG;
const WORK = process.env.QV_E2E_WORK;
const DRIVER = process.env.QV_E2E_DRIVER;
const ORIGIN = "quorvane://localhost/";

async function openProgram(dataDir) {
  const driver = await new Builder()
    .usingServer(DRIVER)
    .withCapabilities({
      browserName: "quorvane",
      "webkitgtk:browserOptions": { binary: PROGRAM, args: ["--automation", `--data-dir=${dataDir}`] },
    })
    .build();
  await driver.manage().setTimeouts({ script: 60000, pageLoad: 30000, implicit: 0 });
  await driver.wait(until.elementLocated(By.css("#version")), 20000);
  await driver.wait(async () => (await driver.findElement(By.css("#version")).getText()) !== "", 20000);
  return driver;
}

// Calls a command through the page's bridge and reports how the promise settled.
function invoke(driver, cmd, args = {}) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__QUORVANE_INTERNALS__.invoke(arguments[0], arguments[1]).then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, type: typeof error, isError: error instanceof Error, error: String(error) }));`,
    cmd,
    args,
  );
}

// Ends the program from its page, so that the web view writes its storage out.
async function closeProgram(driver) {
  try {
    await driver.executeScript(`window.__QUORVANE_INTERNALS__.invoke("plugin:process|exit", { code: 0 });`);
  } catch {
    // the window may already be gone
  }
  await new Promise((resolve) => setTimeout(resolve, 1500));
  try {
    await driver.quit();
  } catch {
    // the session ended with the program
  }
}

function makeInvoices(count) {
  const folder = mkdtempSync(join(WORK, "invoices-"));
  execFileSync(GENERATOR, [folder, String(count)]);
  return folder;
}

describe("the program's window", () => {
  let driver;
  let dataDir;

  before(async () => {
    dataDir = mkdtempSync(join(WORK, "data-"));
    driver = await openProgram(dataDir);
  });

  after(async () => {
    if (driver) await closeProgram(driver);
  });

  test("loads the page, its script and its style sheet from the embedded assets", async () => {
    assert.ok((await driver.getCurrentUrl()).startsWith(ORIGIN));
    assert.equal(await driver.getTitle(), "quorvane");
    const page = await driver.executeScript(`
      const script = document.querySelector('script[type="module"]');
      const sheet = document.querySelector('link[rel="stylesheet"]');
      const card = getComputedStyle(document.getElementById("card"));
      return { script: script && script.getAttribute("src"), sheet: sheet && sheet.getAttribute("href"),
               sheets: document.styleSheets.length, radius: card.borderTopLeftRadius, background: card.backgroundColor,
               publicGlobals: Object.keys(window).filter((k) => k.startsWith("__TAURI")).length };`);
    assert.match(page.script, /^\/assets\/index-[\w-]+\.js$/);
    assert.match(page.sheet, /^\/assets\/index-[\w-]+\.css$/);
    assert.ok(page.sheets >= 1);
    assert.equal(page.radius, "16px", "the utility style sheet styles the card");
    assert.equal(page.background, "rgb(255, 255, 255)");
    assert.deepEqual(await driver.executeScript("return [window.innerWidth, window.innerHeight];"), [1440, 900]);
    assert.equal(await driver.findElement(By.css("#version")).getText(), "v1.6.3");
    assert.equal(await driver.findElement(By.css("#platform")).getText(), "linux");
    const favicon = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      fetch("/favicon.svg").then(async (r) => done({ type: r.headers.get("content-type"), text: await r.text() }),
                                 (e) => done({ error: String(e) }));`);
    assert.equal(favicon.type, "image/svg+xml");
    assert.match(favicon.text, /<svg/);
  });

  test("a program command answers with parsed JSON", async () => {
    const folder = makeInvoices(2);
    const count = await invoke(driver, "count_pdfs_in_folder", { folderPath: folder });
    assert.deepEqual(count, { ok: true, value: 2 });
  });

  test("a rejected command gives one plain text, never an error object", async () => {
    const missing = await invoke(driver, "analyze_folder", { folderPath: join(WORK, "no-such-folder") });
    assert.equal(missing.ok, false);
    assert.equal(missing.type, "string");
    assert.equal(missing.isError, false);
    assert.match(missing.error, /无效的文件夹路径/);

    const unknown = await invoke(driver, "Analyze_folder", {});
    assert.deepEqual(unknown, { ok: false, type: "string", isError: false, error: "command Analyze_folder not found" });

    const noArgument = await invoke(driver, "analyze_zip", {});
    assert.equal(noArgument.type, "string");
    assert.match(noArgument.error, /zipPath/);
  });

  test("an analysis through the page reports progress for every PDF", async () => {
    const folder = makeInvoices(3);
    const input = await driver.findElement(By.css("#folder-input"));
    await input.clear();
    await input.sendKeys(folder);
    await driver.findElement(By.css("#analyze-button")).click();
    const result = await driver.wait(until.elementLocated(By.css("#result")), 60000);
    assert.equal(await result.getAttribute("data-files"), "3");
    const steps = await driver.executeScript(`
      return [...document.querySelectorAll("#progress-log li")].map((li) => [Number(li.dataset.current), Number(li.dataset.total)]);`);
    assert.deepEqual(steps, [[1, 3], [2, 3], [3, 3]]);
  });

  test("files dragged over, away and dropped reach the page as the window's events", async () => {
    const folder = makeInvoices(1);
    const state = () => driver.findElement(By.css("#drag-state"));
    // Over the window and away again.
    execFileSync(DRAGGER, ["leave", "700", "450", folder]);
    await driver.wait(async () => (await state().getAttribute("data-state")) === "leave", 10000);
    assert.equal(await state().getAttribute("data-sequence"), "over,leave");
    // Dropped: the paths arrive with the drop and the page stays where it is.
    const file = join(folder, "invoice-1.pdf");
    execFileSync(DRAGGER, ["drop", "700", "450", folder, file]);
    await driver.wait(async () => (await state().getAttribute("data-state")) === "drop", 10000);
    assert.equal(await state().getAttribute("data-sequence"), "over,leave,over,drop");
    assert.match(await state().getText(), new RegExp(`${folder}, ${file}`));
    assert.ok((await driver.getCurrentUrl()).startsWith(ORIGIN));
  });

  test("keyboard shortcuts do not zoom the page", async () => {
    const before = await driver.executeScript("return [window.innerWidth, window.devicePixelRatio];");
    const body = await driver.findElement(By.css("body"));
    await body.sendKeys(Key.chord(Key.CONTROL, "="));
    await body.sendKeys(Key.chord(Key.CONTROL, Key.ADD));
    await body.sendKeys(Key.chord(Key.CONTROL, "-"));
    await body.sendKeys(Key.chord(Key.CONTROL, Key.SUBTRACT));
    await body.sendKeys(Key.chord(Key.CONTROL, "+"));
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await driver.executeScript("return [window.innerWidth, window.devicePixelRatio];"), before);
  });

  test("plugin commands outside the permission sets are refused", async () => {
    assert.deepEqual(await invoke(driver, "plugin:os|platform"), { ok: true, value: "linux" });
    assert.deepEqual(await invoke(driver, "plugin:os|hostname"), {
      ok: false, type: "string", isError: false, error: "Command plugin:os|hostname not allowed by ACL",
    });
    for (const [cmd, args] of [["plugin:window|set_title", { title: "x" }], ["plugin:os", {}], ["plugin:fs", {}]]) {
      assert.deepEqual(await invoke(driver, cmd, args), {
        ok: false, type: "string", isError: false, error: `Command ${cmd} not allowed by ACL`,
      });
    }

    const target = join(WORK, "not-from-the-save-dialog.xlsx");
    const write = await invoke(driver, "plugin:fs|write_file", { path: target, data: "UEsDBA==" });
    assert.equal(write.ok, false);
    assert.equal(write.type, "string");
    assert.ok(write.error.startsWith("forbidden path: "), write.error);
    assert.equal(existsSync(target), false);

    const file = await invoke(driver, "plugin:opener|open_url", { url: "file:///etc/passwd" });
    assert.equal(file.ok, false);
    assert.equal(file.type, "string");
  });
});

describe("pages of another origin", () => {
  test("a frame of another origin neither loads nor reaches a command", async () => {
    const driver = await openProgram(mkdtempSync(join(WORK, "data-")));
    try {
      const probe = await driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        const heard = [];
        window.addEventListener("message", (e) => heard.push(String(e.data)));
        const call = "var c = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quorvane;" +
          "parent.postMessage(c ? 'channel' : 'no channel', '*');" +
          "if (c) c.postMessage(JSON.stringify({ cmd: 'plugin:os|platform', args: {} }))" +
          ".then((r) => parent.postMessage('answered ' + r, '*'), (e) => parent.postMessage('refused ' + e, '*'));";
        for (const src of ["data:text/html,<script>" + encodeURIComponent(call) + "</script>", "http://127.0.0.1:9/"]) {
          const frame = document.createElement("iframe");
          frame.src = src;
          document.body.appendChild(frame);
        }
        // A frame of our own origin shows that a frame's messages would be heard.
        const own = document.createElement("iframe");
        own.src = "/frame-probe";
        own.onload = () => own.contentWindow.eval(call.replace(/'answered '/, "'own answered '"));
        document.body.appendChild(own);
        setTimeout(() => done({ heard, url: location.href }), 3000);`);
      assert.ok(probe.url.startsWith(ORIGIN));
      assert.ok(probe.heard.some((m) => m.startsWith("own answered")), probe.heard.join("; "));
      assert.deepEqual(probe.heard.filter((m) => m.startsWith("answered")), [], probe.heard.join("; "));
      // Nor does the window itself leave the program's origin.
      for (const url of ["data:text/html,<p>elsewhere</p>", "http://127.0.0.1:9/"]) {
        await driver.executeScript("location.href = arguments[0];", url);
        await new Promise((resolve) => setTimeout(resolve, 500));
        assert.ok((await driver.getCurrentUrl()).startsWith(ORIGIN), url);
      }
    } finally {
      await closeProgram(driver);
    }
  });
});

describe("local storage", () => {
  test("survives closing and starting the program again", async () => {
    const dataDir = mkdtempSync(join(WORK, "data-"));
    const probe = `kept-${Date.now()}`;
    let driver = await openProgram(dataDir);
    try {
      await driver.executeScript(`localStorage.setItem("quorvane-e2e-probe", arguments[0]);`, probe);
    } finally {
      await closeProgram(driver);
    }
    driver = await openProgram(dataDir);
    try {
      assert.equal(await driver.executeScript(`return localStorage.getItem("quorvane-e2e-probe");`), probe);
    } finally {
      await closeProgram(driver);
    }
  });
});
