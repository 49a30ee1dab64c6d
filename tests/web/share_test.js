// Shared links: "Share this template" on a stored template gives a link that
// a fresh profile (nothing stored) opens on a preview; Play it prints what
// the original prints, Keep it stores it over a reload; "Share this memo"
// gives a link that shows the filled memo at once, pixel for pixel as the
// native program shows it from the same link. A bad link is one line, and
// the program starts as usual with nothing stored.
// Usage: node share_test.js REPO ZONKLE_EXE   (build/web/ must be built)
const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases } = require("./harness.js");
const { fixedTime, work, native, play, settle, canvasMatches, openPage } = require("./page_test.js");

const name = "Tea party.zk";
const text = "Dear //colleague//: the tea party is on //day//, bring a //thing//. ¡Olé!\r\n";
const road = [
  ["key", "Enter"],
  ["type", "Initech"],
  ["key", "Enter"],
  ["type", "Bob"],
  ["key", "Enter"],
  ["type", "Friday"],
  ["key", "Enter"],
  ["type", "kettle"],
  ["key", "Enter"],
];
const print = [
  ["key", "p"],
  ["key", "Enter"],
  ["key", "Enter"],
];

// Letters that hardly compress: a template whose link is too long.
function noiseLetters(n) {
  let x = 7;
  let out = "";
  for (let i = 0; i < n; ++i) {
    x = (x * 1103515245 + 12345) % 2147483648;
    out += String.fromCharCode(97 + ((x >> 16) % 26));
  }
  return out;
}

const notes = (page) => page.$$eval("#notes li", (l) => l.map((e) => e.textContent));

