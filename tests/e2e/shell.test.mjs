// The desktop program end to end: the real window under Xvfb, driven through
// WebKitWebDriver. Paths come from run_e2e.sh.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readlinkSync } from "node:fs";
import { dirname, join } from "node:path";
import { By, Key } from "selenium-webdriver";
import {
  DRAGGER, ORIGIN, WORK, closeProgram, invoke, makeInvoices, openProgram as open, programsUsing, scratch,
} from "./harness.mjs";

async function openProgram(dataDir) {
  return (await open(dataDir)).driver;
}

// Subscribes to events through the page's bridge and keeps what arrives.
async function listenInPage(driver, events) {
  await driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__e2eEvents = [];
     const internals = window.__QUORVANE_INTERNALS__;
     Promise.all(arguments[0].map((event) => {
       const handler = internals.transformCallback((m) => window.__e2eEvents.push([m.event, m.payload]));
       return internals.invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler });
     })).then(() => done(), (e) => done(String(e)));`,
    events,
  );
}

function eventsHeard(driver) {
  return driver.executeScript("return window.__e2eEvents;");
}

describe("the program's window", () => {
  let driver;
  let dataDir;

  before(async () => {
    dataDir = scratch("data-");
    driver = await openProgram(dataDir);
  });

  after(async () => {
    if (driver) await closeProgram({ driver });
  });

  test("loads the page, its script and its style sheet from the embedded assets", async () => {
    assert.ok((await driver.getCurrentUrl()).startsWith(ORIGIN));
    assert.equal(await driver.getTitle(), "quorvane");
    const page = await driver.executeScript(`
      const script = document.querySelector('script[type="module"]');
      const sheet = document.querySelector('link[rel="stylesheet"]');
      const pane = getComputedStyle(document.querySelector("aside"));
      return { script: script && script.getAttribute("src"), sheet: sheet && sheet.getAttribute("href"),
               sheets: document.styleSheets.length, width: pane.width, background: pane.backgroundColor,
               platform: window.__QUORVANE_OS__.platform };`);
    assert.match(page.script, /^\/assets\/index-[\w-]+\.js$/);
    assert.match(page.sheet, /^\/assets\/index-[\w-]+\.css$/);
    assert.ok(page.sheets >= 1);
    assert.equal(page.width, "360px", "the utility style sheet lays out the left pane");
    assert.equal(page.background, "rgb(255, 255, 255)");
    assert.equal(page.platform, "linux");
    assert.deepEqual(await driver.executeScript("return [window.innerWidth, window.innerHeight];"), [1440, 900]);
    const version = await driver.findElements(By.xpath("//h1//span[normalize-space(.)='v1.6.3']"));
    assert.equal(version.length, 1);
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

  test("started from an empty folder, the program reads invoices with the PDFium beside it", async () => {
    const [program] = programsUsing(dataDir);
    const cwd = readlinkSync(`/proc/${program.pid}/cwd`);
    assert.notEqual(cwd, dirname(program.exe));
    assert.deepEqual(readdirSync(cwd), [], "nothing reaches the program through its working folder");
    const folder = makeInvoices(2);
    const result = await invoke(driver, "analyze_files", { filePaths: [join(folder, "invoice-2.pdf")] });
    assert.equal(result.ok, true, result.error);
    const [record] = result.value.folders[0].invoices;
    assert.equal(record.error, null);
    assert.equal(record.amount, 200);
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

  test("an analysis reports progress for every PDF to the page", async () => {
    const folder = makeInvoices(3);
    await listenInPage(driver, ["analysis-progress"]);
    const result = await invoke(driver, "analyze_folder", { folderPath: folder });
    assert.equal(result.ok, true);
    assert.equal(result.value.total_files, 3);
    const steps = (await eventsHeard(driver)).map(([, p]) => [p.current, p.total]);
    assert.deepEqual(steps, [[1, 3], [2, 3], [3, 3]]);
  });

  test("an event sent to one window reaches only that window's listeners", async () => {
    await listenInPage(driver, ["e2e-ping"]);
    const emit = (command, args) => invoke(driver, `plugin:event|${command}`, { event: "e2e-ping", ...args });
    for (const [command, args] of [
      ["emit_to", { target: { kind: "WebviewWindow", label: "elsewhere" }, payload: 1 }],
      ["emit_to", { target: { kind: "App" }, payload: 2 }],
      ["emit_to", { target: { kind: "WebviewWindow", label: "main" }, payload: 3 }],
      ["emit_to", { target: { kind: "AnyLabel", label: "main" }, payload: 4 }],
      ["emit", { payload: 5 }],
    ]) {
      assert.deepEqual(await emit(command, args), { ok: true, value: null }, JSON.stringify(args));
    }
    // Events are delivered in the order they were sent: once the last has arrived,
    // any of the others that was going to has too.
    await driver.wait(async () => (await eventsHeard(driver)).some(([, p]) => p === 5), 5000);
    assert.deepEqual((await eventsHeard(driver)).map(([, p]) => p), [3, 4, 5]);
  });

  test("files dragged over, away and dropped reach the page as the window's events", async () => {
    const folder = makeInvoices(1);
    const names = ["quorvane://drag-over", "quorvane://drag-leave", "quorvane://drag-drop"];
    await listenInPage(driver, names);
    const sequence = async () => {
      const heard = (await eventsHeard(driver)).filter(([e]) => names.includes(e));
      const kinds = heard.map(([e]) => e.replace("quorvane://drag-", ""));
      return kinds.filter((k, i) => k !== kinds[i - 1]).join(",");
    };
    // Over the window and away again.
    execFileSync(DRAGGER, ["leave", "700", "450", folder]);
    await driver.wait(async () => (await sequence()) === "over,leave", 10000);
    // Dropped: the paths arrive with the drop and the page stays where it is.
    const file = join(folder, "invoice-1.pdf");
    execFileSync(DRAGGER, ["drop", "700", "450", folder, file]);
    await driver.wait(async () => (await sequence()) === "over,leave,over,drop", 10000);
    const drop = (await eventsHeard(driver)).find(([e]) => e === "quorvane://drag-drop");
    assert.deepEqual(drop[1].paths, [folder, file]);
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
    const driver = await openProgram(scratch("data-"));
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
      await closeProgram({ driver });
    }
  });
});

describe("local storage", () => {
  test("survives closing and starting the program again", async () => {
    const dataDir = scratch("data-");
    const probe = `kept-${Date.now()}`;
    let driver = await openProgram(dataDir);
    try {
      await driver.executeScript(`localStorage.setItem("quorvane-e2e-probe", arguments[0]);`, probe);
    } finally {
      await closeProgram({ driver });
    }
    driver = await openProgram(dataDir);
    try {
      assert.equal(await driver.executeScript(`return localStorage.getItem("quorvane-e2e-probe");`), probe);
    } finally {
      await closeProgram({ driver });
    }
  });
});
