// The page, in the engine the harness runs, against the native program: a
// whole road played by keys must show the same pixels and print the same
// bytes as the headless run of the same road; templates added through the
// file input are loaded by Choose, bad ones refused; the mouse picks the
// greeting's answer line and Random; Ctrl+Z ends the page.
// Usage: node page_test.js REPO ZONKLE_EXE   (build/web/ must be built)
"use strict";
const assert = require("assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases, pressCharacter } = require("./harness.js");

const [repo, exe] = process.argv.slice(2);
const templates = path.join(repo, "templates");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "zonkle-web-test-"));
const fixedTime = "1700000000";

// A road: ["key", NAME] (the script's key names), ["type", TEXT], ["shot"],
// ["click", X, Y] in frame pixels.
function blanksOf(file) {
  return (fs.readFileSync(path.join(templates, file), "latin1").split("//").length - 1) / 2;
}

function scriptOf(road, shot) {
  const lines = road.map((s) => (s[0] === "shot" ? "shot " + shot : s.join(" ")));
  if (lines[lines.length - 1] !== "key Ctrl+Z") lines.push("key Ctrl+Z");
  return lines.join("\n");
}

// The road in the native program (headless), in a copy of the samples (the
// files only: the chooser lists no folders, so the samples of other
// languages stay out); env may add to the program's environment.
function native(road, extraFiles = {}, args = [], env = {}) {
  const dir = fs.mkdtempSync(path.join(work, "native-"));
  for (const f of fs.readdirSync(templates, { withFileTypes: true })) {
    if (f.isFile()) fs.copyFileSync(path.join(templates, f.name), path.join(dir, f.name));
  }
  for (const [name, text] of Object.entries(extraFiles)) fs.writeFileSync(path.join(dir, name), text);
  const script = path.join(dir, "road.txt");
  const shot = path.join(dir, "shot.png");
  const printer = path.join(dir, "printer.prn");
  fs.writeFileSync(script, scriptOf(road, shot) + "\n");
  const all = { ...process.env, ZONKLE_TIME: fixedTime, ZONKLE_PRINTER: printer, ...env };
  delete all.METAPARM;
  execFileSync(exe, [...args, "--video=headless", "--input=script:" + script], { cwd: dir, env: all, stdio: "pipe" });
  return {
    shot: fs.readFileSync(shot),
    printed: fs.existsSync(printer) ? fs.readFileSync(printer) : Buffer.alloc(0),
  };
}

const puppeteerKeys = { Enter: "Enter", Esc: "Escape", Down: "ArrowDown", Up: "ArrowUp", Tab: "Tab" };

async function settle(page) {
  await page.waitForFunction(() => window.zonkle.settled() || window.zonkle.ended, {
    timeout: 10000,
    polling: 5,
  });
}

async function press(page, name) {
  if (name.startsWith("Ctrl+")) {
    await page.keyboard.down("Control");
    await page.keyboard.press(name.slice(5).toLowerCase());
    await page.keyboard.up("Control");
  } else {
    await page.keyboard.press(puppeteerKeys[name] || name);
  }
}

// The page's point that shows frame pixel (x, y) at the canvas's scale.
async function framePoint(page, x, y) {
  return page.evaluate(
    (fx, fy) => {
      const c = document.getElementById("screen");
      const r = c.getBoundingClientRect();
      return { x: r.left + ((fx + 0.5) * r.width) / c.width, y: r.top + ((fy + 0.5) * r.height) / c.height };
    },
    x,
    y,
  );
}

async function clickFrame(page, x, y) {
  const at = await framePoint(page, x, y);
  await page.mouse.click(at.x, at.y);
}

async function tapFrame(page, x, y) {
  const at = await framePoint(page, x, y);
  await page.touchscreen.tap(at.x, at.y);
}

