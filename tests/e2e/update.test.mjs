// The self-update road on loopback: a local HTTPS server with a test certificate
// authority serves the release manifest and signed portable bundles; the real
// program, installed from its bundle into a scratch folder and started from there
// with the test-only updater settings, checks, downloads with progress events,
// verifies, installs into its own folder and restarts as the new program.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { button, click, containing, screenshot, waitForText } from "./harness.mjs";
import {
  REPO, WORK, endPrograms, endSession, hasChild, invoke, makeBundle, makeSigningKey, makeTestCertificates, newFolder, openProgram,
  programsUsing, sign, snapshot, startDriver, startUpdateServer, unpackBundle, waitFor,
  writeUpdaterSettings,
} from "./update_helpers.mjs";

const SETTINGS_VARIABLE = "QUORVANE_UPDATER_TEST_SETTINGS";
const NO_PLATFORM_TEXT =
  'None of the fallback platforms `["linux-x86_64"]` were found in the response `platforms` object';

// Runs download_and_install from the page and collects the channel's messages.
function downloadAndInstall(driver, rid) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const internals = window.__QUORVANE_INTERNALS__;
     const events = [];
     const channel = internals.transformCallback((message) => events.push(message));
     internals.invoke("plugin:updater|download_and_install", { rid: arguments[0], onEvent: channel }).then(
       (value) => done({ ok: true, value, events }),
       (error) => done({ ok: false, type: typeof error, error: String(error), events }));`,
    rid,
  );
}

function checkEvents(events, contentLength) {
  assert.deepEqual(events[0], { event: "Started", data: { contentLength } });
  assert.deepEqual(events.at(-1), { event: "Finished" });
  const progress = events.slice(1, -1);
  assert.ok(progress.length >= 1);
  for (const e of progress) {
    assert.equal(e.event, "Progress");
    assert.ok(Number.isInteger(e.data.chunkLength) && e.data.chunkLength > 0);
  }
  return progress.reduce((sum, e) => sum + e.data.chunkLength, 0);
}

describe("self-update from a local HTTPS server", () => {
  let server;
  let driverService;
  let driver;
  let dataDir;
  let installParent;
  let installFolder;
  const files = {};

  before(async () => {
    const keys = newFolder("keys-");
    const certs = makeTestCertificates(join(keys, "tls"));
    const release = makeSigningKey(keys, "release");
    const other = makeSigningKey(keys, "other");

    // The installed program: the built program's own bundle, unpacked.
    const current = makeBundle(join(newFolder("bundle-"), "quorvane-current.tar.gz"));
    installParent = newFolder("install-");
    installFolder = unpackBundle(current, installParent);

    // The newer release: the same program folder with a change history that starts
    // with 9.9.9, packed by the same script.
    const changelog = readFileSync(join(REPO, "CHANGELOG.md"), "utf8").replace(
      /\n## \[/, "\n## [9.9.9] - 2026-12-01\n\n### Added\n- 端到端测试发布的新版本\n\n## [");
    const newerChangelog = join(newFolder("newer-"), "CHANGELOG.md");
    writeFileSync(newerChangelog, changelog);
    files.newer = makeBundle(join(newFolder("bundle-"), "quorvane-9.9.9.tar.gz"), newerChangelog);
    files.newerSignature = sign(files.newer, release, `${files.newer}.minisig`);
    files.otherSignature = sign(files.newer, other, `${files.newer}.other.minisig`);

    server = await startUpdateServer(certs);
    const settings = writeUpdaterSettings(join(keys, "settings.json"),
      { endpoints: [server.endpoint], pubkey: release.pubkey, caFile: certs.caFile });
    driverService = await startDriver({ env: { [SETTINGS_VARIABLE]: settings }, cwd: newFolder("cwd-"),
      log: join(WORK, "update-driver.log") });
    dataDir = newFolder("data-");
    driver = await openProgram(driverService.url, join(installFolder, "quorvane"), dataDir);
  });

  after(() => endSession({ driver, dataDir, driverService, server }));

  function manifest(platforms) {
    return { status: 200, body: { version: "v9.9.9", notes: "新版本说明", pub_date: "2026-12-01T10:00:00+08:00", platforms } };
  }

  test("an endpoint answering 204 means no update", async () => {
    server.state.manifest = () => ({ status: 204 });
    server.state.requests.length = 0;
    assert.deepEqual(await invoke(driver, "plugin:updater|check"), { ok: true, value: null });
    assert.deepEqual(server.state.requests, [
      { url: "/latest.json", accept: "application/json", userAgent: "quorvane-updater/1.6.3" },
    ]);
  });

  test("a manifest without this platform's package fails the check", async () => {
    server.state.manifest = () => manifest({
      "windows-x86_64": { url: `${server.origin}/files/q.exe`, signature: files.newerSignature },
    });
    assert.deepEqual(await invoke(driver, "plugin:updater|check"),
      { ok: false, type: "string", isError: false, error: NO_PLATFORM_TEXT });
  });

  test("a package signed with another key fails after Finished and changes nothing", async () => {
    const url = server.addFile("other-key.tar.gz", files.newer, true);  // no Content-Length
    server.state.manifest = () => manifest({ "linux-x86_64": { url, signature: files.otherSignature } });
    const found = await invoke(driver, "plugin:updater|check");
    assert.equal(found.ok, true, found.error);
    const before = snapshot(installParent);

    const run = await downloadAndInstall(driver, found.value.rid);
    assert.equal(run.ok, false);
    assert.equal(run.type, "string");
    assert.equal(run.error, "The signature was created with a different key than the one provided");
    assert.equal(checkEvents(run.events, null), readFileSync(files.newer).length);
    assert.deepEqual(snapshot(installParent), before);
    assert.deepEqual(readdirSync(installParent), ["quorvane"]);
  });

  test("a signed newer release is found, downloaded with progress, installed and restarted", async () => {
    const url = server.addFile("quorvane-9.9.9.tar.gz", files.newer);
    server.state.manifest = () => manifest({ "linux-x86_64": { url, signature: files.newerSignature } });
    server.state.requests.length = 0;

    const found = await invoke(driver, "plugin:updater|check");
    assert.equal(found.ok, true, found.error);
    assert.deepEqual(found.keys, ["rid", "currentVersion", "version", "date", "body", "rawJson"]);
    assert.equal(found.value.currentVersion, "1.6.3");
    assert.equal(found.value.version, "9.9.9");
    assert.equal(found.value.date, "2026-12-01T10:00:00+08:00");
    assert.equal(found.value.body, "新版本说明");
    assert.equal(found.value.rawJson.version, "v9.9.9");

    const run = await downloadAndInstall(driver, found.value.rid);
    assert.equal(run.ok, true, run.error);
    assert.equal(run.value, null);
    const size = readFileSync(files.newer).length;
    assert.equal(checkEvents(run.events, size), size);
    const download = server.state.requests.find((r) => r.url.startsWith("/files/"));
    assert.deepEqual(download, { url: "/files/quorvane-9.9.9.tar.gz", accept: "application/octet-stream",
      userAgent: "quorvane-updater/1.6.3" });

    // The new folder is in place of the old, nothing else is left beside it, and the
    // running program already reads its change history from there.
    assert.deepEqual(readdirSync(installParent), ["quorvane"]);
    assert.match(readFileSync(join(installFolder, "CHANGELOG.md"), "utf8"), /## \[9\.9\.9\]/);
    const history = await invoke(driver, "get_changelog");
    assert.equal(history.ok, true, history.error);
    assert.equal(history.value[0].version, "9.9.9");

    // The page restarts the program: the installed file at the install path starts,
    // with the same arguments, and gets as far as its web view.
    const [old] = programsUsing(dataDir);
    assert.ok(old, "the running program is found by its data folder");
    await driver.executeScript(`window.__QUORVANE_INTERNALS__.invoke("plugin:process|restart");`).catch(() => undefined);
    const restarted = await waitFor("the restarted program", () =>
      programsUsing(dataDir).find((p) => p.pid !== old.pid && !programsUsing(dataDir).some((q) => q.pid === old.pid)));
    assert.equal(restarted.exe, join(installFolder, "quorvane"));
    const args = readFileSync(`/proc/${restarted.pid}/cmdline`).toString().split("\0").filter(Boolean);
    assert.deepEqual(args, [join(installFolder, "quorvane"), "--automation", `--data-dir=${dataDir}`,
      `--dialog-answers=${join(dataDir, "dialog-answers.jsonl")}`]);
    await waitFor("the restarted program's web view", () => hasChild(restarted.pid, "WebKit"));
  });
});

describe("self-update through the page", () => {
  let server;
  let driverService;
  let dataDir;
  let installFolder;
  let release;
  let offer;
  const bundles = {};

  before(async () => {
    const keys = newFolder("keys-");
    const certs = makeTestCertificates(join(keys, "tls"));
    release = makeSigningKey(keys, "release");
    bundles.current = makeBundle(join(newFolder("bundle-"), "quorvane-current.tar.gz"));
    installFolder = unpackBundle(bundles.current, newFolder("install-"));
    const changelog = join(newFolder("newer-"), "CHANGELOG.md");
    writeFileSync(changelog, readFileSync(join(REPO, "CHANGELOG.md"), "utf8").replace(
      /\n## \[/, "\n## [9.9.9] - 2026-12-01\n\n### Added\n- 端到端测试发布的新版本\n\n## ["));
    bundles.newer = makeBundle(join(newFolder("bundle-"), "quorvane-9.9.9.tar.gz"), changelog);
    server = await startUpdateServer(certs);
    const url = server.addFile("quorvane-9.9.9.tar.gz", bundles.newer, false, true);
    const signature = sign(bundles.newer, release, `${bundles.newer}.minisig`);
    offer = () => ({ status: 200, body: {
      version: "9.9.9", notes: "新增：端到端测试\n修复：若干问题", pub_date: "2026-12-01T10:00:00+08:00",
      platforms: { "linux-x86_64": { url, signature } },
    } });
    server.state.manifest = offer;
    const settings = writeUpdaterSettings(join(keys, "settings.json"),
      { endpoints: [server.endpoint], pubkey: release.pubkey, caFile: certs.caFile });
    driverService = await startDriver({ env: { [SETTINGS_VARIABLE]: settings }, cwd: newFolder("cwd-"),
      log: join(WORK, "update-page-driver.log") });
    dataDir = newFolder("data-");
  });

  after(async () => {
    if (dataDir) await endPrograms(dataDir);
    if (driverService) await driverService.stop();
    if (server) await server.close();
  });

  test("a first start offers the newer release above the welcome guide, downloads it and comes back as it", async () => {
    const driver = await openProgram(driverService.url, join(installFolder, "quorvane"), dataDir, { welcome: true });
    try {
      await waitForText(driver, "欢迎使用quorvane");
      await waitForText(driver, "发现新版本", 15000);
      await waitForText(driver, "v9.9.9");
      await waitForText(driver, "修复：若干问题");
      // The update dialog lies above the guide: the middle of the window is its card.
      const onTop = await driver.executeScript(
        `const e = document.elementFromPoint(innerWidth / 2, innerHeight / 2); return e.closest('[role="dialog"]').innerText;`);
      assert.match(onTop, /发现新版本/);
      await screenshot(driver, "dialog-update-available");
      const before = programsUsing(dataDir).map((p) => p.pid);
      await click(driver, button("立即更新"));
      await waitForText(driver, "正在下载更新");
      await waitForText(driver, "请勿关闭应用，下载完成后将自动安装");
      await driver.wait(until.elementLocated(containing(" MB / ")), 15000);
      await screenshot(driver, "dialog-update-downloading");
      // Installed, the page restarts the program from its install path.
      const restarted = await waitFor("the restarted program", () =>
        programsUsing(dataDir).find((p) => !before.includes(p.pid) && p.exe === join(installFolder, "quorvane")), 60000);
      await waitFor("the restarted program's web view", () => hasChild(restarted.pid, "WebKit"));
    } finally {
      try {
        await driver.quit();
      } catch {
        // the session ended with the program
      }
      await endPrograms(dataDir);
    }

    // The program now in the install folder is the new release: its change history
    // starts with it. (Its version number is compiled in, so the server stops
    // offering the release it already is.)
    server.state.manifest = () => ({ status: 204 });
    const again = await openProgram(driverService.url, join(installFolder, "quorvane"), dataDir);
    try {
      await click(again, button("菜单"));
      await click(again, By.xpath("//*[@role='menuitem'][contains(., '更新记录')]"));
      await waitForText(again, "端到端测试发布的新版本");
      const first = await again.findElement(By.xpath("//div[@role='dialog']//*[starts-with(normalize-space(.), 'v')][1]"));
      assert.match(await first.getText(), /^v9\.9\.9/);
    } catch (error) {
      await screenshot(again, "failed-update-restarted");
      throw error;
    } finally {
      try {
        await again.quit();
      } catch {
        // gone
      }
      await endPrograms(dataDir);
    }
  });

  test("an offer stays drawn through a check that runs while it is open and finds nothing new", async () => {
    server.state.manifest = offer;
    const folder = newFolder("data-");
    const driver = await openProgram(driverService.url, join(installFolder, "quorvane"), folder, { welcome: true });
    try {
      await waitForText(driver, "发现新版本", 15000);
      // Another check while the offer is open, as the automatic one can come after the
      // menu's: the menu lies under the dialog's layer, so it is reached by script.
      server.state.manifest = () => ({ status: 204 });
      await driver.executeScript(`document.querySelector('button[aria-label="菜单"]').click();`);
      await driver.wait(until.elementLocated(By.xpath("//*[@role='menuitem'][contains(., '检查更新')]")), 5000);
      await driver.executeScript(
        `[...document.querySelectorAll('[role="menuitem"]')].find((e) => e.textContent.includes("检查更新")).click();`);
      await waitForText(driver, "已是最新版本");
      const card = await driver.executeScript(
        `return [...document.querySelectorAll('[role="dialog"]')].map((d) => d.getAttribute("aria-label"));`);
      assert.ok(card.includes("发现新版本"), JSON.stringify(card));
      await waitForText(driver, "v9.9.9");
      await driver.findElement(button("立即更新"));
      await screenshot(driver, "dialog-update-after-a-check-found-nothing");
    } finally {
      try {
        await driver.quit();
      } catch {
        // gone
      }
      await endPrograms(folder);
    }
  });
});

describe("updater settings at start-up", () => {
  test("an endpoint that is not https stops the program with the set-up message", () => {
    const folder = newFolder("insecure-");
    const settings = writeUpdaterSettings(join(folder, "settings.json"),
      { endpoints: ["http://127.0.0.1:9/latest.json"], pubkey: "", caFile: join(folder, "ca.pem") });
    const run = spawnSync(process.env.QV_E2E_PROGRAM, ["--automation", `--data-dir=${join(folder, "data")}`], {
      env: { ...process.env, [SETTINGS_VARIABLE]: settings },
      encoding: "utf8",
      timeout: 60000,
    });
    assert.equal(run.status, 101, run.stderr);
    assert.equal(run.stderr.trim().split("\n").at(-1),
      "quorvane: error while running setup hook: The configured updater endpoint must use a secure protocol like `https`.");
  });
});
