// The page for phones, input methods and screen readers, in the engine the
// harness runs, against the native program: a phone's road typed only as text
// prints what the native run prints and says what it says; input methods,
// paste and bad text type as keys would; the browser keeps its own keys and
// the focus can leave; the canvas is labelled.
// Usage: node access_test.js REPO ZONKLE_EXE   (build/web/ must be built)
"use strict";
const assert = require("assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases, engine, devtools, insertText } = require("./harness.js");
const { work, settle, framePoint, openPage: openBrowserPage } = require("./page_test.js");

const [repo, exe] = process.argv.slice(2);
const templates = path.join(repo, "templates");
const fixedTime = "1700000000";
const kEnded = "Zonkle Memo has ended";
const kPrinted = "Printed. Save as text and Copy are on the page.";

// A road of script lines in the native program (headless) in a copy of the
// sample files (not the folders of other languages' samples): what it said
// and printed.
function native(lines) {
  const dir = fs.mkdtempSync(path.join(work, "native-"));
  for (const f of fs.readdirSync(templates, { withFileTypes: true })) {
    if (f.isFile()) fs.copyFileSync(path.join(templates, f.name), path.join(dir, f.name));
  }
  const script = path.join(dir, "road.txt");
  const speech = path.join(dir, "speech.log");
  const printer = path.join(dir, "printer.prn");
  fs.writeFileSync(script, lines.join("\n") + "\n");
  const env = { ...process.env, ZONKLE_TIME: fixedTime, ZONKLE_PRINTER: printer, ZONKLE_SPEECH_LOG: speech };
  delete env.METAPARM;
  try {
    execFileSync(exe, ["--video=headless", "--input=script:" + script], { cwd: dir, env, stdio: "pipe" });
  } catch (e) {
    if (e.status !== 3) throw e; // a road that stops short ends with input exhausted
  }
  return {
    said: fs.existsSync(speech) ? fs.readFileSync(speech, "utf8").split("\n").slice(0, -1) : [],
    printed: fs.existsSync(printer) ? fs.readFileSync(printer, "utf8") : "",
  };
}

async function openPage(browser, site, errors, viewport = {}) {
  // What the live region is given, as a screen reader is told of it.
  const listen = (page) =>
    page.evaluateOnNewDocument(() => {
      window.heard = [];
      document.addEventListener("DOMContentLoaded", () => {
        const region = document.getElementById("speech");
        if (!region) return; // a page of the browser's own
        const message = document.getElementById("message");
        window.firstView = [message.hidden ? "" : message.textContent, document.getElementById("screen").hidden];
        new MutationObserver((changes) => {
          for (const c of changes) for (const n of c.addedNodes) window.heard.push(n.textContent);
        }).observe(region, { childList: true });
      });
    });
  const page = await openBrowserPage(browser, site.url + "?time=" + fixedTime, errors,
    { width: 1000, height: 800, ...viewport }, listen);
  return { page };
}

// Text as a phone's keyboard or an input method's commit sends it.
async function insert(page, text) {
  await insertText(page, text);
  await settle(page);
}

const activeId = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
const said = (page) => page.evaluate(() => window.zonkle.speech());

// Each wanted piece is in the words, after the one before it.
function inOrder(words, wanted) {
  let at = 0;
  for (const w of wanted) {
    const i = words.findIndex((line, k) => k >= at && line.includes(w));
    assert.ok(i >= 0, `"${w}" after line ${at} in ${JSON.stringify(words)}`);
    at = i + 1;
  }
}

// A phone: a tap gives the field the focus (and answers the greeting); the
// rest is text only. Blanks are answered until the memo is shown; then Print
// and eXit, each confirmed with the keyboard's Enter.
async function phoneRoad(browser, site) {
  const errors = [];
  const { page } = await openPage(browser, site, errors, {
    width: 390,
    height: 844,
    isMobile: true,
    hasTouch: true,
  });
  assert.deepEqual(await page.evaluate(() => window.firstView), ["Loading Zonkle Memo…", true]);
  // The phone view shows the greeting's box across the width.
  const box = await page.$eval("#screen", (c) => (window.zonkle.topWindow().w * c.getBoundingClientRect().width) / c.width);
  assert.ok(box > 300 && box <= 390, `the greeting takes the width: ${box}`);
  // The greeting's answer line.
  const at = await framePoint(page, 320, 258);
  await page.touchscreen.tap(at.x, at.y);
  await settle(page);

  assert.equal(await activeId(page), "keys", "the tap focuses the text field");
  const lines = ["click 320 258"];
  const step = async (text, line) => {
    await insert(page, text);
    lines.push(line);
  };
  await step("r", "key r");
  await step("Société Générale", "type Société Générale");
  await step("\n", "key Enter");
  for (let i = 1; !(await said(page)).some((l) => l.includes("Inter-Office Memo")); ++i) {
    assert.ok(i < 30, "the memo is shown");
    await step("word" + i, "type word" + i);
    await step("\n", "key Enter");
  }
  const title = await page.title();
  assert.match(title, /^Zonkle Memo: [A-Z]+\.ZK$/);
  // The memo's first words, as its template begins.
  const first = fs.readFileSync(path.join(templates, title.slice(13).toLowerCase()), "utf8").split(/\s+/).slice(0, 3).join(" ");
  // Turned on its side, the picture keeps 4:3.
  await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
  await page.waitForFunction(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return r.width > 390 && Math.abs(r.width * 3 - r.height * 4) < 4;
  }, { timeout: 5000 });
  await settle(page);
  for (const [text, line] of [
    ["p", "key p"],
    ["\n", "key Enter"],
    ["\n", "key Enter"],
    ["x", "key x"],
  ])
    await step(text, line);
  lines.push("key Enter");
  await insertText(page, "\n");
  await page.waitForFunction(() => window.zonkle.ended, { timeout: 10000 });
  assert.equal(await page.title(), title, "the title keeps the last template");
  const want = native(lines);
  assert.ok(want.printed.length > 0, "the native road printed nothing");
  assert.deepEqual(await page.evaluate(() => window.zonkle.printouts), [want.printed], "printout");
  const got = await said(page);
  // The page adds the print's outcome once the job is in.
  const ready = want.said.findIndex((l) => l.startsWith("Please make printer ready."));
  const wanted = [...want.said.slice(0, ready + 1), kPrinted, ...want.said.slice(ready + 1), kEnded];
  assert.deepEqual(got, wanted, "the page says what the native run says");
  assert.deepEqual(await page.evaluate(() => window.heard), got, "the live region was given it all");
  inOrder(got, [
    "Zonkle Memo 1.0 (c) 2026 Zonkle Memo (enter or mouse button)",
    "Company Name",
    "Société Générale",
    "Société Générale Inter-Office Memo",
    first,
    kEnded,
  ]);
  assert.deepEqual(errors, []);
  await page.close();
}

