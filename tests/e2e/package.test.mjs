// The Debian package as a user gets it: made by CPack from the build, unpacked into
// a scratch root, and its programs started from there in an empty working folder,
// so that PDFium and the change history can only come from the package itself.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, readdirSync, readlinkSync } from "node:fs";
import { join } from "node:path";
import {
  BUILD, GENERATOR, PROGRAM, REPO, WORK, endPrograms, endSession, invoke, makeSigningKey, makeTestCertificates, newFolder,
  openProgram, startDriver, startUpdateServer, writeUpdaterSettings,
} from "./update_helpers.mjs";

describe("the Debian package", () => {
  let deb;
  let root;
  let home;
  let invoices;

  before(() => {
    const out = newFolder("deb-");
    execFileSync("cpack", ["-G", "DEB", "-B", out], { cwd: BUILD, stdio: ["ignore", "ignore", "inherit"], timeout: 180000 });
    deb = join(out, readdirSync(out).find((name) => name.endsWith(".deb")));
    root = newFolder("root-");
    execFileSync("dpkg-deb", ["-x", deb, root]);
    home = join(root, "opt", "quorvane");
    invoices = newFolder("invoices-");
    execFileSync(GENERATOR, [invoices, "1"]);
  });

  test("declares what the programs link and installs the desktop entry and icons", () => {
    const field = (name) => execFileSync("dpkg-deb", ["-f", deb, name], { encoding: "utf8" }).trim();
    assert.equal(field("Package"), "quorvane");
    assert.equal(field("Version"), "1.6.3");
    const depends = field("Depends").split(/,\s*/).map((d) => d.split(" ")[0]);
    for (const library of ["libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libcurl4", "libsodium23", "libarchive13"]) {
      assert.ok(depends.includes(library), `${library} in ${depends.join(", ")}`);
    }
    for (const file of ["quorvane", "glyphtrace", "libpdfium.so", "CHANGELOG.md", "icons/32x32.png"]) {
      assert.ok(existsSync(join(home, file)), file);
    }
    assert.ok(!existsSync(join(home, "PORTABLE.txt")), "the system package's folder is not a portable one");
    assert.equal(readlinkSync(join(root, "usr", "bin", "quorvane")), "/opt/quorvane/quorvane");
    const entry = readFileSync(join(root, "usr", "share", "applications", "quorvane.desktop"), "utf8");
    assert.match(entry, /^Exec=quorvane$/m);
    assert.match(entry, /^Icon=quorvane$/m);
    for (const size of ["32x32", "128x128", "256x256"]) {
      assert.ok(existsSync(join(root, "usr", "share", "icons", "hicolor", size, "apps", "quorvane.png")), size);
    }
  });

  test("only the packaged program is marked as installed from the Debian package", () => {
    const packaged = readFileSync(join(home, "quorvane")).toString("latin1");
    const built = readFileSync(PROGRAM).toString("latin1");
    assert.ok(packaged.includes("__QUORVANE_INSTALL_KIND_DEB"));
    assert.ok(!packaged.includes("__QUORVANE_INSTALL_KIND_UNK"));
    assert.ok(built.includes("__QUORVANE_INSTALL_KIND_UNK"));
  });

  test("glyphtrace finds PDFium in its own folder", () => {
    const report = execFileSync(join(home, "glyphtrace"), [join(invoices, "invoice-1.pdf")],
      { cwd: newFolder("cwd-"), encoding: "utf8", env: { ...process.env, NO_COLOR: "1" } });
    assert.match(report, /购买方/);
  });

  describe("the packaged program", () => {
    let driverService;
    let driver;
    let dataDir;
    let server;

    before(async () => {
      const keys = newFolder("keys-");
      const certs = makeTestCertificates(join(keys, "tls"));
      server = await startUpdateServer(certs);
      const settings = writeUpdaterSettings(join(keys, "settings.json"),
        { endpoints: [server.endpoint], pubkey: makeSigningKey(keys, "release").pubkey, caFile: certs.caFile });
      driverService = await startDriver({ env: { QUORVANE_UPDATER_TEST_SETTINGS: settings }, cwd: newFolder("cwd-"),
        log: join(WORK, "package-driver.log") });
      dataDir = newFolder("data-");
      driver = await openProgram(driverService.url, join(home, "quorvane"), dataDir);
    });

    after(() => endSession({ driver, dataDir, driverService, server }));

    test("reads its change history and analyses a PDF with the PDFium beside it", async () => {
      const history = await invoke(driver, "get_changelog");
      assert.equal(history.ok, true, history.error);
      const first = readFileSync(join(REPO, "CHANGELOG.md"), "utf8").match(/^## \[([^\]]+)\]/m)[1];
      assert.equal(history.value[0].version, first);

      const result = await invoke(driver, "analyze_files", { filePaths: [join(invoices, "invoice-1.pdf")] });
      assert.equal(result.ok, true, result.error);
      const [record] = result.value.folders[0].invoices;
      assert.equal(record.error, null);
      assert.equal(record.amount, 100);
    });

    test("looks for the Debian package's platform key first", async () => {
      server.state.manifest = () => ({ status: 200, body: { version: "9.9.9", platforms: {} } });
      assert.deepEqual(await invoke(driver, "plugin:updater|check"), {
        ok: false,
        type: "string",
        isError: false,
        error: 'None of the fallback platforms `["linux-x86_64-deb", "linux-x86_64"]` were found in the response '
          + "`platforms` object",
      });
    });
  });
});