// Plays the road in the page; resolves at its shot step.
async function play(page, road) {
  for (const step of road) {
    if (step[0] === "shot") return;
    if (step[0] === "key") await press(page, step[1]);
    if (step[0] === "type") await page.keyboard.type(step.slice(1).join(" "));
    if (step[0] === "click") await clickFrame(page, Number(step[1]), Number(step[2]));
    if (step[0] === "tap") await tapFrame(page, Number(step[1]), Number(step[2]));
    await settle(page);
  }
}

// Pixels of the canvas that differ from the PNG (both as the page decodes them).
async function canvasDiff(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const ref = document.createElement("canvas");
    ref.width = img.width;
    ref.height = img.height;
    const rc = ref.getContext("2d");
    rc.drawImage(img, 0, 0);
    const screen = document.getElementById("screen");
    if (screen.width !== img.width || screen.height !== img.height)
      return { size: [screen.width, screen.height, img.width, img.height] };
    const a = screen.getContext("2d").getImageData(0, 0, img.width, img.height).data;
    const b = rc.getImageData(0, 0, img.width, img.height).data;
    let differ = 0;
    let first = -1;
    for (let i = 0; i < a.length; i += 4) {
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
        differ += 1;
        if (first < 0) first = i / 4;
      }
    }
    return { differ, first: first < 0 ? null : [first % img.width, Math.floor(first / img.width)] };
  }, png.toString("base64"));
}