// The chooser walk and an answer taken by Tab say what the native run says.
async function chooserWalk(browser, site) {
  const errors = [];
  const { page } = await openPage(browser, site, errors);
  const keys = ["Enter", "c", "ArrowDown", "ArrowDown", "ArrowUp", "Enter", "I", "n", "i", "Tab"];
  for (const k of keys) {
    await page.keyboard.press(k);
    await settle(page);
  }
  const want = native(["key Enter", "key c", "key Down", "key Down", "key Up", "key Enter", "type Ini", "key Tab"]);
  const got = await said(page);
  assert.deepEqual(got, want.said);
  inOrder(got, ["Choose", "COFFEE.ZK, 1 of 8", "DRESS.ZK, 2 of 8", "FRIDGE.ZK, 3 of 8", "DRESS.ZK, 2 of 8", "Company Name", "Ini"]);
  assert.equal(await page.title(), "Zonkle Memo: DRESS.ZK");
  assert.deepEqual(errors, []);
  await page.close();
}

// An input method's compositions and a paste, at the company prompt and the
// first blank; the same words typed natively say the same.
async function inputMethods(browser, site) {
  const errors = [];
  const { page } = await openPage(browser, site, errors);
  await page.keyboard.press("Enter");
  await settle(page);
  await insert(page, "r");
  const forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  await paste(page, forty);
  await page.keyboard.press("Enter");
  await settle(page);
  // Only Chromium's DevTools protocol drives an input method's composition;
  // elsewhere the commits come alone, as a keyboard's text does.
  const cdp = engine === "chromium" ? await devtools(page) : null;
  const compose = (text) => cdp && cdp.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
  await compose("e");
  await insert(page, "é");
  await compose("にほん");
  await insert(page, "日本"); // two letters the page lacks, in one commit: one tone
  await page.waitForFunction(() => window.zonkle.sounds().filter((hz) => hz === 220).length === 1, { timeout: 5000 });
  await compose("x");
  await compose("");
  await settle(page);
  await page.keyboard.press("Enter");
  await settle(page);
  const want = native(["key Enter", "key r", "type " + forty, "key Enter", "type é", "key Enter"]);
  const got = await said(page);
  assert.deepEqual(got, want.said);
  assert.ok(got.includes(forty.slice(0, 26)) && got.includes("é"), JSON.stringify(got));
  assert.equal((await page.evaluate(() => window.zonkle.sounds())).filter((hz) => hz === 220).length, 1);
  assert.deepEqual(errors, []);
  await page.close();
}

