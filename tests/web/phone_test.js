// The phone view, in the engine the harness runs, at 390 x 844 and
// 320 x 568 with touch: the screen is cropped to the kit's topmost window
// and follows it (the greeting's message box, the chooser, the prompt, the
// memo window; the whole screen when none is open), its text at least 14
// (12) CSS px tall; "Whole screen" and a pinch in show all of it; the frame
// read from the canvas still equals the native one.
// Usage: node phone_test.js REPO ZONKLE_EXE   (build/web/ must be built)
"use strict";
const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases, engine } = require("./harness.js");
const { fixedTime, work, native, settle, play, canvasMatches, openPage, answers, blanksOf } = require("./page_test.js");

const kLineRows = 16; // the VGA font's line

// Where the topmost window is on the page, and how tall a text line is
// there, in CSS pixels; whether the screen is cropped.
const view = (page) =>
  page.evaluate(() => {
    const c = document.getElementById("screen");
    const stage = document.getElementById("stage").getBoundingClientRect();
    const r = c.getBoundingClientRect();
    const w = window.zonkle.topWindow();
    const kx = r.width / c.width;
    const ky = r.height / c.height;
    return {
      cropped: c.classList.contains("cropped"),
      whole: r.left >= stage.left - 1 && r.right <= stage.right + 1,
      window: w && { left: r.left + w.x * kx - stage.left, right: r.left + (w.x + w.w) * kx - stage.left, top: r.top + w.y * ky - stage.top },
      stageWidth: stage.width,
      line: 16 * ky,
      button: !document.getElementById("whole-screen").hidden,
    };
  });

// The topmost window fills the width, all of it in view, its text at
// least minLine tall.
function fills(v, minLine, what) {
  assert.ok(v.cropped && v.window, `${what}: cropped ${JSON.stringify(v)}`);
  assert.ok(v.window.left >= -0.5 && v.window.right <= v.stageWidth + 0.5 && v.window.top >= -0.5, `${what}: in view ${JSON.stringify(v)}`);
  // (A window taller than the room shows its top.)
  assert.ok(v.window.right - v.window.left >= 0.6 * v.stageWidth, `${what}: fills the width ${JSON.stringify(v)}`);
  assert.ok(v.line >= minLine, `${what}: a line is ${v.line} px`);
}

async function follows(browser, site, size, minLine) {
  const errors = [];
  const phone = { ...size, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const page = await openPage(browser, `${site.url}?time=${fixedTime}`, errors, phone);
  fills(await view(page), minLine, "the greeting");
  await play(page, [["key", "Enter"]]);
  let v = await view(page);
  assert.ok(!v.cropped && v.whole && !v.button, `the bar alone: the whole screen ${JSON.stringify(v)}`);
  await play(page, [["key", "c"]]);
  fills(await view(page), 0, "the chooser");
  await play(page, [["key", "Esc"], ["key", "r"]]);
  fills(await view(page), minLine, "the prompt");
  const road = [["key", "Enter"], ["key", "c"], ["key", "Esc"], ["key", "r"], ["shot"]];
  await canvasMatches(page, native(road).shot, "the frame under the crop");
  // Whole screen, and back.
  await page.click("#whole-screen");
  await settle(page);
  v = await view(page);
  assert.ok(!v.cropped && v.whole && v.button, `Whole screen ${JSON.stringify(v)}`);
  assert.equal(await page.evaluate(() => document.activeElement.id), "keys", "the keyboard comes back");
  await page.click("#whole-screen");
  fills(await view(page), minLine, "the prompt again");
  // The memo window once the blanks are answered.
  await play(page, [["type", "Acme"], ["key", "Enter"]]);
  for (let i = 0; !(await page.evaluate(() => window.zonkle.speech().some((l) => l.includes("Inter-Office Memo")))); ++i) {
    assert.ok(i < 30, "the memo is shown");
    await play(page, [["type", "w" + i], ["key", "Enter"]]);
  }
  fills(await view(page), minLine, "the memo");
  assert.deepEqual(errors, []);
  await page.close();
}

const phone390 = (browser, site) => follows(browser, site, { width: 390, height: 844 }, 14);
const phone320 = (browser, site) => follows(browser, site, { width: 320, height: 568 }, 12);

// Two fingers drawn together show the whole screen, apart the window again
// (only Chromium's DevTools protocol has two touches at once).
async function pinch(browser, site) {
  if (engine !== "chromium") throw new (require("./harness.js").NotHere)(`${engine}: no two touches at once`);
  const errors = [];
  const page = await openPage(browser, `${site.url}?time=${fixedTime}`, errors, { width: 390, height: 844, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  const fingers = async (type, d) =>
    cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: type === "touchEnd" ? [] : [{ x: 195 - d, y: 150, id: 1 }, { x: 195 + d, y: 150, id: 2 }],
    });
  for (const [from, to, cropped] of [[120, 40, false], [40, 120, true]]) {
    await fingers("touchStart", from);
    for (let d = from; from > to ? d >= to : d <= to; d += from > to ? -20 : 20) await fingers("touchMove", d);
    await fingers("touchEnd");
    await settle(page);
    assert.equal((await view(page)).cropped, cropped, `a pinch from ${from} to ${to}`);
  }
  // The greeting still waits: the pinch was not a tap on it.
  assert.match((await page.evaluate(() => window.zonkle.speech())).join("|"), /^[^|]*$/);
  assert.deepEqual(errors, []);
  await page.close();
}

if (require.main === module)
  (async () => {
    const site = await serve(path.join(process.argv[2], "build", "web"));
    const browser = await launch(puppeteer);
    const failed = await runCases({ phone390, phone320, pinch }, browser, site);
    await browser.close();
    site.server.close();
    fs.rmSync(work, { recursive: true, force: true });
    process.exit(failed ? 1 : 0);
  })();
