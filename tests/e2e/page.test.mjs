// The page and its left pane in the real window: start-up without the fallback page,
// the page guards, the native question before a delete, demo mode, what the program
// keeps across a restart, and a long record whose rows scroll below a fixed head.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { By, Key, until } from "selenium-webdriver";
import {
  answerDialogs,
  button,
  byText,
  click,
  closeProgram,
  containing,
  dialogsAsked,
  historyEntries,
  historyTitles,
  makeInvoices,
  notices,
  openProgram,
  recordNotices,
  restartProgram,
  scratch,
  screenshot,
  sleep,
  storedHistory,
  storeItems,
  waitForNotice,
  waitForText,
} from "./harness.mjs";
import { syntheticHistory, syntheticRecord } from "./history_fixture.mjs";

const VERSION_TEXT = By.xpath("//h1//span[normalize-space(.)='v1.6.3']");

// Runs a folder analysis from the sidebar's new-analysis dialog.
async function analyseFolder(program, folder) {
  const { driver } = program;
  const before = (await historyEntries(driver)).length;
  await click(driver, button("新建分析"));
  answerDialogs(program, folder);
  await click(driver, By.xpath("//div[@role='dialog']//button[contains(., '选择文件夹')]"));
  await driver.wait(async () => (await historyEntries(driver)).length === before + 1, 60000, "the new record");
}

async function hoverAndClick(driver, card, label) {
  await driver.actions().move({ origin: card }).perform();
  const target = await card.findElement(By.xpath(`.//button[@aria-label='${label}']`));
  await driver.wait(until.elementIsVisible(target), 5000);
  await target.click();
}

// Gives the record titled `title` a remark and ends the program in the same moment:
// the page writes what it holds as the window goes.
async function remarkAndEnd(program, title, remark) {
  const { driver } = program;
  await hoverAndClick(driver, await entryCard(driver, title), "编辑备注");
  const editor = await driver.wait(until.elementLocated(By.css("input[aria-label='备注']")), 5000);
  await editor.sendKeys(remark);
  await driver.executeScript(`
    document.activeElement.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
    window.__QUORVANE_INTERNALS__.invoke("plugin:process|exit", { code: 0 });`);
  await closeProgram(program);
}

function entryCard(driver, title) {
  return driver.findElement(By.xpath(`//ul[@aria-label='历史记录']//div[@role='group' and @aria-label='${title}']`));
}

describe("the page at start", () => {
  let program;
  before(async () => {
    program = await openProgram(scratch("data-"), { welcome: true });
  });
  after(() => closeProgram(program));

  test("shows the real interface, never the fallback page, and the welcome guide on a first start", async () => {
    const { driver } = program;
    const state = await driver.executeScript(`
      return { fallback: getComputedStyle(document.getElementById("fallback-message")).display,
               root: getComputedStyle(document.getElementById("root")).display,
               oklch: CSS.supports("color", "oklch(0% 0 0)"),
               lang: document.documentElement.lang,
               globals: Object.getOwnPropertyNames(window).filter((k) => k.startsWith("__")).sort() };`);
    assert.deepEqual(state, {
      fallback: "none",
      root: "block",
      oklch: true,
      lang: "zh-CN",
      // The shell adds only its bridge, its platform object and the link handler's mark.
      globals: ["__QUORVANE_INTERNALS__", "__QUORVANE_OPENER_INSTALLED__", "__QUORVANE_OS__"],
    });
    assert.equal(await driver.getTitle(), "quorvane");
    await driver.wait(until.elementLocated(VERSION_TEXT), 10000);
    await waitForText(driver, "欢迎使用quorvane");
    await screenshot(driver, "guide-welcome");
    await click(driver, button("开始使用"));
    await waitForText(driver, "暂无历史记录");
    assert.equal((await driver.findElements(containing("共 0 条记录"))).length, 0, "no footer without records");
    await screenshot(driver, "sidebar-empty");
  });

  test("opens no context menu and no developer tools, while other keys reach a text field", async () => {
    const { driver } = program;
    await driver.executeScript(`
      window.__e2eKeys = [];
      const note = (e) => window.__e2eKeys.push([e.type, e.key, e.ctrlKey, e.shiftKey, e.defaultPrevented]);
      window.addEventListener("contextmenu", note);
      window.addEventListener("keydown", note);`);
    await click(driver, button("菜单"));
    await click(driver, By.xpath("//*[@role='menuitem'][contains(., '购买方设置')]"));
    await click(driver, By.xpath("//button[contains(., '添加购买方')]"));
    const name = await driver.findElement(By.css("input[aria-label='购买方名称']"));
    await name.sendKeys("甲公司");
    await name.sendKeys(Key.F12);
    await name.sendKeys(Key.chord(Key.CONTROL, Key.SHIFT, "i"));
    await name.sendKeys(Key.chord(Key.CONTROL, "i"));
    assert.equal(await driver.executeScript("return arguments[0].value;", name), "甲公司");
    // Right clicks last: the driver types no text after one.
    await driver.actions().contextClick(name).perform();
    await click(driver, button("取消"));
    await click(driver, By.xpath("//div[@role='dialog']//button[@aria-label='关闭']"));
    await driver.actions().contextClick(await driver.findElement(By.css("aside"))).perform();
    const seen = await driver.executeScript("return window.__e2eKeys;");
    const of = (type, key, ctrl, shift) => seen.filter((e) => e[0] === type && e[1].toLowerCase() === key.toLowerCase() && e[2] === ctrl && e[3] === shift);
    assert.equal(seen.filter((e) => e[0] === "contextmenu").length, 2);
    assert.ok(seen.filter((e) => e[0] === "contextmenu").every((e) => e[4] === true), "every context menu cancelled");
    assert.deepEqual(of("keydown", "F12", false, false).map((e) => e[4]), [true]);
    assert.deepEqual(of("keydown", "I", true, true).map((e) => e[4]), [true]);
    assert.deepEqual(of("keydown", "i", true, false).map((e) => e[4]), [false]);
    assert.equal((await driver.getAllWindowHandles()).length, 1);
  });
});

