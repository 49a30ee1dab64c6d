// The page's manners, in the engine the harness runs: at a prompt with half
// an answer typed, the browser's shortcuts stay the browser's (not one is
// prevented, none answers the prompt) while the program's own keys still
// work; every page control hands the keyboard back to the program; sound
// starts with the first key; a print's outcome is said; touch screens get
// 44 px targets; a phone's keyboard does not cover the screen.
// Usage: node manners_test.js REPO ZONKLE_EXE   (build/web/ must be built)
"use strict";
const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases, engine, NotHere, pressCharacter } = require("./harness.js");
const { fixedTime, work, settle, press, openPage } = require("./page_test.js");

const said = (page) => page.evaluate(() => window.zonkle.speech());
const activeId = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

// Combinations the program would take only as "some other key".
const kShortcuts = [
  ["Alt", "ArrowLeft"],
  ["Alt", "1"],
  ["Control", "d"],
  ["Control", "j"],
  ["Control", "s"],
  ["Control", "u"],
  ["Control", "k"],
  ["Control", "5"],
  ["Control", "PageDown"],
  ["Control", "Alt", "ArrowLeft"],
  ["F1"],
  ["F3"],
  ["F7"],
  ["F10"],
];

async function chord(page, keys) {
  for (const k of keys) await page.keyboard.down(k);
  for (const k of [...keys].reverse()) await page.keyboard.up(k);
}

async function shortcutsAtPrompt(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors);
  await page.evaluate(() => {
    window.prevented = [];
    // Once the field has had the key.
    window.addEventListener("keydown", (e) => {
      if (!["Control", "Alt", "Shift"].includes(e.key)) window.prevented.push([e.key, e.defaultPrevented]);
    });
  });
  await press(page, "Enter");
  await press(page, "r");
  await page.keyboard.type("Ini");
  await settle(page);
  await page.evaluate(() => (window.prevented = []));
  for (const keys of kShortcuts) {
    await chord(page, keys);
    await settle(page);
  }
  const taken = (await page.evaluate(() => window.prevented)).filter(([, p]) => p);
  assert.deepEqual(taken, [], "shortcuts the page took");
  assert.equal((await said(page)).at(-1), "Company Name", "the prompt is still open");
  // The program's own keys: letters, Ctrl+H as Backspace, Enter.
  await page.keyboard.type("techs");
  await chord(page, ["Control", "h"]);
  await press(page, "Enter");
  const got = await said(page);
  assert.equal(got[got.indexOf("Company Name") + 1], "Initech", JSON.stringify(got));
  assert.deepEqual(errors, []);
  await page.close();
}

// Add templates (a file picked), Save picture, Save as text and Copy each
// leave the focus in the program's field.
async function focusComesBack(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors);
  const file = path.join(work, "back.zk");
  fs.writeFileSync(file, "To //whom//.\r\n");
  await page.click("#add-templates");
  await (await page.$("#template-files")).uploadFile(file);
  await page.waitForFunction(() => document.querySelectorAll("#notes li").length === 1);
  await page.waitForFunction(() => document.activeElement.id === "keys", { timeout: 2000 }).catch(() => {});
  assert.equal(await activeId(page), "keys", "after a file was picked");
  await page.click("#save-picture");
  assert.equal(await activeId(page), "keys", "after Save picture");
  // A memo printed: the greeting, Random, a company, the blanks, Print.
  for (const k of ["Enter", "r"]) await press(page, k);
  for (let i = 0; !(await said(page)).some((l) => l.includes("Inter-Office Memo")); ++i) {
    assert.ok(i < 30, "the memo is shown");
    await page.keyboard.type("w" + i);
    await press(page, "Enter");
  }
  for (const k of ["p", "Enter", "Enter"]) await press(page, k);
  await page.waitForFunction(() => window.zonkle.printouts.length === 1, { timeout: 10000 });
  await settle(page);
  for (const control of ["#save-text", "#copy-text"]) {
    await page.click(control);
    await page.waitForFunction(() => document.activeElement.id === "keys", { timeout: 2000 }).catch(() => {});
    assert.equal(await activeId(page), "keys", "after " + control);
  }
  assert.deepEqual(errors.filter((e) => !/clipboard|copied/i.test(e)), []);
  await page.close();
}

// No sound is made before the user did something; the first key press
// starts it (WebKit plays only from a context started in a gesture), and a
// tone then sounds.
async function soundAfterGesture(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url, errors);
  assert.equal(await page.evaluate(() => window.zonkle.audio()), "none", "before any key");
  await press(page, "Enter");
  // Headless Firefox has no sound device: its context waits, suspended,
  // though its autoplay policy allows it.
  await page.waitForFunction(
    () =>
      window.zonkle.audio() === "running" ||
      (window.zonkle.audio() === "suspended" && navigator.getAutoplayPolicy && navigator.getAutoplayPolicy("audiocontext") === "allowed"),
    { timeout: 5000 },
  );
  await press(page, "r");
  await pressCharacter(page, "€", "Digit4");
  await page.waitForFunction(() => window.zonkle.sounds().join() === "220,0", { timeout: 5000 });
  assert.deepEqual(errors, []);
  await page.close();
}

