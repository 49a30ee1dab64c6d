// The screen at fractional device pixel ratios (125 %, 150 %, and a phone's
// 3), in the engine the harness runs, in a window with room for two device
// pixels a frame pixel or more: in a screenshot of the page, every frame
// pixel covers the same whole number of device pixels, each of them the
// frame pixel's colour.
// Usage: node scale_test.js REPO ZONKLE_EXE   (build/web/ must be built)
"use strict";
const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases, engine, NotHere } = require("./harness.js");
const { work, settle, openPage } = require("./page_test.js");

// Where the canvas lies in the screenshot, in device pixels, and the frame
// pixels whose block there is not all their colour.
function blocks(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const shot = document.createElement("canvas");
    shot.width = img.width;
    shot.height = img.height;
    const g = shot.getContext("2d");
    g.drawImage(img, 0, 0);
    const s = g.getImageData(0, 0, img.width, img.height).data;
    const c = document.getElementById("screen");
    const f = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const r = c.getBoundingClientRect();
    const ratio = devicePixelRatio;
    const at = { x: r.left * ratio, y: r.top * ratio, w: (r.width * ratio) / c.width, h: (r.height * ratio) / c.height };
    // The size in whole device pixels (within what layout keeps: 1/64 or
    // 1/60 CSS pixel); the engine puts the corner on a device pixel next to
    // where layout has it.
    const whole = (v) => Math.abs(v - Math.round(v)) < ratio / 50;
    if (![at.w, at.h].every(whole) || Math.round(at.w) !== Math.round(at.h)) return { at, shot: [img.width, img.height] };
    const n = Math.round(at.w);
    // The frame pixels whose n x n block at corner (x0, y0) is not all their
    // colour; the first one found.
    const misses = (x0, y0, every) => {
      let bad = 0;
      let first = null;
      for (let fy = 0; fy < c.height; fy += every)
        for (let fx = 0; fx < c.width; fx += every) {
          const i = (fy * c.width + fx) * 4;
          for (let d = 0; d < n * n; ++d) {
            const j = ((y0 + fy * n + Math.floor(d / n)) * img.width + x0 + fx * n + (d % n)) * 4;
            if (s[j] !== f[i] || s[j + 1] !== f[i + 1] || s[j + 2] !== f[i + 2]) {
              bad += 1;
              first = first || [fx, fy];
              break;
            }
          }
        }
      return { bad, first };
    };
    const corners = [];
    for (let dy = -1; dy <= 2; ++dy) for (let dx = -1; dx <= 2; ++dx) corners.push([Math.floor(at.x) + dx, Math.floor(at.y) + dy]);
    const [x0, y0] = corners.reduce((a, b) => (misses(...b, 4).bad < misses(...a, 4).bad ? b : a));
    const { bad, first } = misses(x0, y0, 1);
    return { n, bad, first, shot: [img.width, img.height], view: [Math.ceil(innerWidth * ratio), Math.ceil(innerHeight * ratio)] };
  }, png);
}

// Chromium is started at each ratio (its emulated ratio resamples the
// canvas); the other engines emulate it.
async function wholeDevicePixels(browser, site) {
  for (const ratio of [1.25, 1.5, 3]) {
    const errors = [];
    const own = engine === "chromium" ? await launch(puppeteer, null, { deviceScaleFactor: ratio }) : null;
    let page;
    if (own) {
      page = await own.newPage();
      page.on("pageerror", (e) => errors.push("page error: " + e.message));
      await page.goto(site.url);
      await page.waitForFunction(() => window.zonkle.frames() > 0, { timeout: 20000 });
    } else page = await openPage(browser, site.url, errors, { width: 1400, height: 1100, deviceScaleFactor: ratio });
    await settle(page);
    const png = await page.screenshot({ encoding: "base64", captureBeyondViewport: false });
    const got = await blocks(page, png);
    assert.ok(got.n >= 1, `${ratio}: ${JSON.stringify(got)}`);
    assert.deepEqual(got.shot, got.view, `${ratio}: the screenshot is in device pixels`);
    assert.deepEqual({ bad: got.bad, first: got.first }, { bad: 0, first: null }, `${ratio}: ${got.n} device pixels a frame pixel`);
    assert.deepEqual(errors, []);
    await page.close();
    if (own) await own.close();
  }
}

// A ?scale= the window cannot hold is lowered to one it can, so the menu bar
// stays in view; one that fits is kept.
async function scaleThatDoesNotFit(browser, site) {
  if (engine === "webkit") throw new NotHere("MiniBrowser's window keeps its own size");
  for (const [view, want] of [
    [{ width: 1400, height: 900 }, 640],
    [{ width: 1600, height: 1200 }, 1280],
  ]) {
    const errors = [];
    const page = await openPage(browser, site.url + "?scale=2", errors, view);
    await settle(page);
    const r = await page.evaluate(() => {
      const b = document.getElementById("screen").getBoundingClientRect();
      return { top: b.top, width: Math.round(b.width) };
    });
    assert.equal(r.width, want, JSON.stringify(view));
    assert.ok(r.top >= 0, `the screen's top is in view: ${r.top}`);
    assert.deepEqual(errors, []);
    await page.close();
  }
}

if (require.main === module)
  (async () => {
    const site = await serve(path.join(process.argv[2], "build", "web"));
    const browser = await launch(puppeteer);
    const failed = await runCases({ wholeDevicePixels, scaleThatDoesNotFit }, browser, site);
    await browser.close();
    site.server.close();
    fs.rmSync(work, { recursive: true, force: true });
    process.exit(failed ? 1 : 0);
  })();
