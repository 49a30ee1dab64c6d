// Figures of the page in headless Chromium: the bytes it loads (as sent and
// gzipped), the time from navigation to its first frame (against a one-file
// reference page, from the service worker's copy, and with 200 templates
// kept), the time from a Down key in the chooser to the frame that shows it,
// and the CPU the page's renderer takes while the greeting waits 10 s. Run
// by tools/web_figures.sh. Then the idle figures: the whole browser's CPU
// (browser, GPU and renderer processes) while the page waits at the greeting
// and at the text prompt, beside a page that only wakes every 30 ms, and a
// typed letter's key to frame.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");
const { serve, launch } = require("../tests/web/harness.js");

const root = path.resolve(__dirname, "..", "build", "web");
// The same program linked as one file (tools/web_figures.sh builds it).
const referenceScript = path.resolve(__dirname, "..", "build", "web-reference", "zonkle.js");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];

// CPU ticks (user + system) of a process, from /proc.
function ticks(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return Number(f[11]) + Number(f[12]);
}

// Every process's parent, and a test for "under the browser process" (the
// browser itself included when self is true).
function processTree(browserPid) {
  const parent = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const under = (pid, self = false) => {
    for (let p = self ? pid : parent.get(pid); p; p = parent.get(p)) if (p === browserPid) return true;
    return false;
  };
  return { parent, under };
}

// The renderer processes under the browser process.
function renderers(browserPid) {
  const { parent, under } = processTree(browserPid);
  return [...parent.keys()].filter((pid) => {
    try {
      return under(pid) && fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer");
    } catch {
      return false;
    }
  });
}

async function firstLoad(browser, site) {
  const page = await browser.newPage();
  // Every load from the network, none from the service worker's copy.
  await page.setBypassServiceWorker(true);
  const files = [];
  page.on("response", async (r) => {
    const body = await r.buffer().catch(() => Buffer.alloc(0));
    files.push({ name: new URL(r.url()).pathname, bytes: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length });
  });
  await page.goto(site.url);
  await page.waitForFunction(() => window.zonkle.frames() > 0 && window.zonkle.settled());
  const firstFrame = await page.evaluate(() => window.zonkle.firstFrameAt());
  await sleep(200);
  await page.close();
  return { files, firstFrame };
}

async function keyToFrame(browser, site) {
  const page = await browser.newPage();
  // From the key event to the canvas drawn, and to the start of the browser
  // frame that shows it (the animation frame after the drawing).
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("keydown", (e) => {
      window.keyAt = e.timeStamp;
      window.drawn = window.shown = undefined;
    }, true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      if (window.keyAt === undefined || window.drawn !== undefined) return;
      window.drawn = performance.now() - window.keyAt;
      requestAnimationFrame(() => (window.shown = performance.now() - window.keyAt));
    };
  });
  await page.goto(site.url);
  const settle = () => page.waitForFunction(() => window.zonkle.settled(), { polling: 1 });
  await settle();
  await page.keyboard.press("Enter");
  await settle();
  await page.keyboard.press("c");
  await settle();
  const times = [];
  for (let i = 0; i < 30; ++i) {
    await page.keyboard.press(i % 8 < 4 ? "ArrowDown" : "ArrowUp");
    await page.waitForFunction(() => window.shown !== undefined, { polling: 1 });
    times.push(await page.evaluate(() => [window.drawn, window.shown]));
    await settle();
  }
  await page.close();
  return times;
}

// Renderer CPU in two windows of 10 s while the greeting waits: from 1 s
// after the page settled (WebAssembly is still being optimised in the
// background then), and after 20 s more.
async function idleCpu(browser, site) {
  const page = await browser.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => window.zonkle.settled());
  const pids = renderers(browser.process().pid);
  const windowed = async (skipMs) => {
    await sleep(skipMs);
    const before = pids.map(ticks);
    const t0 = process.hrtime.bigint();
    await sleep(10000);
    const after = pids.map(ticks);
    const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
    return after.reduce((n, t, i) => n + t - before[i], 0) / 100 / seconds * 100;
  };
  const early = await windowed(1000);
  const late = await windowed(10000);
  await page.close();
  return { renderers: pids.length, early, late };
}

// Nanoseconds on a processor of every thread of the browser process and all
// processes under it (renderers, GPU, utilities); `ui` of them in the
// renderer of the browser's own user interface (--top-chrome-webui).
function browserNs(browserPid) {
  const { parent, under } = processTree(browserPid);
  let all = 0;
  let ui = 0;
  for (const pid of parent.keys()) {
    if (!under(pid, true)) continue;
    try {
      let ns = 0;
      for (const t of fs.readdirSync(`/proc/${pid}/task`))
        ns += Number(fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, "utf8").split(" ")[0]);
      all += ns;
      if (fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--top-chrome-webui")) ui += ns;
    } catch {}
  }
  return { all, ui };
}

// Per cent of a core the whole browser takes over ms, and of that its own
// user interface's renderer.
async function browserCpu(browser, ms) {
  const pid = browser.process().pid;
  const before = browserNs(pid);
  const t0 = process.hrtime.bigint();
  await sleep(ms);
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  const after = browserNs(pid);
  const pct = (ns) => (ns / 1e9 / seconds) * 100;
  return { all: pct(after.all - before.all), ui: pct(after.ui - before.ui) };
}

