// The page's template editor: a template with an unclosed blank typed in
// shows the checker's finding; fixed, Try it runs it at once (the company
// first) and the memo prints what the native program prints for the same
// file; Save keeps it, Choose lists it after a reload, Download gives its
// bytes. The dialog's manners: labelled fields, the focus kept inside, Esc
// closing it (asking first when the text is not saved), the 64 KB limit, a
// question before a sample is replaced, and the whole road on a phone
// through Input.insertText.
// Usage: node editor_test.js REPO ZONKLE_EXE   (build/web/ must be built)
"use strict";
const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases, engine, devtools, insertText } = require("./harness.js");
const { fixedTime, work, native, settle, play, canvasMatches, openPage } = require("./page_test.js");

const broken = "Lunch with Zoë\n\nBring a //noun to the kitchen.\n";
const fixed = "Lunch with Zoë\n\nBring a //noun// to the kitchen.\n";

const open = (page) => page.$eval("#editor", (d) => d.open);
const status = (page) => page.$eval("#editor-status", (e) => e.textContent);
const findings = (page) => page.$$eval("#editor-findings li", (l) => l.map((e) => e.textContent));
const activeId = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
const yours = (page) => page.$$eval("#your-templates li", (l) => l.map((e) => e.firstChild.textContent.trim()));

// The checker's answer for what the field holds now.
async function checked(page, wanted) {
  await page.waitForFunction((w) => document.getElementById("editor-status").textContent.startsWith(w), { timeout: 5000 }, wanted);
}

// The page's questions (confirm) are answered from a list the test gives,
// no when it runs out; asked(page) has what was asked, in order.
async function answering(page, ...answers) {
  await page.evaluate((a) => {
    window.__asked = window.__asked || [];
    window.__answers = a;
    window.confirm = (text) => {
      window.__asked.push(text);
      return window.__answers.length > 0 ? window.__answers.shift() : false;
    };
  }, answers);
}
// Types text with a key press for each line break (WebDriver types no "\n").
async function typeLines(page, text) {
  const lines = text.split("\n");
  for (let i = 0; i < lines.length; ++i) {
    if (i > 0) await page.keyboard.press("Enter");
    if (lines[i]) await page.keyboard.type(lines[i]);
  }
}
const asked = (page) => page.evaluate(() => window.__asked || []);

// Resolves to the one file that appears in dir, once it is whole.
async function downloaded(dir) {
  for (const end = Date.now() + 10000; Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
    const names = fs.readdirSync(dir).filter((n) => !n.endsWith(".crdownload"));
    if (names.length === 1) return { name: names[0], bytes: fs.readFileSync(path.join(dir, names[0])) };
  }
  throw new Error(`nothing downloaded into ${dir}`);
}