describe("the left pane with records", () => {
  let program;
  let dataDir;
  let folder;
  before(async () => {
    dataDir = scratch("data-");
    program = await openProgram(dataDir);
    folder = makeInvoices(2);
    await analyseFolder(program, folder);
    await analyseFolder(program, folder);
    await analyseFolder(program, makeInvoices(1));
  });
  after(() => closeProgram(program));

  test("badges count the duplicates of each record against the others", async () => {
    const entries = await historyEntries(program.driver);
    const name = folder.split("/").pop();
    assert.equal(entries.length, 3);
    // Newest first: the one-invoice folder repeats the series' first number too.
    assert.match(entries[0], /1张重复/);
    assert.match(entries[1], new RegExp(`${name} .*2张重复 2 个发票 ¥300\\.00`));
    assert.match(entries[2], new RegExp(`${name} .*2张重复 2 个发票 ¥300\\.00`));
    await screenshot(program.driver, "sidebar-records");
  });

  test("the remark editor saves on Enter and a remark of spaces removes it", async () => {
    const { driver } = program;
    const title = folder.split("/").pop();
    await hoverAndClick(driver, await entryCard(driver, title), "编辑备注");
    const editor = await driver.wait(until.elementLocated(By.css("input[aria-label='备注']")), 5000);
    await editor.sendKeys("三月报销");
    await screenshot(driver, "sidebar-remark-editor");
    await editor.sendKeys(Key.ENTER);
    await driver.wait(until.elementLocated(By.xpath("//div[@role='group' and @aria-label='三月报销']")), 5000);
    // The history is written once the change is on screen.
    const remarks = () => driver.executeScript(`return JSON.parse(localStorage.getItem("quorvane-history")).records.map((r) => r.remark ?? null);`);
    await driver.wait(async () => JSON.stringify(await remarks()) === JSON.stringify([null, "三月报销", null]), 5000);
  });

  test("a delete follows the answer of the native question", async () => {
    const { driver } = program;
    await recordNotices(driver);
    const [newest] = await historyTitles(driver);
    answerDialogs(program, false);
    await hoverAndClick(driver, await entryCard(driver, newest), "删除记录");
    await sleep(800);
    assert.equal((await historyEntries(driver)).length, 3, "no keeps the record");
    answerDialogs(program, true);
    await hoverAndClick(driver, await entryCard(driver, newest), "删除记录");
    await waitForNotice(driver, "记录已删除");
    assert.equal((await historyEntries(driver)).length, 2);
    const asks = dialogsAsked(program).filter((d) => d.dialog === "ask");
    assert.deepEqual(asks.at(-1).args, { message: "确定要删除这条记录吗？", title: "确认删除", kind: "warning" });
  });

  test("batch delete asks once for the ticked records", async () => {
    const { driver } = program;
    await click(driver, button("批量删除"));
    await waitForText(driver, "已选 0/2 条");
    assert.equal(await (await driver.findElement(button("删除(0)"))).isEnabled(), false);
    await click(driver, By.xpath("//span[@role='checkbox']"));
    await waitForText(driver, "已选 1/2 条");
    await screenshot(driver, "sidebar-edit-mode");
    answerDialogs(program, true);
    await click(driver, button("删除(1)"));
    await waitForNotice(driver, "已删除 1 条记录");
    assert.equal((await historyEntries(driver)).length, 1);
    await driver.wait(until.elementLocated(button("新建分析")), 5000);
    const asks = dialogsAsked(program).filter((d) => d.dialog === "ask");
    assert.deepEqual(asks.at(-1).args, { message: "确定要删除选中的 1 条记录吗？", title: "确认批量删除", kind: "warning" });
  });

  test("five quick clicks on the version unlock demo mode, whose switch blurs buyers", async () => {
    const { driver } = program;
    const version = await driver.findElement(VERSION_TEXT);
    for (let i = 0; i < 5; i++) await version.click();
    await click(driver, button("菜单"));
    await click(driver, By.xpath("//*[@role='menuitem'][contains(., '购买方设置')]"));
    await click(driver, By.xpath("//button[contains(., '添加购买方')]"));
    await driver.findElement(By.css("input[aria-label='购买方名称']")).sendKeys("北京某某科技有限公司");
    await driver.findElement(By.css("input[aria-label='纳税人识别号']")).sendKeys("91110108ma01xy5k3p");
    await click(driver, button("添加"));
    await waitForText(driver, "91110108MA01XY5K3P");
    await click(driver, By.xpath("//label[contains(., '演示模式')]"));
    await driver.wait(
      async () => (await driver.executeScript(`return JSON.parse(localStorage.getItem("quorvane-demo-mode"));`))?.enabled === true,
      5000,
    );
    await screenshot(driver, "buyers-settings-demo-mode");
    const blurred = await driver.executeScript(
      `return [...document.querySelectorAll('[data-sensitive="hidden"]')].map((e) => getComputedStyle(e).filter);`,
    );
    assert.ok(blurred.length >= 2 && blurred.every((f) => f.includes("blur")), JSON.stringify(blurred));
    assert.deepEqual(await driver.executeScript(`return JSON.parse(localStorage.getItem("quorvane-demo-mode"));`), {
      version: 1,
      enabled: true,
      unlocked: true,
    });
    await click(driver, By.xpath("//div[@role='dialog']//button[@aria-label='关闭']"));
  });

  test("a change made the moment the program ends is kept", async () => {
    const [title] = await historyTitles(program.driver);
    await remarkAndEnd(program, title, "最后一刻");
    program = await openProgram(dataDir);
    await program.driver.wait(until.elementLocated(By.xpath("//div[@role='group' and @aria-label='最后一刻']")), 10000);
  });

  test("records, buyers, the remark and demo mode survive a restart", async () => {
    const restarted = await restartProgram(program);
    program = restarted.program;
    const { entries, titles } = restarted.before;
    const { driver } = program;
    assert.deepEqual(await historyEntries(driver), entries);
    // The newest record is shown again.
    const selected = await driver.findElement(By.xpath("//div[@role='group' and @aria-current='true']"));
    assert.equal(await selected.getAttribute("aria-label"), titles[0]);
    await click(driver, button("菜单"));
    await click(driver, By.xpath("//*[@role='menuitem'][contains(., '购买方设置')]"));
    await waitForText(driver, "北京某某科技有限公司");
    await driver.findElement(byText("演示模式"));
    assert.equal((await driver.findElements(containing("欢迎使用quorvane"))).length, 0, "the guide was seen");
  });
});