// The page at rest in the greeting and in the text prompt (its caret
// blinking) and the yardstick, a page whose only work is a timer every 30 ms:
// each in a browser of its own, so that only that page counts, all three
// side by side and measured over the same 10 s, 50 s after their start. Until
// then the WebAssembly is still being optimised in the background, and some
// 30 to 45 s after its start the browser's own UI renderer works for a while,
// whatever page it shows.
const kRestAfterMs = 50000;

async function atRest(setup) {
  const started = Date.now();
  const browser = await launch(puppeteer);
  const page = await browser.newPage();
  await setup(page);
  await sleep(Math.max(0, kRestAfterMs - (Date.now() - started)));
  const framesBefore = await page.evaluate(() => (window.zonkle ? window.zonkle.frames() : 0));
  const cpu = await browserCpu(browser, 10000);
  cpu.frames = (await page.evaluate(() => (window.zonkle ? window.zonkle.frames() : 0))) - framesBefore;
  await browser.close();
  return cpu;
}

async function restStates(site) {
  const settle = (page) => page.waitForFunction(() => window.zonkle.settled(), { polling: 5 });
  const open = async (page) => {
    await page.goto(site.url);
    await settle(page);
  };
  const [greeting, prompt, timer] = await Promise.all([
    atRest(open),
    atRest(async (page) => {
      await open(page);
      await page.keyboard.press("Enter");
      await settle(page);
      await page.keyboard.press("r");
      await settle(page);
    }),
    atRest(async (page) => {
      await page.goto("about:blank");
      await page.evaluate(() => {
        const tick = () => setTimeout(tick, 30);
        tick();
      });
    }),
  ]);
  return { greeting, prompt, timer };
}

// From a letter's key event to the canvas drawn, in the text prompt.
async function typedLetterToFrame(site) {
  const browser = await launch(puppeteer);
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("keydown", (e) => {
      window.keyAt = e.timeStamp;
      window.drawn = undefined;
    }, true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      if (window.keyAt !== undefined && window.drawn === undefined) window.drawn = performance.now() - window.keyAt;
    };
  });
  await page.goto(site.url);
  const settle = () => page.waitForFunction(() => window.zonkle.settled(), { polling: 1 });
  await settle();
  await page.keyboard.press("Enter");
  await settle();
  await page.keyboard.press("r");
  await settle();
  const times = [];
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.press(i % 2 ? "Backspace" : "a");
    await page.waitForFunction(() => window.drawn !== undefined, { polling: 1 });
    times.push(await page.evaluate(() => window.drawn));
    await settle();
  }
  await browser.close();
  return times;
}

async function idleFigures(site) {
  const { greeting, prompt, timer } = await restStates(site);
  const line = (name, c, extra = "") =>
    console.log(`  ${name.padEnd(17)} ${c.all.toFixed(3)} % of a core, ${(c.all / timer.all).toFixed(2)}x the timer page${extra}` +
      ` (the browser's own UI renderer ${c.ui.toFixed(3)} %)`);
  console.log(`Whole browser at rest, 10 s from ${kRestAfterMs / 1000} s after its start, beside a page that only wakes every 30 ms:`);
  line("greeting:", greeting);
  line("text prompt:", prompt, `, ${prompt.frames} caret blinks drawn`);
  line("30 ms timer page:", timer);
  const letters = await typedLetterToFrame(site);
  console.log(`A letter or Backspace in the text prompt (20 keys), key event to canvas drawn: median ${median(letters).toFixed(2)} ms, max ${Math.max(...letters).toFixed(2)} ms`);
}

// The page as it was before its files were loaded side by side: the same
// page with the program in one file (WebAssembly and data inside the
// script) and no first script asking for them, in a folder of its own.
function referencePage() {
  const dir = fs.mkdtempSync(path.join(require("os").tmpdir(), "zonkle-reference-"));
  fs.cpSync(root, dir, { recursive: true });
  for (const f of ["zonkle.wasm", "zonkle.data"]) fs.rmSync(path.join(dir, f));
  fs.copyFileSync(referenceScript, path.join(dir, "zonkle.js"));
  const index = path.join(dir, "index.html");
  fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace(/<script id="zk-boot">[^]*?<\/script>\n/, ""));
  return dir;
}

// Navigation to the first frame, loads of the page and of the reference
// taking turns; latencyMs delays every request as a distant server would.
async function firstFrames(browser, sites, latencyMs, rounds) {
  const times = sites.map(() => []);
  for (let i = 0; i < rounds; ++i) {
    for (const [n, site] of sites.entries()) {
      const page = await browser.newPage();
      await page.setBypassServiceWorker(true);
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
      await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: latencyMs, downloadThroughput: -1, uploadThroughput: -1 });
      await page.goto(site.url);
      await page.waitForFunction(() => window.zonkle.frames() > 0, { polling: 1, timeout: 30000 });
      times[n].push(await page.evaluate(() => window.zonkle.firstFrameAt()));
      await page.close();
    }
  }
  return times;
}

