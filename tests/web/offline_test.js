// The page kept for offline use and installable: after one visit a reload
// with the network gone shows the same greeting; a rebuilt page (one file
// changed, stamped anew) is served whole on the next visit, no file of the
// old build used, and a page still open on the old build offers the reload;
// Chromium finds nothing that keeps the page from being installed, and the
// manifest's icons are there at their sizes.
// Usage: node offline_test.js REPO ZONKLE_EXE   (build/web/ must be built)
const assert = require("assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases } = require("./harness.js");
const { work, settle, openPage } = require("./page_test.js");

const repo = process.argv[2];

// A copy of the built page, so that it can be rebuilt under the test.
function copyOfPage() {
  const dir = fs.mkdtempSync(path.join(work, "site-"));
  fs.cpSync(path.join(repo, "build", "web"), dir, { recursive: true });
  return dir;
}

function restamp(dir) {
  execFileSync("cmake", ["-DSRC=" + path.join(repo, "web"), "-DOUT=" + dir, "-P", path.join(repo, "web", "stamp.cmake")]);
}

const pixels = (page) =>
  page.evaluate(() => {
    const c = document.getElementById("screen");
    return Array.from(c.getContext("2d").getImageData(0, 0, c.width, c.height).data.filter((_, i) => i % 4 !== 3)).join(",");
  });

async function workerReady(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((r) => navigator.serviceWorker.addEventListener("controllerchange", r, { once: true }));
  });
}

// The build the page's worker keeps.
const workerBuild = (page) =>
  page.evaluate(
    () =>
      new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = (e) => resolve(e.data);
        navigator.serviceWorker.controller.postMessage("build", [channel.port2]);
      }),
  );

async function offlineAndRebuilt(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url, errors);
  const oldBuild = await page.evaluate(() => window.zonkle.build);
  assert.match(oldBuild, /^[0-9a-f]{16}$/);
  await workerReady(page);
  const online = await pixels(page);

  // No network at all: the browser's offline mode, and the server cutting
  // every connection (the worker's own fetches are not all covered by the
  // former).
  await page.setOfflineMode(true);
  site.down = true;
  await page.reload();
  await page.waitForFunction(() => window.zonkle.frames() > 0, { timeout: 20000 });
  await settle(page);
  assert.equal(await pixels(page), online, "the greeting offline");
  await page.setOfflineMode(false);
  site.down = false;

  // A rebuild that changed one file.
  fs.appendFileSync(path.join(site.root, "page.js"), "\nwindow.zkRebuilt = true;\n");
  restamp(site.root);
  const fresh = await browser.newPage();
  const seen = [];
  fresh.on("response", (r) => seen.push(r.url()));
  fresh.on("pageerror", (e) => errors.push("page error: " + e.message));
  await fresh.goto(site.url);
  await fresh.waitForFunction(() => window.zonkle.frames() > 0 && window.zonkle.settled(), { timeout: 20000 });
  const newBuild = await fresh.evaluate(() => window.zonkle.build);
  assert.notEqual(newBuild, oldBuild);
  assert.equal(await fresh.evaluate(() => window.zkRebuilt), true, "the changed file");
  const versions = seen.map((u) => new URL(u).searchParams.get("v")).filter((v) => v !== null);
  assert.ok(versions.length >= 6, seen.join("\n"));
  assert.deepEqual([...new Set(versions)], [newBuild], "no file of the old build");
  // The worker moves to the new build; the page still on the old one offers
  // the reload, and the new page does not.
  await page.waitForSelector("#reload", { timeout: 10000 });
  assert.equal(await workerBuild(fresh), newBuild);
  assert.equal(await fresh.$("#reload"), null);
  // The old build's files are dropped once the new worker is active.
  await fresh.waitForFunction(
    async (b) => (await caches.keys()).filter((k) => k.startsWith("zonkle-")).join() === "zonkle-" + b,
    { timeout: 10000 },
    newBuild,
  );
  assert.deepEqual(errors, []);
  await page.close();
  await fresh.close();
}

async function installable(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url, errors);
  await workerReady(page);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
    const sizes = [];
    for (const icon of [...manifest.icons, { src: document.querySelector('link[rel="icon"]').getAttribute("href"), sizes: "32x32" }]) {
      const img = new Image();
      img.src = new URL(icon.src, location.href).href;
      await img.decode();
      sizes.push([icon.sizes, `${img.naturalWidth}x${img.naturalHeight}`, icon.purpose || "any"]);
    }
    return sizes;
  });
  assert.deepEqual(icons, [
    ["192x192", "192x192", "any"],
    ["512x512", "512x512", "any"],
    ["512x512", "512x512", "maskable"],
    ["32x32", "32x32", "any"],
  ]);
  assert.deepEqual(errors, []);
  await page.close();
}

(async () => {
  const site = await serve(copyOfPage());
  const browser = await launch(puppeteer);
  const failed = await runCases({ installable, offlineAndRebuilt }, browser, site);
  await browser.close();
  site.server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