describe("a history near the storage's limit", () => {
  test("a change made the moment the program ends is kept", async () => {
    // 2.6 million characters: its writing takes the web view a while, long enough to be
    // cut off by a program that ends too soon.
    const dataDir = scratch("large-");
    await storeItems(dataDir, { "quorvane-history": { version: 1, records: syntheticHistory(200, 50) } });
    // Twice, since an early end loses the change only most of the time.
    for (const [index, remark] of [[0, "最后一刻"], [1, "又一刻"]]) {
      let program = await openProgram(dataDir);
      const { driver } = program;
      await driver.wait(async () => (await historyTitles(driver)).length === 200, 15000, "the stored history");
      await remarkAndEnd(program, `记录${index}`, remark);
      program = await openProgram(dataDir);
      const stored = await program.driver.executeScript(`return JSON.parse(localStorage.getItem("quorvane-history"));`);
      await closeProgram(program);
      assert.equal(stored?.records?.length, 200);
      assert.equal(stored.records[index].remark, remark);
    }
  });
});

// Clicks through the page's own handlers: a minimised window takes no pointer input.
async function clickByScript(driver, xpath) {
  await driver.wait(until.elementLocated(By.xpath(xpath)), 10000);
  await driver.executeScript(
    `document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue.click();`,
    xpath,
  );
}