// Navigation to the first frame once the service worker keeps the page.
async function keptLoads(browser, site, rounds) {
  const page = await browser.newPage();
  await page.goto(site.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const times = [];
  for (let i = 0; i < rounds; ++i) {
    await page.reload();
    await page.waitForFunction(() => window.zonkle.frames() > 0, { polling: 1 });
    times.push(await page.evaluate(() => window.zonkle.firstFrameAt()));
  }
  await page.close();
  return times;
}

// Navigation to the first frame with none and with 200 templates kept.
async function manyKept(browser, site, rounds) {
  const page = await browser.newPage();
  await page.setBypassServiceWorker(true);
  const measure = async () => {
    const times = [];
    for (let i = 0; i < rounds; ++i) {
      await page.goto(site.url);
      await page.waitForFunction(() => window.zonkle.frames() > 0 && window.zonkle.settled(), { polling: 1 });
      times.push(await page.evaluate(() => window.zonkle.firstFrameAt()));
    }
    return times;
  };
  await page.goto(site.url);
  await page.evaluate(() => window.zonkle.storageRead);
  const none = await measure();
  await page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("zonkle", 1);
        open.onsuccess = () => {
          const t = open.result.transaction("templates", "readwrite");
          for (let i = 0; i < 200; ++i)
            t.objectStore("templates").put({ name: `kept template ${String(i).padStart(3, "0")}.zk`, bytes: new TextEncoder().encode(`Memo ${i} to the //team// team about //thing//.\r\n`.repeat(20)) });
          t.oncomplete = resolve;
          t.onerror = () => reject(t.error);
        };
      }),
  );
  const many = await measure();
  const listed = await page.evaluate(() => document.querySelectorAll("#your-templates li").length);
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        indexedDB.open("zonkle", 1).onsuccess = (e) => (e.target.result.transaction("templates", "readwrite").objectStore("templates").clear().onsuccess = resolve);
      }),
  );
  await page.close();
  return { none, many, listed };
}

async function loadFigures(browser, site) {
  const reference = await serve(referencePage());
  for (const latency of [0, 40]) {
    const [page, one] = await firstFrames(browser, [site, reference], latency, 7);
    console.log(
      `First frame${latency ? `, ${latency} ms a request` : ""}: page median ${median(page).toFixed(1)} ms, ` +
        `one-file reference ${median(one).toFixed(1)} ms (${(median(page) / median(one)).toFixed(2)}x)`,
    );
  }
  reference.server.close();
  fs.rmSync(reference.root, { recursive: true, force: true });
  const kept = await keptLoads(browser, site, 5);
  console.log(`First frame from the service worker's copy: median ${median(kept).toFixed(1)} ms`);
  const many = await manyKept(browser, site, 5);
  console.log(
    `First frame with ${many.listed} templates kept: median ${median(many.many).toFixed(1)} ms, ` +
      `none kept ${median(many.none).toFixed(1)} ms`,
  );
}

(async () => {
  const site = await serve(root);
  const browser = await launch(puppeteer);
  // The first load fills no cache that matters: the server says no-store.
  const load = await firstLoad(browser, site);
  const total = load.files.reduce((n, f) => n + f.bytes, 0);
  const gz = load.files.reduce((n, f) => n + f.gzip, 0);
  console.log("Bytes the page loads:");
  for (const f of load.files) console.log(`  ${f.name.padEnd(14)} ${String(f.bytes).padStart(8)} B  gzip ${String(f.gzip).padStart(7)} B`);
  console.log(`  total          ${String(total).padStart(8)} B  gzip ${String(gz).padStart(7)} B`);
  console.log(`Navigation to the first frame on the canvas: ${load.firstFrame.toFixed(1)} ms`);
  const loads = [];
  for (let i = 0; i < 5; ++i) loads.push((await firstLoad(browser, site)).firstFrame);
  console.log(`  over 5 more loads: median ${median(loads).toFixed(1)} ms, max ${Math.max(...loads).toFixed(1)} ms`);
  await loadFigures(browser, site);
  const k = await keyToFrame(browser, site);
  const drawn = k.map((t) => t[0]);
  const painted = k.map((t) => t[1]);
  console.log(`Down/Up in the chooser (30 keys), key event to canvas drawn: median ${median(drawn).toFixed(2)} ms, max ${Math.max(...drawn).toFixed(2)} ms`);
  console.log(`  key event to the browser frame showing it: median ${median(painted).toFixed(2)} ms, max ${Math.max(...painted).toFixed(2)} ms`);
  await browser.close();
  // A browser of its own, so that only this page's renderers count.
  const quiet = await launch(puppeteer);
  const cpu = await idleCpu(quiet, site);
  console.log(`Renderer CPU while the greeting waits (${cpu.renderers} renderer processes), 10 s from 1 s after start: ${cpu.early.toFixed(2)} % of a core`);
  console.log(`  10 s from 21 s after start: ${cpu.late.toFixed(2)} % of a core`);
  await quiet.close();
  await idleFigures(site);
  site.server.close();
})();
