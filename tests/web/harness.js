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
};

// Serves the files of root (no listing, nothing outside it); resolves to
// { server, url, bytesSent() }.
function serve(root) {
  let sent = 0;
  const server = http.createServer((req, res) => {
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
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, bytesSent: () => sent });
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

async function launch(puppeteer) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium on PATH");
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zonkle-chromium-"));
  const args = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath, headless: true, userDataDir, args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

module.exports = { serve, launch };