describe("a minimised window", () => {
  test("an analysis that ends meanwhile reaches storage without the window being shown again", async () => {
    const program = await openProgram(scratch("data-"));
    const { driver } = program;
    try {
      await driver.manage().window().minimize();
      // The web view draws nothing now: no animation frame comes.
      const state = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
        let frame = false;
        requestAnimationFrame(() => { frame = true; });
        setTimeout(() => done({ visibility: document.visibilityState, frame }), 500);`);
      assert.deepEqual(state, { visibility: "hidden", frame: false });

      answerDialogs(program, makeInvoices(2));
      await clickByScript(driver, "//button[contains(., '新建分析')]");
      await clickByScript(driver, "//div[@role='dialog']//button[contains(., '选择文件夹')]");
      await driver.wait(async () => (await historyEntries(driver)).length === 1, 60000, "the new record");
      // Without a frame drawn, a write that waits for one would never come.
      const [stored] = await storedHistory(driver, 1);
      assert.equal(stored.result.total_files, 2);
      assert.equal(await driver.executeScript("return document.visibilityState;"), "hidden");
    } finally {
      await closeProgram(program);
    }
  });
});

describe("a long record in the main pane", () => {
  let program;
  before(async () => {
    const dataDir = scratch("long-");
    const long = syntheticRecord("三百张", 300, (i) => `2511300000${String(i).padStart(10, "0")}`, 1765700000000);
    const skipped = Array.from({ length: 40 }, (_, i) => ({ file_name: `说明${i}.txt`, file_path: `/发票/三百张/说明${i}.txt`, extension: ".txt" }));
    long.result.skipped_files = skipped;
    long.result.total_skipped = skipped.length;
    await storeItems(dataDir, { "quorvane-history": { version: 1, records: [long] } });
    program = await openProgram(dataDir);
    await program.driver.wait(until.elementLocated(By.css('table[aria-label="发票列表"]')), 15000);
  });
  after(() => closeProgram(program));

  // Runs `script` in the page (it may use the helpers below) after the frames that
  // follow `prepare` have been drawn, so the rows' window has followed any scroll.
  function inPage(driver, prepare, script, args = {}) {
    return driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
      const args = arguments[0];
      const pane = document.querySelector('[role="region"][aria-label="发票明细"]');
      const frames = (n) => new Promise((r) => { const step = (k) => k ? requestAnimationFrame(() => step(k - 1)) : r(); step(n); });
      // Wholly inside the window and inside \`box\` (default the window), and not covered.
      const inView = (el, box) => {
        const r = el.getBoundingClientRect();
        const b = box ? box.getBoundingClientRect() : { top: 0, bottom: innerHeight, left: 0, right: innerWidth };
        if (r.height === 0 || r.top < Math.max(0, b.top) - 0.5 || r.bottom > Math.min(innerHeight, b.bottom) + 0.5) return false;
        const hit = document.elementFromPoint(Math.min(r.left + 10, innerWidth - 1), (r.top + r.bottom) / 2);
        return el.contains(hit);
      };
      const head = () => [document.querySelector('section[aria-label="分析结果摘要"]'),
        [...document.querySelectorAll("button")].find((b) => b.textContent.includes("个文件未被识别")),
        document.querySelector('[role="group"][aria-label="视图"]')];
      const rowAt = (n) => [...pane.querySelectorAll("tbody tr:not([data-spacer])")].find((tr) => tr.cells[0].textContent.trim() === String(n));
      (async () => { ${prepare}; await frames(3); return (async () => { ${script} })(); })().then(done, (e) => done({ error: String(e) }));`,
      args,
    );
  }

  test("keeps the summary and the tool row in view while every row scrolls by in its own pane", async () => {
    const { driver } = program;
    const start = await inPage(driver, "", `
      return { head: head().map((el) => inView(el)), exportButton: inView([...document.querySelectorAll("button")].find((b) => b.textContent.includes("导出 Excel"))),
               firstRow: inView(rowAt(1), pane), paneScrolls: pane.scrollHeight > pane.clientHeight + 1000,
               page: [...document.querySelectorAll("main, main > div")].map((el) => el.scrollHeight - el.clientHeight) };`);
    assert.deepEqual(start, { head: [true, true, true], exportButton: true, firstRow: true, paneScrolls: true, page: [0, 0] });
    await screenshot(driver, "long-record-top");

    // Step through the pane from top to bottom: every row shows in it on the way.
    const seen = await inPage(driver, "", `
      const seen = new Set();
      for (let top = 0; ; top += pane.clientHeight / 2) {
        pane.scrollTop = top;
        await frames(3);
        for (const tr of pane.querySelectorAll("tbody tr:not([data-spacer])")) if (inView(tr, pane)) seen.add(Number(tr.cells[0].textContent));
        if (pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 1) break;
      }
      return [...seen].sort((a, b) => a - b);`);
    assert.deepEqual(seen, Array.from({ length: 300 }, (_, i) => i + 1));

    // The last row brought into view as a person would: the head stays put, the total row follows.
    const end = await inPage(driver, "pane.scrollTop = 0; await frames(2); pane.scrollTop = pane.scrollHeight", `
      rowAt(300).scrollIntoView({ block: "nearest" });
      await frames(3);
      const total = pane.querySelector("tfoot tr");
      return { head: head().map((el) => inView(el)), last: inView(rowAt(300), pane), total: inView(total, pane), totalText: total.textContent.replace(/\\s+/g, " ").trim() };`);
    assert.deepEqual({ ...end, totalText: end.totalText.startsWith("总计 (300 项)") }, { head: [true, true, true], last: true, total: true, totalText: true });
    await screenshot(driver, "long-record-bottom");
  });

  test("says why an invoice needs checking on its 待核对 badge", async () => {
    const { driver } = program;
    // Missing amounts sort first.
    await click(driver, By.xpath("//table[@aria-label='发票列表']//thead//button[starts-with(normalize-space(.), '金额')]"));
    const titles = await inPage(driver, "pane.scrollTop = 0", `
      return [...pane.querySelectorAll("tbody span")].filter((s) => s.textContent === "待核对").map((s) => s.title);`);
    assert.deepEqual(titles, Array(18).fill("未能识别金额"));
    await click(driver, By.xpath("//table[@aria-label='发票列表']//thead//button[starts-with(normalize-space(.), '文件名')]"));
  });

  test("scrolls the category view in the same pane", async () => {
    const { driver } = program;
    await click(driver, button("分类"));
    await click(driver, button("全部展开"));
    const end = await inPage(driver, "pane.scrollTop = pane.scrollHeight", `
      const bar = [...pane.querySelectorAll("p")].find((p) => p.textContent.startsWith("总计"));
      return { head: head().map((el) => inView(el)), total: inView(bar.parentElement, pane), scrolled: pane.scrollTop > 5000,
               noExport: ![...document.querySelectorAll("button")].some((b) => b.textContent.includes("导出 Excel")) };`);
    assert.deepEqual(end, { head: [true, true, true], total: true, scrolled: true, noExport: true });
    await inPage(driver, "pane.scrollTop = pane.scrollHeight / 2", "return null;");
    await screenshot(driver, "long-record-category-scrolled");
    await click(driver, button("列表"));
  });

  test("a low window with the skipped files open still leaves the rows a usable pane, and the column scrolls to it", async () => {
    const { driver } = program;
    const rect = await driver.manage().window().getRect();
    try {
      await driver.manage().window().setRect({ width: 1100, height: 560 });
      await driver.wait(async () => (await driver.executeScript("return innerHeight;")) < 600, 5000, "the smaller window");
      await click(driver, By.xpath("//button[contains(., '个文件未被识别')]"));
      const low = await inPage(driver, "", `
        const main = document.querySelector("main");
        main.scrollTop = main.scrollHeight;
        await frames(3);
        pane.scrollTop = pane.scrollHeight;
        await frames(3);
        return { paneHeight: pane.clientHeight, mainScrolls: main.scrollHeight > main.clientHeight,
                 spaceBelow: innerHeight - pane.getBoundingClientRect().bottom, total: inView(pane.querySelector("tfoot tr"), pane),
                 last: inView(rowAt(300), pane) };`);
      // The pane keeps its minimum, and the main pane scrolls to its end, the column's margin below it.
      assert.deepEqual({ ...low, paneHeight: low.paneHeight >= 280, spaceBelow: low.spaceBelow >= 20 }, {
        paneHeight: true, mainScrolls: true, spaceBelow: true, total: true, last: true,
      });
      await screenshot(driver, "long-record-low-window");
    } finally {
      await driver.manage().window().setRect(rect);
    }
  });
});
