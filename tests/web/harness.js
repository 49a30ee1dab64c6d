// Serving build/web/ on a free loopback port and opening it in headless
// Chromium (the one on PATH, or ZONKLE_CHROMIUM), for the page test and the
// figures script.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

// Serves the files of root (no listing, nothing outside it); resolves to
// { server, url, bytesSent(), site.root (may be changed), site.down (true:
// every connection is cut, as with the network gone) }.
function serve(root) {
  let sent = 0;
  const site = { root, down: false };
  const server = http.createServer((req, res) => {
    if (site.down) {
      req.socket.destroy();
      return;
    }
    root = site.root;
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(root, name === "/" ? "index.html" : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    sent += body.length;
    res.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
    });
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      Object.assign(site, { server, url: `http://127.0.0.1:${server.address().port}/`, bytesSent: () => sent });
      resolve(site);
    });
  });
}

function findChromium() {
  if (process.env.ZONKLE_CHROMIUM) return process.env.ZONKLE_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir || ".", name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  return null;
}

// A browser on a profile of its own, removed when it closes, or on the
// profile folder given, which is kept; more switches for it in extra.
async function launch(puppeteer, profile = null, extra = []) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium on PATH");
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), "zonkle-chromium-"));
  const args = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    ...extra,
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath, headless: true, userDataDir, args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!profile) fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

module.exports = { serve, launch };

// Runs the named cases one after another, printing "ok" or "FAIL" for each;
// the process ends with status 1 when any failed.
async function runCases(cases, ...args) {
  let failed = false;
  for (const [name, run] of Object.entries(cases)) {
    try {
      await run(...args);
      console.log("ok   " + name);
    } catch (e) {
      failed = true;
      console.log("FAIL " + name + ": " + (e.stack || e));
    }
  }
  return failed;
}

module.exports.runCases = runCases;
