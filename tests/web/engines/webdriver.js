// The part of puppeteer's Browser and Page that the page tests use, over the
// W3C WebDriver protocol (HTTP and JSON), for WebKit: WebKitWebDriver starts
// MiniBrowser in automation mode, on the X display of the environment.
// WebDriver has no page events and no scripts run before a document's own:
// the test server puts the page's prelude scripts into the HTML it serves
// (harness.js), and what the prelude catches (console errors and warnings,
// uncaught errors, resources that failed) comes back with every script run.
"use strict";
const { spawn } = require("child_process");
const net = require("net");

const kMiniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// A step this engine has no way to take; the test runner reports the case
// as not run here, with the reason.
class NotHere extends Error {
  constructor(what) {
    super(what);
    this.name = "NotHere";
  }
}

// WebDriver's key values for puppeteer's key names.
const kKeys = {
  Enter: "\uE007",
  Escape: "\uE00C",
  Tab: "\uE004",
  Backspace: "\uE003",
  Delete: "\uE017",
  Insert: "\uE016",
  Home: "\uE011",
  End: "\uE010",
  PageUp: "\uE00E",
  PageDown: "\uE00F",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
  Shift: "\uE008",
  Control: "\uE009",
  Alt: "\uE00A",
  Meta: "\uE03D",
  Space: " ",
  BracketRight: "]",
  BracketLeft: "[",
};
for (let i = 1; i <= 12; ++i) kKeys["F" + i] = String.fromCharCode(0xe031 + i - 1);

