// The whole job in the real window, as a person does it: choose or drop a folder,
// some PDFs or an archive, pick the buyers to check against, follow the progress,
// read the result in both views, export it, read the change history, and find it all
// again after a restart.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import {
  answerDialogs,
  button,
  click,
  closeProgram,
  containing,
  dialogsAsked,
  dragFiles,
  historyEntries,
  historyTitles,
  makeArchive,
  makeInvoices,
  makeRoad,
  notices,
  openProgram,
  recordNotices,
  restartProgram,
  storedHistory,
  scratch,
  screenshot,
  sleep,
  textsOf,
  waitForNotice,
  waitForText,
} from "./harness.mjs";

const COMPANY = "北京某某科技有限公司";
const COMPANY_TAX = "91110108MA01XY5K3P";
const DIALOG_FOLDER_BUTTON = By.xpath("//div[@role='dialog']//button[contains(., '选择文件夹')]");
const DIALOG_FILES_BUTTON = By.xpath("//div[@role='dialog']//button[contains(., '选择文件')][not(contains(., '夹'))]");

async function waitForRecords(driver, count, timeout = 90000) {
  await driver.wait(async () => (await historyEntries(driver)).length === count, timeout, `${count} records`);
}

async function selectRecord(driver, title, index = 0) {
  const cards = await driver.findElements(By.xpath(`//ul[@aria-label='历史记录']//div[@role='group' and @aria-label='${title}']`));
  await cards[index].click();
  await driver.wait(async () => (await cards[index].getAttribute("aria-current")) === "true", 5000);
}

/** The list's rows as shown: file name, amount text, invoice number, category, folder. */
async function listRows(driver) {
  return driver.executeScript(`
    const table = document.querySelector('table[aria-label="发票列表"]');
    const heads = [...table.querySelectorAll("thead th")].map((th) => th.textContent.replace(/[↑↓]/g, "").trim());
    const at = (name, n = 0) => heads.reduce((found, h, i) => (h === name ? [...found, i] : found), [])[n];
    return [...table.querySelectorAll("tbody tr")].map((tr) => {
      const cells = [...tr.children].map((td) => td.textContent.trim());
      return { file: cells[at("文件名")], amount: cells[at("金额")], number: cells[at("发票号码")], category: cells[at("分类")],
               folder: cells[at("来源")], duplicate: cells[at("重复")], buyer: cells[at("购买方")] };
    });`);
}

function amountOf(text) {
  return text === "待核对" ? 0 : Number(text.replace(/[¥,]/g, ""));
}

/** Starts recording the progress card's texts as they change. */
async function recordProgress(driver) {
  await driver.executeScript(`
    window.__e2eProgress = [];
    const note = () => {
      const m = /处理进度: (\\d+)\\/(\\d+)/.exec(document.body.innerText);
      const last = window.__e2eProgress[window.__e2eProgress.length - 1];
      if (m && m[0] !== last) window.__e2eProgress.push(m[0]);
    };
    window.__e2eProgressObserver?.disconnect();
    window.__e2eProgressObserver = new MutationObserver(note);
    window.__e2eProgressObserver.observe(document.body, { childList: true, subtree: true, characterData: true });`);
}

