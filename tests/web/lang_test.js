// The page in the reader's language: a German browser gets the page's
// controls, hint, labels and notes from the German catalogue (the same one
// as the program's), and the page's language says so.
// Usage: node lang_test.js REPO ZONKLE_EXE   (build/web/ must be built)
const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases } = require("./harness.js");
const { work, fixedTime, openPage } = require("./page_test.js");

const repo = process.argv[2];
const german = JSON.parse(fs.readFileSync(path.join(repo, "build", "web", "messages-de.json"), "utf8"));
const de = (text, ...args) => {
  assert.ok(text in german, `the German catalogue lacks ${JSON.stringify(text)}`);
  return german[text].replace(/%s/g, () => args.shift());
};

async function germanControls(browser, site) {
  const errors = [];
  const page = await openPage(browser, `${site.url}?time=${fixedTime}&template=nowhere.zk`, errors);
  const shown = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    languages: navigator.languages,
    add: document.getElementById("add-templates").textContent,
    picture: document.getElementById("save-picture").textContent,
    hint: document.getElementById("keys-hint").textContent,
    screen: document.getElementById("screen").getAttribute("aria-label"),
    keys: document.getElementById("keys").getAttribute("aria-label"),
    notes: Array.from(document.querySelectorAll("#notes li"), (li) => li.textContent),
  }));
  assert.equal(shown.languages[0], "de", "the browser is German");
  assert.equal(shown.lang, "de");
  assert.equal(shown.add, de("Add templates"));
  assert.equal(shown.picture, de("Save picture"));
  assert.equal(shown.hint, de("Ctrl+] takes the keyboard away from Zonkle Memo; a click or tap on the screen gives it back."));
  assert.equal(shown.screen, de("Zonkle Memo screen"));
  assert.equal(shown.keys, de("Zonkle Memo keyboard"));
  assert.deepEqual(shown.notes, [de('There is no template "%s"; the program starts without it.', "nowhere.zk")]);
  assert.notEqual(shown.add, "Add templates");
  assert.deepEqual(errors, []);
  await page.close();
}

// A broken link's reason, the link decoder's own words, comes in German too.
async function germanLinkReason(browser, site) {
  const errors = [];
  const page = await openPage(browser, `${site.url}?time=${fixedTime}#t=!!&n=a.zk&v=1`, errors);
  const notes = await page.evaluate(() => Array.from(document.querySelectorAll("#notes li"), (li) => li.textContent));
  assert.deepEqual(notes, [de("This link cannot be opened: %s.", de("the link's data is not base64url"))]);
  assert.deepEqual(errors, []);
  await page.close();
}

(async () => {
  const site = await serve(path.join(repo, "build", "web"));
  const browser = await launch(puppeteer, null, { language: "de" });
  const failed = await runCases({ germanControls, germanLinkReason }, browser, site);
  await browser.close();
  site.server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
