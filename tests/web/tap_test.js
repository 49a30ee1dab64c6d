// A phone prints a memo by taps: on a 390 x 844 touch screen the greeting,
// Print, its confirmation and the printer message each take one tap (the
// words come from the phone's keyboard); a lost touch leaves nothing open.
// Usage: node tap_test.js REPO ZONKLE_EXE   (build/web/ must be built)
"use strict";
const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases, engine, devtools } = require("./harness.js");
const { fixedTime, work, play, openPage, answers, blanksOf, settle, framePoint, canvasDiff, canvasMatches } =
  require("./page_test.js");

// Frame pixels on the vga screen: a message box's answer line crosses the
// screen's middle column just below half its height; the bar's "Print" runs
// from x 191 to 231 on y 7 to 28, and its pull-down's row lies below it.
const messageBox = ["320", "252"];
const printEntry = ["211", "17"];
const printRow = ["211", "41"];
// Off the bar and its pull-downs, on the memo.
const elsewhere = ["400", "300"];

async function tapsPrint(browser, site) {
  const errors = [];
  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const page = await openPage(browser, `${site.url}?time=${fixedTime}&template=coffee.zk`, errors, phone);
  await play(page, [["tap", ...messageBox], ["type", "Acme"], ["key", "Enter"], ...answers(blanksOf("coffee.zk"))]);
  // The phone view shows the memo window alone: the bar is reached on the
  // whole screen.
  await page.tap("#whole-screen");
  await settle(page);
  // The screen with the pointer where the lost touch will leave it.
  await play(page, [["tap", ...elsewhere]]);
  const shown = Buffer.from(
    await page.$eval("#screen", (c) => c.toDataURL("image/png").split(",")[1]),
    "base64",
  );
  // A lost touch (a press on Print dragged off it, then cancelled) leaves
  // nothing open. Only Chromium's DevTools protocol can cancel a touch.
  if (engine === "chromium") {
    const cdp = await devtools(page);
    // At whole CSS pixels, where puppeteer's taps land.
    const at = async (p) => {
      const { x, y } = await framePoint(page, Number(p[0]), Number(p[1]));
      return { x: Math.round(x), y: Math.round(y) };
    };
    const touch = async (type, p) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: p ? [await at(p)] : [] });
    await touch("touchStart", printEntry);
    await touch("touchMove", elsewhere);
    await touch("touchCancel");
    await settle(page);
    await canvasMatches(page, shown, "after a lost touch");
  } else console.log(`     (${engine} cannot cancel a touch: the lost touch is left out)`);
  await play(page, [["tap", ...printEntry]]);
  assert.ok((await canvasDiff(page, shown)).differ > 0, "the tap on Print leaves its menu open");
  await play(page, [["tap", ...printRow], ["tap", ...messageBox]]);
  await page.waitForFunction(() => window.zonkle.printouts.length === 1, { timeout: 10000 });
  await settle(page);
  assert.match(await page.evaluate(() => window.zonkle.printouts[0]), /Acme/);
  assert.deepEqual(errors, []);
  await page.close();
}

(async () => {
  const site = await serve(path.join(process.argv[2], "build", "web"));
  const browser = await launch(puppeteer);
  const failed = await runCases({ tapsPrint }, browser, site);
  await browser.close();
  site.server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
