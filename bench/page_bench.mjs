// Speed of the page in the real window, with histories written straight into its
// storage: (a) a record of 5,000 invoices: from selecting it to the list painted, and
// from a sort click to the repaint; (b) a history of 200 records of 50 invoices each:
// from the page's start to the sidebar painted with every badge, and from one more
// analysis' last progress event (and from its answer) to the sidebar painted with the
// new record.
// Run through bench/page_bench.sh; figures are printed, nothing is asserted.
import { test } from "node:test";
import { closeProgram, makeInvoices, openProgram, scratch, storeItems, answerDialogs, click, button } from "../tests/e2e/harness.mjs";
import { FIXTURE_BUYERS as buyers, syntheticHistory, syntheticRecord as record } from "../tests/e2e/history_fixture.mjs";

const RUNS = Number(process.env.QV_BENCH_RUNS ?? 5);
// QV_BENCH_ONLY=a or =b runs one of the two.
const only = (name) => !process.env.QV_BENCH_ONLY || process.env.QV_BENCH_ONLY === name;

async function withStoredHistory(records, buyers, measure) {
  const dataDir = scratch("bench-data-");
  await storeItems(dataDir, {
    "quorvane-history": { version: 1, records },
    "quorvane-buyer-settings": { version: 1, buyers },
  });
  // The measurement may start the program anew; the last one started is ended here.
  const session = { program: await openProgram(dataDir) };
  try {
    return await measure(session);
  } finally {
    await closeProgram(session.program);
  }
}

// Milliseconds from `start` (a script run in the page, given `t0`) until `ready()`
// holds and the frame after it has been painted. A start that throws ends the run with
// its error, where the web view would otherwise wait for the script's time limit.
async function timeToPaint(driver, startScript, readyScript) {
  const ms = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const ready = () => (${readyScript});
    const t0 = performance.now();
    try {
      (${startScript})();
    } catch (error) {
      done(String(error));
      return;
    }
    const poll = () => ready() ? requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0)) : requestAnimationFrame(poll);
    poll();`);
  if (typeof ms !== "number") throw new Error(`the measured step did not start: ${ms}`);
  return ms;
}

function summary(name, values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`${name}: median ${median.toFixed(0)} ms, min ${sorted[0].toFixed(0)} ms, max ${sorted.at(-1).toFixed(0)} ms (${values.map((v) => v.toFixed(0)).join(", ")})`);
}

// Runs one more folder analysis RUNS times from the sidebar: milliseconds from its last
// progress event, and from the analysis command's answer (the page's own share), until
// the sidebar shows the new record painted.
async function addRecords(program, folder, existing) {
  const { driver } = program;
  const times = [];
  const fromAnswer = [];
  for (let run = 0; run < RUNS; run++) {
    const count = existing + run;
    await click(driver, button("新建分析"));
    answerDialogs(program, folder);
    const measured = driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const internals = window.__QUORVANE_INTERNALS__;
      let t0 = 0;
      let answered = 0;
      const handler = internals.transformCallback(() => { t0 = performance.now(); });
      // The bridge parses every answer as it arrives, before the page's code continues:
      // the first answer that holds a result marks the analysis' end.
      const parse = JSON.parse;
      JSON.parse = function (text, reviver) {
        if (answered === 0 && typeof text === "string" && text.includes('"grand_total"')) answered = performance.now();
        return parse.call(this, text, reviver);
      };
      const finish = () => {
        JSON.parse = parse;
        const now = performance.now();
        done([now - t0, answered > 0 ? now - answered : null]);
      };
      const ready = () => t0 > 0 && document.querySelectorAll('ul[aria-label="历史记录"] > li').length === ${count + 1};
      const poll = () => ready() ? requestAnimationFrame(() => setTimeout(finish, 0)) : requestAnimationFrame(poll);
      // The session runs one command at a time, so the script starts the analysis itself.
      internals.invoke("plugin:event|listen", { event: "analysis-progress", target: { kind: "Any" }, handler }).then(() => {
        [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.includes("选择文件夹")).click();
        // With a buyer configured, the buyer selection comes first.
        const confirm = () => {
          const start = [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent === "开始分析");
          if (start) start.click(); else requestAnimationFrame(confirm);
        };
        confirm();
        poll();
      });`);
    const [fromProgress, fromAnswerMs] = await measured;
    times.push(fromProgress);
    if (fromAnswerMs === null) throw new Error("the analysis answer was not seen");
    fromAnswer.push(fromAnswerMs);
  }
  return { times, fromAnswer };
}