// The canvas equals the PNG within 2 s: a blinking caret takes the state of
// the native shot at its next blink (the page's clock is real).
async function canvasMatches(page, png, what) {
  let diff;
  for (const end = Date.now() + 2000; ; ) {
    diff = await canvasDiff(page, png);
    if (diff.differ === 0 || Date.now() > end) break;
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.deepEqual(diff, { differ: 0, first: null }, what);
}

// prepare(page), when given, runs before the page is loaded.
async function openPage(browser, url, errors, viewport = {}, prepare = null) {
  const page = await browser.newPage();
  page.on("console", (m) => {
    if (m.type() === "error" || m.type() === "warning") errors.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on("pageerror", (e) => errors.push("page error: " + e.message));
  page.on("requestfailed", (r) => errors.push("request failed: " + r.url()));
  await page.setViewport({ width: 1400, height: 1100, ...viewport });
  if (prepare) await prepare(page);
  await page.goto(url);
  await page.waitForFunction(() => window.zonkle.frames() > 0, { timeout: 20000 });
  await settle(page);
  return page;
}

function answers(n) {
  const road = [];
  for (let i = 1; i <= n; ++i) road.push(["type", "word" + i], ["key", "Enter"]);
  return road;
}

async function mainRoad(browser, site) {
  // Greeting, dress.zk (second in the chooser), the company, every blank,
  // the memo, Print confirmed.
  const road = [
    ["key", "Enter"],
    ["key", "c"],
    ["key", "Down"],
    ["key", "Enter"],
    ["type", "Amalgamated Widget Company"],
    ["key", "Enter"],
    ...answers(blanksOf("dress.zk")),
    ["shot"],
    ["key", "p"],
    ["key", "Enter"],
    ["key", "Enter"],
    ["key", "Ctrl+Z"],
  ];
  const want = native(road);
  assert.ok(want.printed.length > 0, "the native road printed nothing");
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors);
  await play(page, road);
  await canvasMatches(page, want.shot, "memo screen");
  await play(page, road.slice(road.findIndex((s) => s[0] === "shot") + 1));
  await page.waitForFunction(() => window.zonkle.ended, { timeout: 10000 });
  const got = await page.evaluate(() => window.zonkle.printouts);
  assert.equal(got.length, 1, "one printout");
  assert.equal(got[0], want.printed.toString("utf8"), "printout");
  const end = await page.$eval("#ended", (e) => (e.hidden ? "" : e.innerText));
  assert.match(end, /Zonkle Memo has ended/);
  assert.ok(await page.$eval("#last-print", (e) => !e.hidden), "Save as text offered");
  assert.match(await page.$eval("#save-text", (e) => e.href), /^blob:/);
  // The print view: one sheet a form feed, the lines as printed.
  const sheets = want.printed.toString("utf8").replace(/\r/g, "").split("\f");
  if (sheets.length > 1 && sheets[sheets.length - 1] === "") sheets.pop();
  assert.deepEqual(await page.$$eval("#printout .page pre", (l) => l.map((e) => e.textContent)), sheets);
  assert.deepEqual(errors, []);
  await page.close();
}

// The caret blinks by a changed rectangle put into the canvas: after every
// blink the canvas equals a whole frame of the native program, pixel for
// pixel, with the caret shown or not, and both are seen.
async function caretBlinks(browser, site) {
  const road = [["key", "Enter"], ["key", "r"], ["type", "Acme"]];
  const phases = [native([...road, ["shot"]]).shot, native([...road, ["wait", "400"], ["shot"]]).shot];
  assert.notDeepEqual(phases[0], phases[1], "the native shots show both states of the caret");
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors);
  await play(page, road);
  const seen = new Set();
  for (let blink = 0; blink < 4; ++blink) {
    const frames = await page.evaluate(() => window.zonkle.frames());
    await page.waitForFunction((n) => window.zonkle.frames() > n, { timeout: 2000, polling: 5 }, frames);
    const diffs = [await canvasDiff(page, phases[0]), await canvasDiff(page, phases[1])];
    const match = diffs.findIndex((d) => d.differ === 0);
    assert.ok(match >= 0, `blink ${blink}: the canvas is neither whole frame: ${JSON.stringify(diffs)}`);
    seen.add(match);
  }
  assert.equal(seen.size, 2, "both states of the caret were drawn");
  assert.deepEqual(errors, []);
  await page.close();
}

async function addedTemplates(browser, site) {
  const name = "Quarterly review notice.zk";
  const text = "To the //team// team: the review is on //day//.\r\n";
  const files = {
    [name]: text,
    "notes.txt": "not a template",
    "empty.zk": "",
    "huge.zk": "x".repeat(1024 * 1024 + 1),
  };
  for (const [f, t] of Object.entries(files)) fs.writeFileSync(path.join(work, f), t);
  const errors = [];
  const page = await openPage(browser, site.url, errors);
  const input = await page.$("#template-files");
  await input.uploadFile(...Object.keys(files).map((f) => path.join(work, f)));
  await page.waitForFunction(() => document.querySelectorAll("#notes li").length === 4, { timeout: 5000 });
  const notes = await page.$$eval("#notes li", (l) => l.map((e) => e.textContent));
  assert.deepEqual(notes, [
    `"${name}" was added to the templates.`,
    `"notes.txt" is not a .zk template; nothing was added.`,
    `"empty.zk" is empty; nothing was added.`,
    `"huge.zk" is larger than 1 MiB; nothing was added.`,
  ]);
  const listed = await page.evaluate(() => window.zonkle.folder());
  assert.ok(listed.includes(name) && !listed.includes("notes.txt") && !listed.includes("empty.zk") && !listed.includes("huge.zk"), String(listed));
  // The new file sorts after the eight samples under its DOS alias.
  const road = [
    ["key", "Enter"],
    ["key", "c"],
    ...Array(8).fill(["key", "Down"]),
    ["key", "Enter"],
    ["type", "Initech"],
    ["key", "Enter"],
    ["type", "platypus"],
    ["key", "Enter"],
    ["type", "Tuesday"],
    ["key", "Enter"],
    ["shot"],
  ];
  await play(page, road);
  const want = native(road, { [name]: text });
  await canvasMatches(page, want.shot, "added template's memo");
  // Start again: a new run, with the added template still there.
  await press(page, "Ctrl+Z");
  await page.waitForFunction(() => window.zonkle.ended);
  await page.click("#start-again");
  await page.waitForFunction(() => !window.zonkle.ended && window.zonkle.frames() > 0 && window.zonkle.settled());
  assert.ok((await page.evaluate(() => window.zonkle.folder())).includes(name), "kept for the new run");
  assert.deepEqual(errors, []);
  await page.close();
}

// The greeting's answer line, then Random on the bar, by mouse clicks or by
// touch taps: the company prompt.
async function pointerRoad(browser, site, how) {
  const at = [
    ["320", "258"],
    ["100", "16"],
  ];
  const want = native([...at.map((p) => ["click", ...p]), ["shot"]]);
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors, { hasTouch: how === "tap" });
  await play(page, [...at.map((p) => [how, ...p]), ["shot"]]);
  await canvasMatches(page, want.shot, `after the ${how}s`);
  assert.deepEqual(errors, []);
  await page.close();
}