// A paste into the field, as the browser delivers it: the paste event, the
// insertion's beforeinput, the text in the field and its input event. The
// page cancels neither (a page that blocks paste is a page users distrust).
// Firefox gives a paste event the page makes no clipboard data, so there the
// text is put on the clipboard and pasted with Ctrl+V.
async function paste(page, text) {
  await sendPaste(page, text);
  await settle(page);
}

// The paste alone, with nothing waited for after it.
async function sendPaste(page, text) {
  if (engine === "firefox") {
    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await page.keyboard.down("Control");
    await page.keyboard.press("v");
    await page.keyboard.up("Control");
    return;
  }
  const cancelled = await page.evaluate((t) => {
    const field = document.getElementById("keys");
    const data = new DataTransfer();
    data.setData("text/plain", t);
    if (!field.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true })))
      return "paste";
    const before = new InputEvent("beforeinput", { inputType: "insertFromPaste", dataTransfer: data, bubbles: true, cancelable: true });
    if (!field.dispatchEvent(before)) return "beforeinput";
    field.setRangeText(t, field.selectionStart, field.selectionEnd, "end");
    field.dispatchEvent(new InputEvent("input", { inputType: "insertFromPaste", bubbles: true }));
    return "";
  }, text);
  assert.equal(cancelled, "", "the page cancelled the " + cancelled);
}