test("(a) a record of 5,000 invoices", { skip: !only("a"), timeout: 900000 }, async () => {
  const big = record("五千张", 5000, (i) => `2511200000${String(i).padStart(10, "0")}`, 1765700000000);
  const small = record("十张", 10, (i) => `2511299999${String(i).padStart(10, "0")}`, 1765700001000);
  const select = [];
  const sort = [];
  await withStoredHistory([small, big], buyers, async ({ program: { driver } }) => {
    const card = (title) => `[...document.querySelectorAll('ul[aria-label="历史记录"] div[role="group"]')].find((g) => g.getAttribute("aria-label") === "${title}")`;
    // The total row counts the record's invoices; it is drawn in the same commit as the rows.
    const shows = (n) => `(document.querySelector('table[aria-label="发票列表"] tfoot')?.textContent ?? "").includes("(${n} 项)")`;
    // The sidebar is drawn a moment after the page has started.
    await driver.wait(async () => driver.executeScript(`return Boolean(${card("五千张")} && ${card("十张")});`), 30000, "the two records in the sidebar");
    for (let run = 0; run < RUNS; run++) {
      select.push(await timeToPaint(driver, `() => ${card("五千张")}.click()`, shows(5000)));
      // A sort by amount, then back by file name: the header's arrow moves in the
      // same commit as the rows.
      const headerButton = (label) =>
        `[...document.querySelectorAll('table[aria-label="发票列表"] thead button')].find((b) => b.textContent.startsWith("${label}"))`;
      for (const header of ["金额", "文件名"]) {
        sort.push(await timeToPaint(driver, `() => ${headerButton(header)}.click()`, `${headerButton(header)}.textContent.endsWith("↑")`));
      }
      await timeToPaint(driver, `() => ${card("十张")}.click()`, shows(10));
    }
  });
  summary("select the 5,000-invoice record -> list painted", select);
  summary("sort click -> list repainted", sort);
});

test("(b) a history of 200 records of 50 invoices each", { skip: !only("b"), timeout: 900000 }, async () => {
  // Neighbouring records share a fifth of their numbers, so every record has badges.
  const records = syntheticHistory(200, 50);
  const start = [];
  const add = [];
  const addToShort = [];
  const addFromAnswer = [];
  const addToShortFromAnswer = [];
  const folder = makeInvoices(1);
  await withStoredHistory(records, buyers, async (session) => {
    const badges = `document.querySelectorAll('ul[aria-label="历史记录"] > li').length === 200 &&
      [...document.querySelectorAll('ul[aria-label="历史记录"] > li')].every((li) => /张重复/.test(li.textContent) && /买方不匹配/.test(li.textContent))`;
    const { driver } = session.program;
    for (let run = 0; run < RUNS; run++) {
      // The page starts anew; from the document's start (its time origin) until the
      // sidebar is complete, polled from the session as fast as it answers (a few ms
      // a round), so the figure is an upper bound by that much.
      const before = await driver.executeScript("return performance.timeOrigin;");
      await driver.navigate().refresh();
      for (const give = Date.now() + 60000; ; ) {
        if (Date.now() > give) throw new Error("the sidebar did not fill after a reload");
        const [origin, now, ready] = await driver.executeScript(`return [performance.timeOrigin, performance.now(), ${badges}];`);
        if (origin !== before && ready) {
          start.push(now);
          break;
        }
      }
    }
    const added = await addRecords(session.program, folder, 200);
    add.push(...added.times);
    addFromAnswer.push(...added.fromAnswer);
  });
  await withStoredHistory(records.slice(0, 1), buyers, async (session) => {
    const added = await addRecords(session.program, folder, 1);
    addToShort.push(...added.times);
    addToShortFromAnswer.push(...added.fromAnswer);
  });
  summary("page start -> sidebar with every badge painted (upper bound)", start);
  summary("one more analysis: last progress event -> new record painted (includes analysing its PDF)", add);
  summary("one more analysis: its answer -> new record painted (the page's share)", addFromAnswer);
  summary("the same with a history of one record (what does not depend on the history)", addToShort);
  summary("the same, from the answer", addToShortFromAnswer);
});