// A print ends with its outcome said, after the confirmation said as such;
// the spoken lines leave the page a moment later.
async function printSaysItsOutcome(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime + "&template=coffee.zk", errors);
  for (const k of ["Enter"]) await press(page, k);
  for (let i = 0; !(await said(page)).some((l) => l.includes("Inter-Office Memo")); ++i) {
    assert.ok(i < 30, "the memo is shown");
    await page.keyboard.type("w" + i);
    await press(page, "Enter");
  }
  for (const k of ["p", "Enter", "Enter"]) await press(page, k);
  await page.waitForFunction(() => window.zonkle.printouts.length === 1, { timeout: 10000 });
  await settle(page);
  const got = await said(page);
  assert.deepEqual(got.slice(-4), [
    "Print",
    "Print: confirm",
    "Please make printer ready. (enter or mouse button)",
    "Printed. Save as text and Copy are on the page.",
  ]);
  await page.waitForFunction(() => document.querySelectorAll("#speech p").length === 0, { timeout: 8000 });
  assert.deepEqual(errors, []);
  await page.close();
}

// On a touch screen (a tablet, a phone on its side) every control is a
// 44 px target, Save as text too, and the Ctrl+] hint waits for a key press
// to show a keyboard is there. Only Chromium's emulated touch makes the
// pointer coarse.
async function touchTargets(browser, site) {
  if (engine !== "chromium") throw new NotHere(`${engine}'s emulated touch leaves the pointer fine`);
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime + "&template=coffee.zk", errors, {
    width: 844,
    height: 390,
    isMobile: true,
    hasTouch: true,
  });
  assert.ok(await page.evaluate(() => matchMedia("(pointer: coarse)").matches), "the pointer is coarse");
  const hint = () => page.$eval("#keys-hint", (e) => e.getClientRects().length > 0);
  assert.equal(await hint(), false, "no Ctrl+] hint before a key");
  await press(page, "Enter");
  for (let i = 0; !(await said(page)).some((l) => l.includes("Inter-Office Memo")); ++i) {
    assert.ok(i < 30, "the memo is shown");
    await page.keyboard.type("w" + i);
    await press(page, "Enter");
  }
  for (const k of ["p", "Enter", "Enter"]) await press(page, k);
  await page.waitForFunction(() => window.zonkle.printouts.length === 1, { timeout: 10000 });
  assert.equal(await hint(), true, "the Ctrl+] hint once keys were pressed");
  const small = await page.$$eval("header button, header a", (all) =>
    all
      .filter((e) => e.getClientRects().length > 0)
      .map((e) => [e.id, e.getBoundingClientRect().height, e.getBoundingClientRect().width])
      .filter(([, h, w]) => h < 44 || w < 44),
  );
  assert.deepEqual(small, [], "controls under 44 px");
  assert.ok(await page.$eval("#save-text", (e) => e.getClientRects().length > 0), "Save as text is shown");
  assert.equal(await page.$eval("#template-link", (e) => e.getClientRects().length), 1, "the template's link is shown");
  assert.equal(await page.$eval("#share-text", (e) => e.hidden === (e.getClientRects().length === 0)), true, "Share shows only where it works");
  assert.deepEqual(errors, []);
  await page.close();
}

// Where the browser lays the page out behind a phone's keyboard (WebKit),
// the page takes the height still seen: the screen shrinks to stay above
// the keyboard, and comes back when it goes.
async function keyboardCovers(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors, { width: 700, height: 800 });
  await press(page, "Enter");
  await press(page, "r");
  const bottom = () => page.$eval("#screen", (c) => c.getBoundingClientRect().bottom);
  const before = await bottom();
  assert.ok(before > 500, `the screen reaches ${before}`);
  // A keyboard 400 px high, as the visual viewport tells it.
  await page.evaluate(() => {
    const seen = window.visualViewport;
    Object.defineProperty(seen, "height", { configurable: true, get: () => window.innerHeight - 400 });
    seen.dispatchEvent(new Event("resize"));
  });
  await page.waitForFunction(() => document.getElementById("screen").getBoundingClientRect().bottom <= innerHeight - 400, { timeout: 5000 });
  await page.evaluate(() => {
    delete window.visualViewport.height;
    window.visualViewport.dispatchEvent(new Event("resize"));
  });
  // Back where it was, but for the canvas's shift onto the device pixel grid (under a pixel).
  await page.waitForFunction((b) => Math.abs(document.getElementById("screen").getBoundingClientRect().bottom - b) < 1, { timeout: 10000 }, before);
  assert.deepEqual(errors, []);
  await page.close();
}

if (require.main === module)
  (async () => {
    const site = await serve(path.join(process.argv[2], "build", "web"));
    const browser = await launch(puppeteer);
    const failed = await runCases({ shortcutsAtPrompt, focusComesBack, soundAfterGesture, printSaysItsOutcome, touchTargets, keyboardCovers }, browser, site);
    await browser.close();
    site.server.close();
    fs.rmSync(work, { recursive: true, force: true });
    process.exit(failed ? 1 : 0);
  })();
