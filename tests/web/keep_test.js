// Templates kept in the browser, on one profile folder over several
// launches: a template added in the first is listed and loads with Choose in
// the next, and by ?template=; records damaged in storage are dropped with a
// line (or load as stored); Remove takes one away for good; kept templates
// the store gives late still come in; with storage refused, or a write
// refused, a template is still taken for the run.
// Usage: node keep_test.js REPO ZONKLE_EXE   (build/web/ must be built)
const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases, engine, NotHere } = require("./harness.js");
const { fixedTime, work, native, play, canvasMatches, openPage } = require("./page_test.js");

const name = "zebra crossing notice.zk";
const text = "To the //team// team: the crossing opens on //day//.\r\n";
const profile = fs.mkdtempSync(path.join(work, "profile-"));

// The added template sorts after the eight samples under its alias.
const chooseIt = [
  ["key", "Enter"],
  ["key", "c"],
  ...Array(8).fill(["key", "Down"]),
  ["key", "Enter"],
  ["type", "Initech"],
  ["key", "Enter"],
  ["type", "zebra"],
  ["key", "Enter"],
  ["type", "Monday"],
  ["key", "Enter"],
  ["shot"],
];

const notes = (page) => page.$$eval("#notes li", (l) => l.map((e) => e.textContent));
const yours = (page) => page.$$eval("#your-templates li", (l) => l.map((e) => e.firstChild.textContent.trim()));

async function withBrowser(site, body, profileDir = profile) {
  const browser = await launch(puppeteer, profileDir);
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

async function upload(page, file, contents) {
  const at = path.join(work, file);
  fs.writeFileSync(at, contents);
  await (await page.$("#template-files")).uploadFile(at);
  await page.waitForFunction((n) => [...document.querySelectorAll("#notes li")].some((l) => l.textContent.startsWith(`"${n}"`)), {}, file);
}

async function keptOverLaunches(site) {
  await withBrowser(site, async (browser) => {
    const errors = [];
    const page = await openPage(browser, site.url, errors);
    await upload(page, name, text);
    assert.deepEqual(await yours(page), [name]);
    // What storage may come to hold besides: a record that is no template,
    // one whose name is a path, and one changed behind the page's back.
    await page.evaluate(
      () =>
        new Promise((resolve, reject) => {
          const open = indexedDB.open("zonkle", 1);
          open.onsuccess = () => {
            const t = open.result.transaction("templates", "readwrite");
            const s = t.objectStore("templates");
            s.put({ name: "broken.zk", bytes: "not bytes" });
            s.put({ name: "../escape.zk", bytes: new Uint8Array([65]) });
            s.put({ name: "changed.zk", bytes: new TextEncoder().encode("Changed //x// here.\r\n") });
            t.oncomplete = resolve;
            t.onerror = () => reject(t.error);
          };
        }),
    );
    assert.deepEqual(errors, []);
  });

  if (engine === "webkit") throw new NotHere("WebKit's automation sessions keep no storage from one launch to the next");
  await withBrowser(site, async (browser) => {
    const errors = [];
    const page = await openPage(browser, site.url + "?time=" + fixedTime, errors);
    await page.waitForFunction(() => document.querySelectorAll("#your-templates li").length === 2);
    assert.deepEqual(await yours(page), ["changed.zk", name]);
    const said = await notes(page);
    for (const bad of ["broken.zk", "../escape.zk"])
      assert.ok(said.includes(`A kept template ("${bad}") could not be read and was dropped.`), said.join("\n"));
    assert.ok((await page.evaluate(() => window.zonkle.folder())).includes("changed.zk"));
    // Remove, then Choose finds the kept one where the native program does.
    await page.click('#your-templates button[aria-label="Remove changed.zk"]');
    assert.deepEqual(await yours(page), [name]);
    assert.ok(!(await page.evaluate(() => window.zonkle.folder())).includes("changed.zk"));
    await play(page, chooseIt);
    await canvasMatches(page, native(chooseIt, { [name]: text }).shot, "kept template's memo");
    // A link to it by its alias loads it after the greeting.
    const linked = await openPage(browser, site.url + "?template=ZEBRAC~1.ZK&time=" + fixedTime, errors);
    const road = [["key", "Enter"], ["shot"]];
    await play(linked, road);
    await canvasMatches(linked, native(road, { [name]: text }, [name]).shot, "linked kept template");
    assert.deepEqual(errors, []);
  });

  await withBrowser(site, async (browser) => {
    const errors = [];
    const page = await openPage(browser, site.url, errors);
    await page.evaluate(() => window.zonkle.storageRead);
    assert.deepEqual(await yours(page), [name], "removed for good");
    assert.deepEqual(await notes(page), [], "the damaged records are gone");
    assert.deepEqual(errors, []);
  });
}

// The store's answer to the page held back until the test lets it go, as a
// slow disk would hold it.
function holdStore() {
  const open = IDBFactory.prototype.open;
  let answer;
  const answered = new Promise((resolve) => (answer = resolve));
  window.answerStore = answer;
  IDBFactory.prototype.open = function (...args) {
    const request = open.apply(this, args);
    let handler = null;
    Object.defineProperty(request, "onsuccess", { set: (f) => (handler = f), get: () => handler });
    request.addEventListener("success", (e) => answered.then(() => handler && handler.call(request, e)));
    return request;
  };
}

// Kept templates that come late: the program starts without them, Choose
// lists the one kept once it is in, and a ?template= link to it waits for
// it (on the profile of keptOverLaunches, which keeps one template).
async function keptArriveLate(site) {
  if (engine === "webkit") throw new NotHere("WebKit's automation sessions keep no storage from one launch to the next");
  await withBrowser(site, async (browser) => {
    const errors = [];
    const page = await openPage(browser, site.url + "?time=" + fixedTime, errors, {}, (p) => p.evaluateOnNewDocument(holdStore));
    assert.ok(!(await page.evaluate(() => window.zonkle.folder())).includes(name), "started before the store answered");
    await page.evaluate(() => window.answerStore());
    await page.evaluate(() => window.zonkle.storageRead);
    assert.deepEqual(await yours(page), [name]);
    await play(page, chooseIt);
    await canvasMatches(page, native(chooseIt, { [name]: text }).shot, "late kept template's memo");

    const linked = await browser.newPage();
    linked.on("pageerror", (e) => errors.push(e.message));
    await linked.evaluateOnNewDocument(holdStore);
    await linked.goto(site.url + "?template=ZEBRAC~1.ZK&time=" + fixedTime);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await linked.evaluate(() => window.zonkle.frames()), 0, "the link waits for the store");
    await linked.evaluate(() => window.answerStore());
    await linked.waitForFunction(() => window.zonkle.frames() > 0 && window.zonkle.settled());
    const road = [["key", "Enter"], ["shot"]];
    await play(linked, road);
    await canvasMatches(linked, native(road, { [name]: text }, [name]).shot, "late linked kept template");
    assert.deepEqual(errors, []);
  });
}