function keyValue(name) {
  if (kKeys[name]) return kKeys[name];
  if (/^Key[A-Z]$/.test(name)) return name.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(name)) return name.slice(5);
  if (Array.from(name).length === 1) return name;
  throw new Error(`no WebDriver key for "${name}"`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

class Driver {
  constructor(base) {
    this.base = base;
    this.session = null;
  }
  async call(method, where, body) {
    const url = this.base + (this.session ? `/session/${this.session}` : "") + where;
    const r = await fetch(url, {
      method,
      headers: { "content-type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await r.json();
    if (!r.ok) {
      const v = answer.value || {};
      throw new Error(`WebDriver ${method} ${where}: ${v.error}: ${v.message}`);
    }
    return answer.value;
  }
}

// Runs fn (a function or its source) in the page with args; its value, or
// its error, comes back with what the prelude caught since the last run.
function wrapped(fn, args) {
  return `const done = arguments[arguments.length - 1];
const caught = () => (window.__zkCaught ? window.__zkCaught.splice(0) : []);
try {
  Promise.resolve((${fn.toString()}).apply(null, ${JSON.stringify(args)})).then(
    (value) => done({ value: value === undefined ? null : value, caught: caught() }),
    (e) => done({ error: String((e && e.stack) || e), caught: caught() }));
} catch (e) {
  done({ error: String((e && e.stack) || e), caught: caught() });
}`;
}

class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.listeners = { console: [], pageerror: [], requestfailed: [], response: [] };
    this.preludes = [];
    this.dialogs = [];
    this.keyboard = {
      down: (key) => this.keys([{ type: "keyDown", value: keyValue(key) }]),
      up: (key) => this.keys([{ type: "keyUp", value: keyValue(key) }]),
      press: (key) => this.keys([{ type: "keyDown", value: keyValue(key) }, { type: "keyUp", value: keyValue(key) }]),
      type: (text) =>
        this.keys(
          Array.from(text).flatMap((c) => {
            const v = c === "\n" || c === "\r" ? kKeys.Enter : c;
            return [{ type: "keyDown", value: v }, { type: "keyUp", value: v }];
          }),
        ),
    };
    const at = (x, y) => ({ type: "pointerMove", duration: 0, origin: "viewport", x: Math.round(x), y: Math.round(y) });
    this.mouse = {
      click: (x, y) => this.pointer("mouse", [at(x, y), { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }]),
      move: (x, y) => this.pointer("mouse", [at(x, y)]),
      down: () => this.pointer("mouse", [{ type: "pointerDown", button: 0 }]),
      up: () => this.pointer("mouse", [{ type: "pointerUp", button: 0 }]),
    };
    this.touchscreen = {
      tap: (x, y) => this.pointer("touch", [at(x, y), { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }]),
    };
    this.accessibility = {
      snapshot: () => {
        throw new NotHere("WebDriver has no accessibility tree");
      },
    };
  }

  async use() {
    const b = this.browser;
    if (b.current !== this.handle) {
      await b.driver.call("POST", "/window", { handle: this.handle });
      b.current = this.handle;
    }
    return b.driver;
  }
  async keys(actions) {
    await (await this.use()).call("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    await this.answerDialog();
  }
  async pointer(kind, actions) {
    const source = { type: "pointer", id: kind, parameters: { pointerType: kind }, actions };
    await (await this.use()).call("POST", "/actions", { actions: [source] });
    await this.answerDialog();
  }
  // A question the page asked (confirm, alert) goes to the test's "dialog"
  // listener, once, after the step that raised it.
  async answerDialog() {
    if (this.dialogs.length === 0) return;
    const driver = await this.use();
    let message;
    try {
      message = await driver.call("GET", "/alert/text");
    } catch {
      return;
    }
    const fn = this.dialogs.shift();
    await fn({
      message: () => message,
      accept: () => driver.call("POST", "/alert/accept", {}),
      dismiss: () => driver.call("POST", "/alert/dismiss", {}),
    });
  }
  once(event, fn) {
    if (event !== "dialog") throw new NotHere(`no "${event}" events through WebDriver`);
    this.dialogs.push(fn);
  }

  on(event, fn) {
    if (!this.listeners[event]) throw new NotHere(`no "${event}" events through WebDriver`);
    this.listeners[event].push(fn);
  }
  tell(caught) {
    for (const c of caught || []) {
      const event =
        c.kind === "console" ? { type: () => c.type, text: () => c.text } : c.kind === "pageerror" ? new Error(c.text) : { url: () => c.text };
      for (const fn of this.listeners[c.kind] || []) fn(event);
    }
  }

  async evaluate(fn, ...args) {
    const driver = await this.use();
    const r = await driver.call("POST", "/execute/async", { script: wrapped(fn, args), args: [] });
    this.tell(r && r.caught);
    if (r && r.error !== undefined) throw new Error("in the page: " + r.error);
    return r ? r.value : null;
  }
  $eval(selector, fn, ...args) {
    const run = `(s, f, a) => { const e = document.querySelector(s); if (!e) throw new Error("no element " + s); return (0, eval)("(" + f + ")")(e, ...a); }`;
    return this.evaluate(run, selector, fn.toString(), args);
  }
  $$eval(selector, fn, ...args) {
    const run = `(s, f, a) => (0, eval)("(" + f + ")")(Array.from(document.querySelectorAll(s)), ...a)`;
    return this.evaluate(run, selector, fn.toString(), args);
  }
  async waitForFunction(fn, options = {}, ...args) {
    const timeout = options.timeout ?? 30000;
    const every = typeof options.polling === "number" ? options.polling : 16;
    // The polling runs in the page, in turns of at most a second.
    const poll = `(f, a, every, turn) => new Promise((resolve, reject) => {
      const test = (0, eval)("(" + f + ")");
      const end = performance.now() + turn;
      (function look() {
        let v;
        try { v = test(...a); } catch (e) { return reject(e); }
        Promise.resolve(v).then((v) => (v ? resolve(true) : performance.now() > end ? resolve(false) : setTimeout(look, every)), reject);
      })();
    })`;
    for (const end = Date.now() + timeout; ; ) {
      if (await this.evaluate(poll, fn.toString(), args, every, Math.min(1000, Math.max(0, end - Date.now())))) return;
      if (Date.now() > end) throw new Error(`waiting failed: ${timeout} ms exceeded: ${fn.toString().slice(0, 200)}`);
    }
  }
  async waitForSelector(selector, options = {}) {
    await this.waitForFunction((s) => document.querySelector(s) !== null, options, selector);
  }
  async goto(url) {
    this.browser.preludes = this.preludes;
    await (await this.use()).call("POST", "/url", { url });
  }
  async reload() {
    this.browser.preludes = this.preludes;
    await (await this.use()).call("POST", "/refresh", {});
  }
  async title() {
    return (await this.use()).call("GET", "/title");
  }
  async evaluateOnNewDocument(fn) {
    this.preludes.push(`(${fn.toString()})();`);
  }
  // The window is made as large as the viewport needs; a window the
  // browser will not make that small is a step this engine cannot take.
  async setViewport(viewport) {
    const driver = await this.use();
    const rect = await driver.call("GET", "/window/rect");
    const inner = await this.evaluate(() => [innerWidth, innerHeight]);
    await driver.call("POST", "/window/rect", {
      width: viewport.width + rect.width - inner[0],
      height: viewport.height + rect.height - inner[1],
    });
    // The window takes its new size a moment later.
    let got;
    for (const end = Date.now() + 3000; ; await new Promise((r) => setTimeout(r, 50))) {
      got = await this.evaluate(() => [innerWidth, innerHeight]);
      if ((got[0] === viewport.width && got[1] === viewport.height) || Date.now() > end) break;
    }
    if (got[0] !== viewport.width || got[1] !== viewport.height)
      throw new NotHere(`MiniBrowser's window cannot show ${viewport.width} x ${viewport.height} CSS px (it shows ${got[0]} x ${got[1]})`);
    if ((viewport.deviceScaleFactor || 1) !== 1) throw new NotHere("WebDriver cannot set the device pixel ratio");
  }
  async click(selector) {
    const driver = await this.use();
    const e = await driver.call("POST", "/element", { using: "css selector", value: selector });
    await driver.call("POST", `/element/${Object.values(e)[0]}/click`, {});
    await this.answerDialog();
  }
  async $(selector) {
    const driver = await this.use();
    const e = await driver.call("POST", "/element", { using: "css selector", value: selector });
    const id = Object.values(e)[0];
    return {
      uploadFile: async (...files) => {
        await (await this.use()).call("POST", `/element/${id}/value`, { text: files.join("\n") });
      },
    };
  }
  async focus(selector) {
    await this.$eval(selector, (e) => e.focus());
  }
  async bringToFront() {
    await this.use();
  }
  async createCDPSession() {
    throw new NotHere("WebKit speaks no DevTools protocol");
  }
  target() {
    return { createCDPSession: () => this.createCDPSession() };
  }
  async setOfflineMode() {
    throw new NotHere("WebDriver cannot take the network away");
  }
  async close() {
    const b = this.browser;
    b.pages = b.pages.filter((p) => p !== this);
    if (this.handle === b.first) {
      // The session ends with its last window: the first one stays, blank.
      await (await this.use()).call("POST", "/url", { url: "about:blank" });
      b.firstFree = true;
    } else {
      await (await this.use()).call("DELETE", "/window");
      b.current = null;
    }
  }
}

// The browsers started and not yet closed, whose pages' preludes the test
// server serves.
const open = new Set();

class Browser {
  constructor(driver, process, first) {
    this.driver = driver;
    this.process = process;
    this.first = first;
    this.firstFree = true;
    this.current = first;
    this.pages = [];
    this.preludes = [];
  }
  async newPage() {
    let handle = this.first;
    if (this.firstFree) this.firstFree = false;
    else {
      if (this.current === null) {
        await this.driver.call("POST", "/window", { handle: this.first });
        this.current = this.first;
      }
      handle = (await this.driver.call("POST", "/window/new", { type: "window" })).handle;
    }
    const page = new Page(this, handle);
    this.pages.push(page);
    return page;
  }
  // A context of its own: another session, so another browser.
  async createBrowserContext() {
    const b = await launch();
    return { newPage: () => b.newPage(), close: () => b.close() };
  }
  defaultBrowserContext() {
    return {
      overridePermissions: async () => {
        throw new NotHere("WebDriver grants no clipboard permission");
      },
    };
  }
  target() {
    return {
      createCDPSession: async () => {
        throw new NotHere("WebKit speaks no DevTools protocol");
      },
    };
  }
  async close() {
    open.delete(this);
    try {
      await this.driver.call("DELETE", "");
    } finally {
      this.process.kill();
    }
  }
}

// Starts WebKitWebDriver on a free port and a session of MiniBrowser in it.
async function launch({ driver = "/usr/bin/WebKitWebDriver", browser = kMiniBrowser } = {}) {
  const port = await freePort();
  const child = spawn(driver, [`--port=${port}`], { stdio: ["ignore", "ignore", "pipe"] });
  // A test that dies leaves no driver behind (it ends its browser).
  process.on("exit", () => child.kill());
  let stderr = "";
  child.stderr.on("data", (d) => (stderr += d));
  const exited = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  const d = new Driver(`http://127.0.0.1:${port}`);
  const capabilities = {
    alwaysMatch: { "webkitgtk:browserOptions": { binary: browser, args: ["--automation"] } },
  };
  let session = null;
  for (const end = Date.now() + 10000; !session; ) {
    const early = await Promise.race([exited, new Promise((r) => setTimeout(() => r(null), 100))]);
    if (early !== null) throw new Error(`${driver} ended (${early}): ${stderr}`);
    try {
      session = await d.call("POST", "/session", { capabilities });
    } catch (e) {
      if (Date.now() > end || !/fetch failed|ECONNREFUSED/.test(String(e.cause || e.message))) {
        child.kill();
        throw new Error(`no WebKit session: ${e.message} ${stderr}`);
      }
    }
  }
  d.session = session.sessionId;
  const first = await d.call("GET", "/window");
  await d.call("POST", "/timeouts", { script: 120000 });
  const b = new Browser(d, child, first);
  open.add(b);
  return b;
}

// The scripts the open pages asked to run before their own.
function preludes() {
  return [...open].flatMap((b) => b.preludes);
}

module.exports = { launch, preludes, NotHere };