describe("the main road", () => {
  let program;
  let dataDir;
  let many;
  let road;
  const work = scratch("road-data-");

  before(async () => {
    dataDir = scratch("data-");
    many = makeInvoices(60);
    road = makeRoad();
    program = await openProgram(dataDir);
    await recordNotices(program.driver);
  });
  after(() => closeProgram(program));

  test("a folder chosen in the folder picker is analysed with a moving progress card", async () => {
    const { driver } = program;
    await waitForText(driver, "开始分析发票");
    await screenshot(driver, "main-landing");
    await recordProgress(driver);
    answerDialogs(program, many);
    await click(driver, By.xpath("//section[@aria-label='开始分析发票']//button[contains(., '选择文件夹')]"));
    await driver.wait(until.elementLocated(containing("处理进度:")), 30000);
    await screenshot(driver, "main-progress");
    await waitForRecords(driver, 1);
    const seen = await driver.executeScript("return window.__e2eProgress;");
    const counts = seen.map((t) => Number(/: (\d+)\//.exec(t)[1]));
    assert.ok(counts.length >= 3, `the card moved: ${seen.join(" | ")}`);
    assert.ok(counts.every((c, i) => i === 0 || c > counts[i - 1]), seen.join(" | "));
    assert.ok(seen.every((t) => t.endsWith("/60")));
    assert.deepEqual(dialogsAsked(program).at(-1), {
      dialog: "open",
      args: { options: { title: "选择发票文件夹", directory: true, multiple: false } },
    });
    await waitForNotice(driver, "分析完成！共 60 个发票，总金额 ¥183,000.00");
    await driver.wait(until.elementLocated(By.css("table[aria-label='发票列表']")), 10000);
    await screenshot(driver, "main-list");
  });

  test("the same folder analysed again marks its duplicates in both records", async () => {
    const { driver } = program;
    await recordNotices(driver);
    await click(driver, button("新建分析"));
    await driver.wait(until.elementIsVisible(await driver.findElement(By.xpath("//div[@role='dialog']//button[contains(., '选择文件夹')]"))), 5000);
    await screenshot(driver, "dialog-new-analysis");
    answerDialogs(program, many);
    await click(driver, DIALOG_FOLDER_BUTTON);
    await waitForRecords(driver, 2);
    await waitForNotice(driver, "发现 60 组重复发票，请检查");
    assert.deepEqual(await notices(driver), ["分析完成！共 60 个发票，总金额 ¥183,000.00", "发现 60 组重复发票，请检查"]);
    const entries = await historyEntries(driver);
    assert.ok(entries.every((e) => e.includes("60张重复")), entries.join(" | "));
    // The first record stays shown; both show every row as a duplicate.
    for (const index of [1, 0]) {
      await selectRecord(driver, many.split("/").pop(), index);
      const rows = await listRows(driver);
      assert.equal(rows.length, 60);
      assert.ok(rows.every((r) => r.duplicate === "重复"));
    }
    assert.equal((await driver.findElements(By.xpath("//div[@role='dialog']"))).length, 0, "the folder route closed its dialog");
  });

  test("with buyers configured the buyer selection opens first; notices come in the order completion, duplicates, buyers", async () => {
    const { driver } = program;
    await click(driver, button("菜单"));
    await click(driver, By.xpath("//*[@role='menuitem'][contains(., '购买方设置')]"));
    await click(driver, By.xpath("//button[contains(., '添加购买方')]"));
    await driver.findElement(By.css("input[aria-label='购买方名称']")).sendKeys(COMPANY);
    await driver.findElement(By.css("input[aria-label='纳税人识别号']")).sendKeys(COMPANY_TAX);
    await click(driver, button("添加"));
    await click(driver, By.xpath("//button[contains(., '添加购买方')]"));
    await driver.findElement(By.css("input[aria-label='购买方名称']")).sendKeys("上海另一家贸易有限公司");
    await driver.findElement(By.css("input[aria-label='纳税人识别号']")).sendKeys("91310000MA1FL9ZZ9Z");
    await click(driver, button("添加"));
    await waitForText(driver, "91310000MA1FL9ZZ9Z");
    await screenshot(driver, "dialog-buyer-settings");
    await click(driver, By.xpath("//div[@role='dialog']//button[@aria-label='关闭']"));

    for (const round of [1, 2]) {
      await recordNotices(driver);
      await click(driver, button("新建分析"));
      answerDialogs(program, road);
      await click(driver, DIALOG_FOLDER_BUTTON);
      await waitForText(driver, "选择本次分析要匹配的购买方。取消全选表示不做购买方匹配检查。");
      await waitForText(driver, "已选 2/2");
      if (round === 2) {
        // Checked against the company alone this time: the other buyer's invoice
        // is flagged.
        await click(driver, By.xpath("//div[@role='dialog']//li[contains(., '上海另一家贸易有限公司')]"));
        await waitForText(driver, "已选 1/2");
        await screenshot(driver, "dialog-buyer-selection");
      }
      await click(driver, button("开始分析"));
      await waitForRecords(driver, 2 + round);
      const expected = ["分析完成！共 5 个发票，总金额 ¥37,488.50"];
      if (round === 2) expected.push("发现 4 组重复发票，请检查", "发现 1 个发票购买方不匹配，请检查");
      await waitForNotice(driver, expected.at(-1));
      await sleep(300);
      assert.deepEqual(await notices(driver), expected);
    }
    const stored = (await storedHistory(driver, 4)).map((r) => r.selectedBuyerIds?.length ?? 0);
    assert.deepEqual(stored.slice(0, 2), [1, 2]);
    const [checkedAgainstOne, checkedAgainstBoth] = await historyEntries(driver);
    assert.match(checkedAgainstOne, /1 买方不匹配 1 待核对/);
    assert.doesNotMatch(checkedAgainstBoth, /买方不匹配/);
  });

  test("the result shows its summary, skipped files, badges and the mismatch", async () => {
    const { driver } = program;
    await selectRecord(driver, "发票", 0);
    const summary = await driver.findElement(By.css("section[aria-label='分析结果摘要']")).getText();
    for (const part of ["¥37,488.50", "金额总计", "识别率 (4/5)", "80%", "1 个发票需要人工核对", "匹配购买方：", COMPANY]) {
      assert.ok(summary.includes(part), `${part} in ${summary}`);
    }
    await click(driver, By.xpath("//button[contains(., '个文件未被识别，已跳过')]"));
    await waitForText(driver, "说明.txt");
    const rows = await listRows(driver);
    const byFile = Object.fromEntries(rows.map((r) => [r.file, r]));
    assert.equal(byFile["餐费.pdf"].buyer, "不匹配");
    assert.equal(byFile["办公用品.pdf"].buyer, "匹配");
    assert.equal(byFile["收据.pdf"].amount, "待核对");
    assert.equal(byFile["收据.pdf"].category, "其他");
    assert.equal(byFile["办公用品-复印.pdf"].duplicate, "重复");
    await screenshot(driver, "main-list-checked");
  });

  test("every sortable column sorts both ways, equal rows keeping their order", async () => {
    const { driver } = program;
    const keys = {
      文件名: (r) => r.file,
      金额: (r) => amountOf(r.amount),
      发票号码: (r) => r.number,
      分类: (r) => r.category,
      来源: (r) => r.folder,
    };
    for (const [header, key] of Object.entries(keys)) {
      for (const direction of [1, -1]) {
        if (!(header === "文件名" && direction === 1)) {
          await click(driver, By.xpath(`//table[@aria-label='发票列表']//thead//button[normalize-space(translate(., '↑↓', ''))='${header}']`));
        }
        const rows = await listRows(driver);
        const values = rows.map(key);
        const ordered = await driver.executeScript(
          `const [values, direction, numeric, chinese] = arguments;
           return values.every((v, i) => i === 0 || direction * (numeric ? values[i - 1] - v
             : chinese ? values[i - 1].localeCompare(v, "zh-CN") : values[i - 1].localeCompare(v)) <= 0);`,
          values,
          direction,
          header === "金额",
          header === "分类",
        );
        assert.ok(ordered, `${header} ${direction}: ${values.join(", ")}`);
        const arrow = await driver.findElement(By.xpath(`//thead//button[contains(., '${header}')]`)).getText();
        assert.ok(arrow.endsWith(direction === 1 ? "↑" : "↓"), arrow);
      }
    }
  });

  test("the category view groups by category, largest total first, and expands", async () => {
    const { driver } = program;
    await click(driver, button("分类"));
    assert.equal((await driver.findElements(containing("导出 Excel", "button"))).length, 0, "no export in the category view");
    const heads = await textsOf(driver, "button[aria-expanded]");
    const groups = heads.filter((h) => /张\)/.test(h));
    assert.deepEqual(
      groups.map((g) => g.replace(/^▶/, "").split("(")[0].trim()),
      ["信息技术服务", "办公用品", "餐饮服务", "其他"],
    );
    await click(driver, button("全部展开"));
    await driver.wait(until.elementLocated(By.css("table[aria-label='其他']")), 5000);
    await waitForText(driver, "总计");
    await driver.wait(until.elementLocated(button("全部折叠")), 5000);
    await screenshot(driver, "main-category");
    await click(driver, By.xpath("//button[@aria-expanded='true'][contains(., '其他')]"));
    assert.equal((await driver.findElements(By.css("table[aria-label='其他']"))).length, 0);
    await driver.wait(until.elementLocated(button("全部展开")), 5000);
    await click(driver, button("列表"));
    // The list keeps the sort it had.
    const arrow = await driver.findElement(By.xpath("//thead//button[contains(., '来源')]")).getText();
    assert.ok(arrow.endsWith("↓"));
  });

  test("the export writes the workbook the save dialog names, and a real reader reads it back", async () => {
    const { driver } = program;
    await recordNotices(driver);
    const target = join(work, "三月发票.xlsx");
    answerDialogs(program, target);
    await click(driver, By.xpath("//button[contains(., '导出 Excel')]"));
    await waitForNotice(driver, "导出成功");
    const save = dialogsAsked(program).at(-1);
    assert.equal(save.dialog, "save");
    assert.match(save.args.options.defaultPath, /^发票_发票明细_\d{8}_\d{6}\.xlsx$/);
    assert.deepEqual(save.args.options.filters, [{ name: "Excel 文件", extensions: ["xlsx"] }]);
    assert.equal(save.args.options.title, undefined);

    const stored = (await storedHistory(driver, 4))[0].result;
    const read = JSON.parse(
      execFileSync("/usr/bin/python3", [join(import.meta.dirname, "read_workbook.py"), target], { encoding: "utf8" }),
    );
    assert.deepEqual(read.sheets, ["发票明细"]);
    assert.deepEqual(read.widths, [6, 30, 15, 12, 12, 25, 22, 20]);
    const [header, ...rest] = read.rows;
    assert.deepEqual(header, [
      ["序号", "str"], ["文件名", "str"], ["金额", "str"], ["发票号码", "str"],
      ["分类", "str"], ["购买方名称", "str"], ["购买方税号", "str"], ["来源文件夹", "str"],
    ]);
    const invoices = stored.folders.flatMap((f) => f.invoices.map((i) => ({ ...i, folder: f.folder_name })));
    assert.equal(rest.length, invoices.length + 1);
    invoices.forEach((inv, i) => {
      const text = (v) => [v ?? "", "str"];
      assert.deepEqual(rest[i], [
        [i + 1, "int"],
        text(inv.file_name),
        inv.amount === null ? ["", "str"] : [inv.amount, Number.isInteger(inv.amount) ? "int" : "float"],
        text(inv.invoice_number),
        text(inv.category ?? "其他"),
        text(inv.buyer_name),
        text(inv.buyer_tax_id),
        text(inv.folder),
      ], `row ${i + 1}`);
    });
    const sum = invoices.reduce((s, inv) => s + (inv.amount ?? 0), 0);
    assert.deepEqual(rest.at(-1), [
      ["合计", "str"], [`${invoices.length} 项`, "str"], [sum, Number.isInteger(sum) ? "int" : "float"],
      ["", "str"], ["", "str"], ["", "str"], ["", "str"], ["", "str"],
    ]);
    assert.equal(read.formats.every((f) => f === "General"), true);
  });

  test("PDFs chosen in the file picker are analysed as selected files", async () => {
    const { driver } = program;
    await click(driver, button("新建分析"));
    answerDialogs(program, [join(road, "2024-一月", "办公用品.pdf"), join(road, "2024-一月", "说明.txt"), join(road, "2024-二月", "软件服务.pdf")]);
    await click(driver, DIALOG_FILES_BUTTON);
    await click(driver, button("开始分析"));
    await waitForRecords(driver, 5);
    assert.equal((await historyTitles(driver))[0], "2 个文件");
    const asked = dialogsAsked(program).filter((d) => d.dialog === "open").at(-1);
    assert.deepEqual(asked.args.options, {
      title: "选择发票文件",
      directory: false,
      multiple: true,
      filters: [{ name: "发票文件", extensions: ["pdf", "zip", "rar"] }],
    });
    assert.equal((await driver.findElements(By.xpath("//div[@role='dialog']"))).length, 0, "the file route closed its dialog");
  });

  test("archives dropped on the window are analysed; a PDF dropped with a ZIP leaves only the ZIP", async () => {
    const { driver } = program;
    const zip = makeArchive("zip", 3);
    const rar = makeArchive("rar", 2);
    const hold = dragFiles("hold", [zip]);
    await waitForText(driver, "支持文件夹或 ZIP/RAR 压缩包", 15000);
    await screenshot(driver, "drop-overlay");
    await hold;
    let count = 5;
    for (const [paths, files] of [[[zip], 3], [[rar], 2], [[join(road, "2024-一月", "办公用品.pdf"), zip], 3]]) {
      await dragFiles("drop", paths);
      await click(driver, button("开始分析"), 15000);
      await waitForRecords(driver, ++count);
      const [newest] = await storedHistory(driver, count);
      assert.equal(newest.result.total_files, files);
      assert.equal(newest.sourceType, paths.at(-1).endsWith(".rar") ? "rar" : "zip");
    }
    assert.deepEqual((await historyTitles(driver)).slice(0, 3), ["发票包.zip", "发票包.rar", "发票包.zip"]);
    await selectRecord(driver, "发票包.rar");
    const open = await driver.findElements(By.xpath("//table[@aria-label='发票列表']//button[normalize-space(.)='打开']"));
    assert.equal(open.length, 2);
    for (const b of open) {
      assert.equal(await b.isEnabled(), false);
      assert.equal(await b.getAttribute("title"), "压缩包来源，文件已删除");
    }
  });

  test("the change-history dialog shows the releases of the shipped change history", async () => {
    const { driver } = program;
    await click(driver, button("菜单"));
    await click(driver, By.xpath("//*[@role='menuitem'][contains(., '更新记录')]"));
    const text = readFileSync(join(process.cwd(), "CHANGELOG.md"), "utf8");
    const shipped = [...text.matchAll(/^## \[(\d+\.\d+\.\d+)\]/gm)].map((m) => `v${m[1]}`);
    await driver.wait(until.elementLocated(By.xpath(`//div[@role='dialog']//*[contains(., '${shipped.at(-1)}')]`)), 10000);
    const shown = await driver.executeScript(
      `return [...document.querySelectorAll('[role="dialog"] *')].filter((e) => e.children.length === 0)
         .map((e) => e.textContent.trim()).filter((t) => /^v\\d+\\.\\d+\\.\\d+$/.test(t));`,
    );
    assert.deepEqual(shown, shipped);
    // Every section shows its category's own symbol, and every item as written.
    const symbols = { Added: "✨", Changed: "🔄", Fixed: "🐛", Removed: "🗑️", Deprecated: "⚠️", Security: "🔒" };
    const categories = [...text.matchAll(/^### (.+)$/gm)].map((m) => m[1]);
    assert.ok(categories.length > 0 && categories.every((c) => c in symbols), `categories: ${categories}`);
    const headings = await driver.executeScript(`return [...document.querySelectorAll('[role="dialog"] h4')].map((h) => h.textContent.trim());`);
    assert.deepEqual(headings, categories.map((c) => `${symbols[c]} ${c}`));
    const items = await driver.executeScript(
      `return [...document.querySelectorAll('[role="dialog"] li')].map((li) => li.lastElementChild.textContent);`);
    assert.deepEqual(items, [...text.matchAll(/^- (.+)$/gm)].map((m) => m[1]));
    await screenshot(driver, "dialog-changelog");
    await click(driver, By.xpath("//div[@role='dialog']//button[normalize-space(.)='关闭']"));
    await click(driver, button("菜单"));
    await click(driver, By.xpath("//*[@role='menuitem'][contains(., '联系客服')]"));
    await waitForText(driver, "使用微信扫一扫");
    await screenshot(driver, "dialog-contact");
    await click(driver, By.xpath("//div[@role='dialog']//button[@aria-label='关闭']"));
  });

  test("after a restart the history, the shown record and the buyers are as they were", async () => {
    const restarted = await restartProgram(program);
    program = restarted.program;
    const { entries, titles } = restarted.before;
    const { driver } = program;
    assert.deepEqual(await historyTitles(driver), titles);
    assert.deepEqual(await historyEntries(driver), entries);
    const selected = await driver.findElement(By.xpath("//div[@role='group' and @aria-current='true']"));
    assert.equal(await selected.getAttribute("aria-label"), titles[0], "the newest record is shown");
    await click(driver, button("菜单"));
    await click(driver, By.xpath("//*[@role='menuitem'][contains(., '购买方设置')]"));
    await waitForText(driver, COMPANY_TAX);
    await waitForText(driver, "91310000MA1FL9ZZ9Z");
  });
});
