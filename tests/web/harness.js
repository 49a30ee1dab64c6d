// Serving build/web/ on a free loopback port and opening it in one of three
// engines, as ZONKLE_ENGINE names it: headless Chromium (the default: the
// one on PATH, or ZONKLE_CHROMIUM) through the DevTools protocol, headless
// Firefox ESR through WebDriver BiDi (ZONKLE_FIREFOX), or WebKit's
// MiniBrowser through WebKitWebDriver (engines/webdriver.js), for the page
// tests and the figures script.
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
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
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
    if (req.url === kPreludeUrl) {
      res.writeHead(200, { "Content-Type": types[".js"], "Cache-Control": "no-store" });
      res.end(prelude());
      return;
    }
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(root, name === "/" ? "index.html" : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    let body = fs.readFileSync(file);
    // Where the engine runs nothing before the page's own scripts, the
    // page's first script is the test's.
    if (engine === "webkit" && path.extname(file) === ".html")
      body = Buffer.from(body.toString("utf8").replace(/<head>/i, `$&<script src="${kPreludeUrl}"></script>`));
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

const engine = process.env.ZONKLE_ENGINE || "chromium";
const kPreludeUrl = "/.test-prelude.js";
// What the WebKit page catches for the test (see engines/webdriver.js), then
// the scripts its pages asked to run first.
let prelude = () => "";
const kCatcher = `window.__zkCaught = [];
(() => {
  const caught = (kind, type, text) => window.__zkCaught.push({ kind, type, text });
  for (const [name, type] of [["error", "error"], ["warn", "warning"]]) {
    const plain = console[name];
    console[name] = function (...words) {
      caught("console", type, words.map(String).join(" "));
      return plain.apply(this, words);
    };
  }
  addEventListener("error", (e) => {
    if (e.target === window) caught("pageerror", "", e.message);
    else if (e.target && (e.target.src || e.target.href)) caught("requestfailed", "", e.target.src || e.target.href);
  }, true);
  addEventListener("unhandledrejection", (e) =>
    setTimeout(() => e.defaultPrevented || caught("pageerror", "", String(e.reason && (e.reason.message || e.reason)))));
})();
`;

function onPath(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of names) {
      const p = path.join(dir || ".", name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  return null;
}

function findChromium() {
  return process.env.ZONKLE_CHROMIUM || onPath(["chromium", "chromium-browser"]);
}

function findFirefox() {
  return process.env.ZONKLE_FIREFOX || onPath(["firefox-esr", "firefox"]);
}

// A browser on a profile of its own, removed when it closes, or on the
// profile folder given, which is kept (WebKit's automation sessions keep
// nothing between launches). Chromium can be given a device scale factor
// of its own (options.deviceScaleFactor): one set by emulation resamples
// the canvas; and a language to read in (options.language).
async function launch(puppeteer, profile = null, options = {}) {
  if (engine === "webkit") {
    const webdriver = require("./engines/webdriver.js");
    prelude = () => kCatcher + webdriver.preludes().join("\n");
    return webdriver.launch();
  }
  const firefox = engine === "firefox";
  if (!firefox && engine !== "chromium") throw new Error(`no engine "${engine}" (chromium, firefox or webkit)`);
  const executablePath = firefox ? findFirefox() : findChromium();
  if (!executablePath) throw new Error(`no ${engine} on PATH`);
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), `zonkle-${engine}-`));
  if (firefox) {
    const browser = await puppeteer.launch({
      browser: "firefox",
      executablePath,
      headless: true,
      userDataDir,
      extraPrefsFirefox: kFirefoxPrefs,
    });
    return removingProfile(browser, profile, userDataDir);
  }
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
  const scaled = options.deviceScaleFactor ? { defaultViewport: null } : {};
  if (options.deviceScaleFactor) args.push(`--force-device-scale-factor=${options.deviceScaleFactor}`, "--window-size=1400,1100");
  if (options.language) args.push(`--lang=${options.language}`, `--accept-lang=${options.language}`);
  const browser = await puppeteer.launch({ executablePath, headless: true, userDataDir, args, ...scaled });
  return removingProfile(browser, profile, userDataDir);
}

// Firefox as the test needs it: no first-run pages, updates or telemetry.
const kFirefoxPrefs = {
  "browser.shell.checkDefaultBrowser": false,
  "app.update.enabled": false,
  "datareporting.policy.dataSubmissionEnabled": false,
  "toolkit.telemetry.reportingpolicy.firstRun": false,
};

function removingProfile(browser, profile, userDataDir) {
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!profile) fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

const { NotHere } = require("./engines/webdriver.js");

// The DevTools protocol session of a Chromium page, for a step that only it
// can take; elsewhere the step is one the engine cannot take.
const sessions = new WeakMap();
async function devtools(page, step) {
  if (engine !== "chromium") throw new NotHere(`${step}: ${engine} speaks no DevTools protocol`);
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  return sessions.get(page);
}

// Text as a phone's keyboard or an input method's commit gives it, with no
// key pressed: Chromium's Input.insertText; in Firefox and WebKit the editing
// command insertText on the focused field (as puppeteer's sendCharacter
// does over BiDi).
async function insertText(page, text) {
  if (engine === "chromium") return (await devtools(page)).send("Input.insertText", { text });
  await page.evaluate((t) => document.execCommand("insertText", false, t), text);
}

// A key that types a character the US layout lacks (key, at the layout's
// code): Chromium's raw key event; WebDriver's and BiDi's key actions carry
// the character alone, without the code.
async function pressCharacter(page, key, code) {
  if (engine !== "chromium") return page.keyboard.press(key);
  const cdp = await devtools(page);
  await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key, code, text: key });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key, code });
}

module.exports = { serve, launch, engine, NotHere, devtools, insertText, pressCharacter };

// A step the engine has no way to take: puppeteer's, and the WebDriver
// client's.
function notHere(e) {
  return e && (e.name === "NotHere" || e.name === "UnsupportedOperation" || /is not supported/.test(e.message || ""));
}

// Runs the named cases one after another, printing "ok", "FAIL", or "not
// here" (with the step this engine cannot take) for each; the process ends
// with status 1 when any failed.
async function runCases(cases, ...args) {
  let failed = false;
  for (const [name, run] of Object.entries(cases)) {
    try {
      await run(...args);
      console.log(`ok   ${name} (${engine})`);
    } catch (e) {
      if (notHere(e)) {
        const where = (e.stack || "").split("\n").find((l) => /_test\.js/.test(l)) || "";
        console.log(`not here ${name} (${engine}): ${e.message || e.name} ${where.trim()}`);
        continue;
      }
      failed = true;
      console.log("FAIL " + name + ": " + (e.stack || e));
    }
  }
  return failed;
}

module.exports.runCases = runCases;