const mouseRoad = (browser, site) => pointerRoad(browser, site, "click");
const touchRoad = (browser, site) => pointerRoad(browser, site, "tap");

// Another device from the query: EGA's 640 x 350 frame shown at 4:3.
async function otherDevice(browser, site) {
  const want = native([["shot"]], {}, ["--display=ega"]);
  const errors = [];
  const page = await openPage(browser, site.url + "?display=ega&scale=1", errors);
  const size = await page.$eval("#screen", (c) => [c.width, c.height, c.style.width, c.style.height]);
  assert.deepEqual(size, [640, 350, "640px", "480px"]);
  await canvasMatches(page, want.shot, "EGA greeting");
  assert.deepEqual(errors, []);
  await page.close();
}

// A character the code page lacks, typed into a prompt, is not typed and
// sounds the low tone (a layout with € on the 4 key).
async function missingCharacter(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url, errors);
  await press(page, "Enter");
  await press(page, "r");
  await pressCharacter(page, "€", "Digit4");
  await page.waitForFunction(() => window.zonkle.sounds().join() === "220,0", { timeout: 5000 });
  assert.deepEqual(errors, []);
  await page.close();
}

// Where the page cannot run it says why instead of staying blank.
async function plainMessages(browser, site) {
  const page = await browser.newPage();
  await page.goto("file://" + path.join(repo, "build", "web", "index.html"));
  assert.match(await page.$eval("#message", (e) => (e.hidden ? "" : e.textContent)), /\.\/web\.sh/);
  await page.close();
  const bare = await browser.newPage();
  await bare.evaluateOnNewDocument(() => {
    delete window.WebAssembly;
  });
  await bare.goto(site.url);
  assert.match(await bare.$eval("#message", (e) => (e.hidden ? "" : e.textContent)), /needs a browser that runs WebAssembly/);
  await bare.close();
}

async function badSwitch(browser, site) {
  const errors = [];
  const page = await browser.newPage();
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(site.url + "?display=hercules");
  await page.waitForFunction(() => window.zonkle.ended, { timeout: 20000 });
  const out = await page.$eval("#output", (e) => e.textContent);
  const env = { ...process.env };
  delete env.METAPARM;
  let nativeErr = "";
  try {
    execFileSync(exe, ["--display=hercules"], { env, stdio: "pipe" });
  } catch (e) {
    nativeErr = e.stderr.toString();
  }
  assert.ok(nativeErr.length > 0);
  assert.equal(out, nativeErr, "the program's own error text");
  assert.deepEqual(errors, []);
  await page.close();
}

// The other browser tests play their roads with these.
module.exports = {
  fixedTime,
  work,
  native,
  settle,
  press,
  play,
  framePoint,
  canvasDiff,
  canvasMatches,
  openPage,
  answers,
  blanksOf,
};

if (require.main === module) (async () => {
  const site = await serve(path.join(repo, "build", "web"));
  const browser = await launch(puppeteer);
  const failed = await runCases({
    mainRoad,
    caretBlinks,
    addedTemplates,
    mouseRoad,
    touchRoad,
    otherDevice,
    badSwitch,
    missingCharacter,
    plainMessages,
  }, browser, site);
  await browser.close();
  site.server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