async function editorRoad(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors);
  await page.click("#new-template");
  assert.equal(await open(page), true);
  assert.equal(await activeId(page), "editor-text", "the text has the focus");
  await typeLines(page, broken);
  await checked(page, "1 error;");
  assert.deepEqual(await findings(page), [
    "Line 3, column 9: error: this blank is never closed: its prompt runs to the end of the file, and the memo ends here",
  ]);
  assert.equal(await page.$eval("#editor-name", (e) => e.value), "lunch.zk", "a name from the first line");

  // The finding takes the caret to the blank; two slashes after its prompt close it.
  await page.click("#editor-findings button");
  for (let i = 0; i < "//noun".length; ++i) await page.keyboard.press("ArrowRight");
  await page.keyboard.type("//");
  await checked(page, "No findings: 1 blank, fits every display mode");
  assert.equal(await page.$eval("#editor-text", (e) => e.value), fixed);
  assert.deepEqual(await page.$$eval("#editor-marks mark", (m) => m.map((e) => e.textContent)), ["//noun//"]);

  // Try it: the program starts again on it, the company asked first.
  const road = [
    ["type", "Initech"],
    ["key", "Enter"],
    ["type", "sandwich"],
    ["key", "Enter"],
    ["shot"],
    ["key", "p"],
    ["key", "Enter"],
    ["key", "Enter"],
  ];
  const want = native(road, { "lunch.zk": fixed }, ["--no-greeting", "lunch.zk"]);
  await page.click("#editor-try");
  await page.waitForFunction(() => window.zonkle.speech().includes("Company Name"), { timeout: 10000 });
  await settle(page);
  assert.equal(await open(page), false);
  assert.equal(await activeId(page), "keys", "the program has the keyboard");
  await play(page, road);
  await canvasMatches(page, want.shot, "the tried memo");
  await play(page, road.slice(road.findIndex((s) => s[0] === "shot") + 1));
  await page.waitForFunction(() => window.zonkle.printouts.length === 1);
  assert.equal((await page.evaluate(() => window.zonkle.printouts))[0], want.printed.toString("utf8"), "printout");

  // Back to the editor, Save: the page keeps it.
  await page.click("#back-to-editor");
  assert.equal(await page.$eval("#editor-text", (e) => e.value), fixed, "the draft is kept");
  await page.click("#editor-save");
  await checked(page, 'Saved as "lunch.zk"');
  assert.deepEqual(await yours(page), ["lunch.zk"]);
  await page.keyboard.press("Escape");
  assert.equal(await open(page), false, "Esc closes a saved text at once");
  assert.equal(await activeId(page), "keys");

  // After a reload Choose lists it among the samples.
  await page.reload();
  await page.waitForFunction(() => window.zonkle.frames() > 0, { timeout: 20000 });
  // The kept templates are read after the first frame (WebKit takes longer).
  await page.evaluate(() => window.zonkle.storageRead);
  await page.waitForFunction(() => window.zonkle.folder().includes("lunch.zk"), { timeout: 10000 });
  await settle(page);
  await play(page, [
    ["key", "Enter"],
    ["key", "c"],
    ["key", "Down"],
    ["key", "Down"],
    ["key", "Down"],
  ]);
  const said = await page.evaluate(() => window.zonkle.speech());
  assert.ok(said.includes("LUNCH.ZK, 4 of 9"), "Choose lists it: " + said.join(" | "));

  // Edit, Download: the bytes saved, in UTF-8.
  await page.click('#your-templates button[aria-label="Edit lunch.zk"]');
  assert.equal(await page.$eval("#editor-text", (e) => e.value), fixed);
  // The file offered, read back from its link; Chromium saves it too (the
  // other engines are not let save it where the test cannot look).
  let downloads = null;
  if (engine === "chromium") {
    downloads = fs.mkdtempSync(path.join(work, "editor-downloads-"));
    await (await devtools(page, "downloads")).send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  }
  await page.evaluate((save) => {
    const click = HTMLAnchorElement.prototype.click;
    window.__offered = [];
    HTMLAnchorElement.prototype.click = function () {
      const name = this.download;
      window.__offered.push(fetch(this.href).then((r) => r.arrayBuffer()).then((b) => ({ name, bytes: Array.from(new Uint8Array(b)) })));
      if (save) click.call(this);
    };
  }, downloads !== null);
  await page.click("#editor-download");
  const offered = await page.evaluate(() => Promise.all(window.__offered));
  assert.equal(offered.length, 1);
  assert.equal(offered[0].name, "lunch.zk");
  assert.ok(Buffer.from(offered[0].bytes).equals(Buffer.from(fixed, "utf8")), JSON.stringify(offered[0]));
  if (downloads) {
    const file = await downloaded(downloads);
    assert.equal(file.name, "lunch.zk");
    assert.ok(file.bytes.equals(Buffer.from(fixed, "utf8")), JSON.stringify(file.bytes.toString()));
  }
  assert.deepEqual(errors, []);
  await page.close();
}