// The browser's keys stay the browser's, Tab is the program's, Ctrl+] takes
// the focus out and a click on the screen brings it back.
async function keyboardManners(browser, site) {
  const errors = [];
  const { page } = await openPage(browser, site, errors);
  await page.evaluate(() => {
    window.prevented = {};
    // Once the field has had the key (a timer's turn can come too late on
    // a busy machine).
    window.addEventListener("keydown", (e) => {
      window.prevented[(e.ctrlKey ? "Ctrl+" : "") + e.key] = e.defaultPrevented;
    });
  });
  await page.keyboard.press("Enter");
  await settle(page);
  await page.keyboard.press("r");
  await settle(page);
  await page.keyboard.type("Initech");
  await settle(page);
  await page.keyboard.press("Tab");
  await settle(page);
  const combos = [["F5"], ["Control", "r"], ["Control", "+"], ["Control", "0"]];
  for (const keys of combos) {
    for (const k of keys) await page.keyboard.down(k);
    for (const k of keys.reverse()) await page.keyboard.up(k);
  }
  await settle(page);
  const prevented = await page.evaluate(() => window.prevented);
  assert.deepEqual(
    // WebDriver presses + as the = key.
    [prevented.F5, prevented["Ctrl+r"], prevented["Ctrl++"] ?? prevented["Ctrl+="], prevented["Ctrl+0"], prevented.Tab],
    [false, false, false, false, true],
    JSON.stringify(prevented),
  );
  const got = await said(page);
  assert.equal(got[got.indexOf("Company Name") + 1], "Initech", "Tab accepted the prompt");
  await page.keyboard.down("Control");
  await page.keyboard.press("BracketRight");
  await page.keyboard.up("Control");
  assert.notEqual(await activeId(page), "keys", "Ctrl+] leaves the program");
  assert.equal(await page.evaluate(() => document.activeElement.tagName), "BUTTON");
  assert.match(await page.$eval("#keys-hint", (e) => e.textContent), /Ctrl\+\]/);
  const before = (await said(page)).length;
  await page.keyboard.press("x"); // the page's, not the program's, now
  await settle(page);
  assert.equal((await said(page)).length, before, "no key reaches the program from outside");
  const at = await framePoint(page, 600, 470);
  await page.mouse.click(at.x, at.y);
  await settle(page);
  assert.equal(await activeId(page), "keys", "a click on the screen comes back");
  // The accessibility tree where the DevTools protocol shows it, else the
  // role and name the tree is made from.
  if (engine !== "chromium") {
    assert.deepEqual(await page.$eval("#screen", (c) => [c.getAttribute("role"), c.getAttribute("aria-label")]), ["img", "Zonkle Memo screen"]);
  } else {
    const tree = await page.accessibility.snapshot();
    assert.ok(JSON.stringify(tree).includes('"name":"Zonkle Memo screen"'), JSON.stringify(tree));
  }
  assert.deepEqual(errors, []);
  await page.close();
}

// 100 KB pasted is cut to what the field takes and the page goes on; an
// emoji is one tone; text while no prompt is open goes where keys go.
async function badText(browser, site) {
  const errors = [];
  const { page } = await openPage(browser, site, errors);
  await page.keyboard.press("Enter");
  await settle(page);
  await insert(page, "c"); // on the bar: Choose
  await page.keyboard.press("Escape");
  await settle(page);
  await insert(page, "r");
  await insert(page, "😀");
  await page.waitForFunction(() => window.zonkle.sounds().includes(220), { timeout: 5000 });
  const big = "Zonk".repeat(25 * 1024);
  await paste(page, big);
  await page.keyboard.press("Enter");
  await settle(page);
  const got = await said(page);
  assert.equal(got[got.indexOf("Company Name") + 1], big.slice(0, 26));
  assert.equal((await page.evaluate(() => window.zonkle.sounds())).filter((hz) => hz === 220).length, 1, "one tone");
  assert.ok(got.includes("Choose"), "text on the bar picks as a key does");
  assert.deepEqual(errors, []);
  await page.close();
}

// 100 KB of a letter the code page lacks pasted into the prompt, then
// Ctrl+Z at once: the tone sounds without holding the keys behind it, so
// the program ends as soon as it reads Ctrl+Z, with a tone or two at most.
async function missingPasteThenQuit(browser, site) {
  const errors = [];
  const { page } = await openPage(browser, site, errors);
  await page.keyboard.press("Enter");
  await settle(page);
  await page.keyboard.press("r");
  await settle(page);
  const started = Date.now();
  await sendPaste(page, "Ж".repeat(50 * 1024));
  await page.keyboard.down("Control");
  await page.keyboard.press("z");
  await page.keyboard.up("Control");
  await page.waitForFunction(() => window.zonkle.ended, { timeout: 20000 });
  const ms = Date.now() - started;
  const tones = (await page.evaluate(() => window.zonkle.sounds())).filter((hz) => hz === 220).length;
  assert.ok(tones >= 1 && tones <= 2, `${tones} tones`);
  console.log(`measured: 100 KB of missing letters pasted, then Ctrl+Z: the page ended after ${ms} ms`);
  assert.deepEqual(errors, []);
  await page.close();
}

(async () => {
  const site = await serve(path.join(repo, "build", "web"));
  const browser = await launch(puppeteer);
  const failed = await runCases({ phoneRoad, chooserWalk, inputMethods, keyboardManners, badText, missingPasteThenQuit }, browser, site);
  await browser.close();
  site.server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
