// Shared pieces of the update and package end-to-end tests: a test certificate
// authority and a local HTTPS update server, minisign keys and signatures, the
// portable bundle made by the packaging script, a WebKitWebDriver of the test's own
// (so that the program gets the test's environment and working folder), and the
// processes of one data folder.
import { execFileSync, spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { once } from "node:events";
import { mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync, statSync,
  writeFileSync } from "node:fs";
import { get as httpGet } from "node:http";
import https from "node:https";
import net from "node:net";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { openProgram as open, programsUsing, waitFor } from "./harness.mjs";

export { hasChild, invoke, programsUsing, waitFor } from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const REPO = resolve(here, "..", "..");
export const PROGRAM = process.env.QV_E2E_PROGRAM;
export const BUILD = dirname(PROGRAM);
export const WORK = process.env.QV_E2E_WORK;
export const GENERATOR = process.env.QV_E2E_GENERATOR;

// ---- certificates and signatures --------------------------------------------

/** A certificate authority and a server certificate for 127.0.0.1 signed by it. */
export function makeTestCertificates(folder) {
  mkdirSync(folder, { recursive: true });
  const run = (...args) => execFileSync("openssl", args, { cwd: folder, stdio: ["ignore", "ignore", "pipe"] });
  const ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"];
  run("req", "-x509", ...ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=quorvane test authority",
    "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign");
  run("req", ...ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1");
  writeFileSync(join(folder, "server.ext"),
    "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out", "server.pem",
    "-days", "2", "-extfile", "server.ext");
  return {
    caFile: join(folder, "ca.pem"),
    key: readFileSync(join(folder, "server.key")),
    cert: readFileSync(join(folder, "server.pem")),
  };
}

/** A minisign key pair without password; `pubkey` is the Base64 of the public-key file. */
export function makeSigningKey(folder, name) {
  mkdirSync(folder, { recursive: true });
  const pub = join(folder, `${name}.pub`);
  const key = join(folder, `${name}.key`);
  execFileSync("minisign", ["-G", "-W", "-p", pub, "-s", key], { stdio: "ignore" });
  return { pub, key, pubkey: readFileSync(pub).toString("base64") };
}

/** The Base64 of the package's whole .minisig file, as the manifest carries it. */
export function sign(file, signingKey, signatureFile) {
  execFileSync("minisign", ["-S", "-s", signingKey.key, "-m", file, "-x", signatureFile], { stdio: "ignore" });
  return readFileSync(signatureFile).toString("base64");
}

// ---- bundles -----------------------------------------------------------------

/** The portable bundle of the built program, through the packaging script. */
export function makeBundle(output, changelog = join(REPO, "CHANGELOG.md")) {
  execFileSync("bash", [join(REPO, "packaging", "make_bundle.sh"), output, PROGRAM, join(BUILD, "glyphtrace"),
    join(REPO, "pdfium", "libpdfium.so"), changelog, join(BUILD, "icons"), join(REPO, "packaging", "quorvane.desktop")],
  { stdio: "ignore" });
  return output;
}

/** Unpacks a bundle into `parent`, giving the program folder `parent/quorvane`. */
export function unpackBundle(bundle, parent) {
  mkdirSync(parent, { recursive: true });
  execFileSync("tar", ["-xzf", bundle, "-C", parent]);
  return join(parent, "quorvane");
}

/** Every file below a folder with its digest. */
export function snapshot(root) {
  const out = {};
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) {
        out[path.slice(root.length)] = "<dir>";
        walk(path);
      } else {
        out[path.slice(root.length)] = createHash("sha256").update(readFileSync(path)).digest("hex");
      }
    }
  };
  walk(root);
  return out;
}

// ---- the update server ---------------------------------------------------------

/**
 * An HTTPS server on 127.0.0.1: "/latest.json" answers with `server.manifest()`
 * ({ status, body }), "/files/NAME" with a registered file, with a Content-Length or,
 * for files registered as chunked, without one.
 */