async function withBrowser(body) {
  const browser = await launch(puppeteer);
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

// The link the button made (the clipboard's, where there is no Web Share).
async function shared(page, button) {
  await page.evaluate(() => (window.zonkle.sharedLink = null));
  await page.click(button);
  await page.waitForFunction(() => window.zonkle.sharedLink, { timeout: 5000 }).catch(async (e) => {
    throw new Error(`${button} made no link: ${await notes(page)}`, { cause: e });
  });
  const link = await page.evaluate(() => window.zonkle.sharedLink);
  if (await page.evaluate(() => typeof navigator.share !== "function"))
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
  return link;
}

async function grant(browser, site) {
  await browser
    .defaultBrowserContext()
    .overridePermissions(site.url.replace(/\/$/, ""), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
}

// A page on a link with a preview: it waits for the choice, nothing drawn.
async function openPreview(browser, link, errors) {
  const page = await browser.newPage();
  page.on("pageerror", (e) => errors.push("page error: " + e.message));
  page.on("console", (m) => {
    if (m.type() === "error" || m.type() === "warning") errors.push(`console ${m.type()}: ${m.text()}`);
  });
  await page.setViewport({ width: 1400, height: 1100 });
  await page.goto(link);
  await page.waitForSelector("#link-preview:not([hidden])");
  return page;
}

// The names the browser's storage holds (opened only when the page has
// made it, so the page's own first open still makes its store).
const stored = (page) =>
  page.evaluate(async () => {
    if (!(await indexedDB.databases()).some((d) => d.name === "zonkle")) return [];
    return new Promise((resolve, reject) => {
      const open = indexedDB.open("zonkle", 1);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const all = open.result.transaction("templates").objectStore("templates").getAllKeys();
        all.onsuccess = () => {
          open.result.close();
          resolve(all.result);
        };
        all.onerror = () => reject(all.error);
      };
    });
  });

async function templateAndMemo(site) {
  const want = native([...road, ...print, ["shot"]], { [name]: text }, [name]);
  const wantText = want.printed.toString("utf8");
  assert.match(wantText, /Initech[\s\S]*kettle/);

  let link;
  await withBrowser(async (browser) => {
    await grant(browser, site);
    const errors = [];
    const page = await openPage(browser, site.url + "?time=" + fixedTime, errors);
    for (const [file, contents] of [
      [name, text],
      ["noise.zk", "//x// " + noiseLetters(12000)],
    ]) {
      fs.writeFileSync(path.join(work, file), contents);
      await (await page.$("#template-files")).uploadFile(path.join(work, file));
      // Stored for good before the next page reads the storage.
      await page.waitForFunction(
        (n) =>
          new Promise((resolve) => {
            const open = indexedDB.open("zonkle", 1);
            open.onerror = () => resolve(false);
            open.onsuccess = () => {
              const get = open.result.transaction("templates").objectStore("templates").get(n);
              get.onsuccess = () => resolve(!!get.result);
              get.onerror = () => resolve(false);
            };
          }),
        {},
        file,
      );
    }
    const opened = async (file, prepare = null) => {
      const p = await openPage(browser, `${site.url}?time=${fixedTime}&template=${encodeURIComponent(file)}`, errors, {}, prepare);
      await play(p, [["key", "Enter"]]);
      return p;
    };
    const loaded = await opened(name);
    link = await shared(loaded, "#share-template");
    assert.ok((await notes(loaded)).includes("The link to this template was copied to the clipboard.") || (await loaded.evaluate(() => typeof navigator.share === "function")));
    assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/\?time=\d+#t=[A-Za-z0-9_-]+&n=Tea%20party\.zk&v=1$/);

    // Without CompressionStream the link carries stored blocks, which the
    // program reads all the same.
    const plain = await opened(name, (p) => p.evaluateOnNewDocument(() => delete window.CompressionStream));
    const storedLink = await shared(plain, "#share-template");
    assert.ok(storedLink.length > link.length);
    assert.equal(native([...road, ...print, ["shot"]], {}, [storedLink]).printed.toString("utf8"), wantText);

    const noise = await opened("noise.zk");
    await noise.click("#share-template");
    await noise.waitForFunction(() => [...document.querySelectorAll("#notes li")].some((l) => l.textContent.includes("8,000")));
    assert.match((await notes(noise)).pop(), /^The link to this template would be \d+ characters long; chat programs cut links over 8,000 characters, so none was made\.$/);
    assert.deepEqual(errors, []);
  });

  let memoLink;
  await withBrowser(async (browser) => {
    await grant(browser, site);
    const errors = [];
    const page = await openPreview(browser, link, errors);
    const shown = await page.$$eval("#link-preview dd", (d) => d.map((e) => e.textContent));
    assert.deepEqual(shown, [name, `${Buffer.byteLength(text)} bytes`, "3"]);
    // The checker's word on it, as `zonkle --check -v` ends.
    const findings = await page.$$eval("#preview-findings li", (l) => l.map((e) => e.textContent));
    assert.match(findings[findings.length - 1], /^3 blanks/);
    assert.equal(await page.evaluate(() => window.zonkle.frames()), 0, "nothing runs before the choice");
    assert.deepEqual(await stored(page), [], "nothing is stored before the choice");
    await page.click("#preview-play");
    await page.waitForFunction(() => window.zonkle.frames() > 0);
    await settle(page);
    await play(page, [...road, ...print]);
    await page.waitForFunction(() => window.zonkle.printouts.length === 1);
    assert.equal(await page.evaluate(() => window.zonkle.printouts[0]), wantText, "Play it prints what the file prints");
    assert.deepEqual(await stored(page), [], "Play it stores nothing");
    memoLink = await shared(page, "#share-memo").catch((e) => {
      throw new Error(e.message + " " + errors.join("; "));
    });
    assert.match(memoLink, /#m=[A-Za-z0-9_-]+&n=Tea%20party\.zk&v=1$/);

    const again = await openPreview(browser, link, errors);
    await again.click("#preview-keep");
    await again.waitForFunction(() => window.zonkle.frames() > 0);
    const reloaded = await openPage(browser, site.url, errors);
    assert.deepEqual(await stored(reloaded), [name], "Keep it stores it");
    await reloaded.evaluate(() => window.zonkle.storageRead);
    assert.ok((await reloaded.evaluate(() => window.zonkle.folder())).includes(name));
    assert.deepEqual(errors, []);
  });

  await withBrowser(async (browser) => {
    const errors = [];
    const page = await openPage(browser, memoLink, errors);
    const memoShot = native([["shot"]], {}, [memoLink]).shot;
    await canvasMatches(page, memoShot, "the memo link's screen");
    assert.equal(native([...print, ["shot"]], {}, [memoLink]).printed.toString("utf8"), wantText);
    assert.ok(await page.$eval("#play-yourself", (b) => !b.hidden));
    await page.click("#play-yourself");
    await page.waitForSelector("#link-preview:not([hidden])");
    assert.match(page.url(), /#t=/);
    assert.deepEqual(errors, []);
  });
}

async function badLinks(site) {
  const plain = native([["shot"]]).shot;
  await withBrowser(async (browser) => {
    for (const [fragment, why] of [
      ["t=ab*c&n=a.zk&v=1", "the link's data is not base64url"],
      ["t=AQAA__8&n=a.zk&v=9", "the link is of an unknown version"],
      ["t=AQAA__8&n=..%2Fa.zk&v=1", "the template's name is not a plain file name"],
    ]) {
      const errors = [];
      const page = await openPage(browser, `${site.url}?time=${fixedTime}#${fragment}`, errors);
      assert.deepEqual(await notes(page), [`This link cannot be opened: ${why}.`], fragment);
      await canvasMatches(page, plain, fragment);
      assert.deepEqual(await stored(page), [], fragment);
      assert.deepEqual(errors, []);
      await page.close();
    }
  });
}

(async () => {
  const site = await serve(path.join(process.argv[2], "build", "web"));
  const failed = await runCases({ templateAndMemo, badLinks }, site);
  site.server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