async function dialogManners(browser, site) {
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors);
  await page.click("#new-template");
  // A name for the dialog and a label for each field.
  assert.equal(await page.$eval("#editor", (d) => document.getElementById(d.getAttribute("aria-labelledby")).textContent), "Template editor");
  const unlabelled = await page.$$eval("#editor input, #editor textarea", (fields) =>
    fields.filter((f) => f.labels.length === 0 && !f.getAttribute("aria-label")).map((f) => f.id),
  );
  assert.deepEqual(unlabelled, []);
  const nameless = await page.$$eval("#editor button", (b) => b.filter((e) => e.textContent.trim() === "" && !e.getAttribute("aria-label")).length);
  assert.equal(nameless, 0);
  // Tab and Shift+Tab stay inside.
  for (const shift of [false, true]) {
    if (shift) await page.keyboard.down("Shift");
    for (let i = 0; i < 12; ++i) {
      await page.keyboard.press("Tab");
      assert.ok(await page.evaluate(() => document.getElementById("editor").contains(document.activeElement)), `Tab ${i}`);
    }
    if (shift) await page.keyboard.up("Shift");
  }

  // Text not saved: Esc asks; no keeps the editor, yes closes it.
  await page.focus("#editor-text");
  await page.keyboard.type("Dear //name//.");
  await answering(page, false, true);
  await page.keyboard.press("Escape");
  assert.equal((await asked(page)).length, 1);
  assert.match((await asked(page))[0], /not saved/);
  assert.equal(await open(page), true);
  // More than 64 KB is refused, and what was typed stays.
  await insertText(page, "x".repeat(70000));
  await page.waitForFunction(() => document.getElementById("editor-status").textContent.includes("64 KB"));
  assert.equal(await page.$eval("#editor-text", (e) => e.value), "Dear //name//.");
  await page.keyboard.press("Escape");
  assert.equal((await asked(page)).length, 2);
  assert.equal(await open(page), false);
  assert.equal(await activeId(page), "keys", "the program has the keyboard back");

  // A copy of a sample, saved under the sample's name: asked first.
  await page.click("#new-template");
  await page.click("#samples summary");
  await page.click('#sample-templates button[aria-label="Edit a copy of party.zk"]');
  assert.equal(await page.$eval("#editor-name", (e) => e.value), "party2.zk");
  assert.match(await page.$eval("#editor-text", (e) => e.value), /^Invitation: The end-of-year office party/);
  await page.$eval("#editor-name", (e) => (e.value = ""));
  await page.focus("#editor-name");
  await page.keyboard.type("party.zk");
  await answering(page, false, true);
  await page.click("#editor-save");
  assert.match((await asked(page))[2], /"party.zk" is a sample/);
  assert.ok(!(await yours(page)).includes("party.zk"), "not saved");
  await page.click("#editor-save");
  await checked(page, 'Saved as "party.zk"');
  assert.equal((await asked(page)).length, 4);
  assert.ok((await yours(page)).includes("party.zk"));
  assert.deepEqual(errors, []);
  await page.close();
}

// On a phone: taps, and text through Input.insertText as its keyboard sends it.
async function phoneRoad(browser, site) {
  const errors = [];
  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors, phone);
  const tap = async (selector) => {
    const r = await page.$eval(selector, (e) => {
      const b = e.getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
    });
    await page.touchscreen.tap(r.x, r.y);
  };
  await tap("#new-template");
  await tap("#editor-text");
  for (const piece of ["Hi ", "//name//", ".\n", "Bye."]) await insertText(page, piece);
  await checked(page, "No findings: 1 blank");
  assert.equal(await page.$eval("#editor-name", (e) => e.value), "hi.zk");
  await tap("#editor-try");
  await page.waitForFunction(() => window.zonkle.speech().includes("Company Name"), { timeout: 10000 });
  await settle(page);
  for (const text of ["Acme", "\n", "Bob", "\n", "p", "\n", "\n"]) {
    await insertText(page, text);
    await settle(page);
  }
  await page.waitForFunction(() => window.zonkle.printouts.length === 1);
  assert.match((await page.evaluate(() => window.zonkle.printouts))[0], /Hi Bob\. Bye\. /);
  assert.deepEqual(errors, []);
  await page.close();
}

(async () => {
  const site = await serve(path.join(process.argv[2], "build", "web"));
  const browser = await launch(puppeteer);
  // The cases share the browser's storage: each looks only at its own names.
  const failed = await runCases({ editorRoad, dialogManners, phoneRoad }, browser, site);
  await browser.close();
  site.server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