export async function startUpdateServer({ key, cert }) {
  const state = { manifest: () => ({ status: 204 }), files: new Map(), requests: [] };
  const server = https.createServer({ key, cert }, (req, res) => {
    state.requests.push({ url: req.url, accept: req.headers.accept, userAgent: req.headers["user-agent"] });
    if (req.url === "/latest.json") {
      const { status, body } = state.manifest();
      res.writeHead(status, body === undefined ? {} : { "Content-Type": "application/json" });
      res.end(body === undefined ? undefined : JSON.stringify(body));
      return;
    }
    const file = state.files.get(req.url);
    if (!file) {
      res.writeHead(404);
      res.end();
      return;
    }
    if (file.paced) {
      // Slow enough for a person to see the download move.
      res.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": file.bytes.length });
      let at = 0;
      const next = () => {
        if (at >= file.bytes.length) return res.end();
        res.write(file.bytes.subarray(at, at + 262144));
        at += 262144;
        setTimeout(next, 60);
      };
      next();
      return;
    }
    if (file.chunked) {
      res.writeHead(200, { "Content-Type": "application/octet-stream" });
      for (let at = 0; at < file.bytes.length; at += 65536) res.write(file.bytes.subarray(at, at + 65536));
      res.end();
    } else {
      res.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": file.bytes.length });
      res.end(file.bytes);
    }
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const origin = `https://127.0.0.1:${server.address().port}`;
  return {
    state,
    origin,
    endpoint: `${origin}/latest.json`,
    addFile(name, path, chunked = false, paced = false) {
      state.files.set(`/files/${name}`, { bytes: readFileSync(path), chunked, paced });
      return `${origin}/files/${name}`;
    },
    close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  };
}

/** The test-only settings file the program reads when it runs with --automation. */
export function writeUpdaterSettings(path, { endpoints, pubkey, caFile }) {
  writeFileSync(path, JSON.stringify({ endpoints, pubkey, caFile }));
  return path;
}

// ---- WebDriver and the program's processes --------------------------------------

function freePort() {
  return new Promise((done, fail) => {
    const s = net.createServer();
    s.on("error", fail);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => done(port));
    });
  });
}

/** A WebKitWebDriver whose programs get `env` added and start in `cwd`. */
export async function startDriver({ env = {}, cwd, log }) {
  const port = await freePort();
  const out = openSync(log, "a");
  const child = spawn("WebKitWebDriver", [`--port=${port}`], { cwd, env: { ...process.env, ...env }, stdio: ["ignore", out, out] });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i += 1) {
    const up = await new Promise((done) => {
      httpGet(`${url}/status`, (r) => {
        r.resume();
        done(r.statusCode === 200);
      }).on("error", () => done(false));
    });
    if (up) break;
    await new Promise((done) => setTimeout(done, 100));
  }
  return {
    url,
    async stop() {
      if (child.exitCode === null) {
        child.kill("SIGTERM");
        await once(child, "exit");
      }
    },
  };
}

/** The program at `binary` under the test's own WebDriver server (see harness.openProgram). */
export async function openProgram(driverUrl, binary, dataDir, options = {}) {
  return (await open(dataDir, { ...options, driverUrl, program: binary })).driver;
}

/** Ends the program processes of a data folder that a test started. */
export async function endPrograms(dataDir) {
  for (const { pid } of programsUsing(dataDir)) {
    try {
      process.kill(pid, "SIGTERM");
    } catch {
      // already gone
    }
  }
  await waitFor("the programs to end", () => programsUsing(dataDir).length === 0, 10000).catch(() => {
    for (const { pid } of programsUsing(dataDir)) {
      try { process.kill(pid, "SIGKILL"); } catch { /* gone */ }
    }
  });
}

export function newFolder(prefix) {
  return mkdtempSync(join(WORK, prefix));
}

/** Ends what a test of this kind started: its session, its programs, driver and server. */
export async function endSession({ driver, dataDir, driverService, server }) {
  try {
    if (driver) await driver.quit();
  } catch {
    // the session ended with the program
  }
  if (dataDir) await endPrograms(dataDir);
  if (driverService) await driverService.stop();
  if (server) await server.close();
}