// In a fresh profile, with storage failing as refuse(page) makes it, a
// template is uploaded; check(page, errors) looks at what followed.
async function withStorageFailing(site, folder, refuse, check) {
  await withBrowser(
    site,
    async (browser) => {
      const errors = [];
      const page = await browser.newPage();
      page.on("pageerror", (e) => errors.push(e.message));
      await page.evaluateOnNewDocument(refuse);
      await page.goto(site.url + "?time=" + fixedTime);
      await page.waitForFunction(() => window.zonkle.frames() > 0 && window.zonkle.settled());
      await upload(page, name, text);
      await page.waitForFunction(() => document.querySelectorAll("#notes li").length === 2);
      await check(page);
      assert.deepEqual(errors, []);
    },
    fs.mkdtempSync(path.join(work, folder)),
  );
}

// Storage refused, as a browser with site data blocked does it (opening
// the database throws): a line says so, and an added template is still there
// for the run.
async function storageRefused(site) {
  await withStorageFailing(
    site,
    "refused-",
    () => {
      IDBFactory.prototype.open = () => {
        throw new DOMException("The user denied permission to access the database.", "SecurityError");
      };
    },
    async (page) => {
      assert.deepEqual(await notes(page), [
        "The browser keeps no templates for this page (The user denied permission to access the database.); the ones you add stay until the page is closed.",
        `"${name}" was added to the templates.`,
      ]);
      await play(page, chooseIt);
      await canvasMatches(page, native(chooseIt, { [name]: text }).shot, "template in memory");
    },
  );
}

// A write the browser refuses (its quota reached): the template is added
// for the run, and a line says it is not kept.
async function writeRefused(site) {
  await withStorageFailing(
    site,
    "full-",
    () => {
      IDBObjectStore.prototype.put = () => {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    },
    async (page) => {
      assert.deepEqual(await notes(page), [
        `"${name}" was added to the templates.`,
        `"${name}" could not be kept in the browser (The quota has been exceeded.); it stays until the page is closed.`,
      ]);
      assert.ok((await page.evaluate(() => window.zonkle.folder())).includes(name));
    },
  );
}

(async () => {
  const site = await serve(path.join(process.argv[2], "build", "web"));
  const failed = await runCases({ keptOverLaunches, keptArriveLate, storageRefused, writeRefused }, site);
  site.server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
