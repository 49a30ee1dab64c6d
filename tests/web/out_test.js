// The memo out of the page: "Save as text" downloads the bytes the native
// program's folder destination writes for the same road, under its name;
// "Copy" puts that text on the clipboard; "Save picture" downloads the
// screen as the headless screenshot has it. ?template= loads a sample by its
// name or DOS name after the greeting; an unknown name or one that is no
// file name is a line on the page, and the program starts as usual.
// Usage: node out_test.js REPO ZONKLE_EXE   (build/web/ must be built)
const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, launch, runCases } = require("./harness.js");
const { fixedTime, work, native, play, canvasMatches, openPage, answers, blanksOf } = require("./page_test.js");

// Resolves to the one file that appears in dir, once it is whole.
async function downloaded(dir, pattern) {
  for (const end = Date.now() + 10000; Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
    const names = fs.readdirSync(dir).filter((n) => pattern.test(n));
    if (names.length === 1) return { name: names[0], bytes: fs.readFileSync(path.join(dir, names[0])) };
  }
  throw new Error(`no ${pattern} in ${dir}: ${fs.readdirSync(dir)}`);
}

// Pixels that differ between two PNGs, both decoded by the browser.
function pngDiff(page, a, b) {
  return page.evaluate(
    async (x, y) => {
      const decode = async (b64) => {
        const img = new Image();
        img.src = "data:image/png;base64," + b64;
        await img.decode();
        const c = document.createElement("canvas");
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
      };
      const [p, q] = [await decode(x), await decode(y)];
      if (p.w !== q.w || p.h !== q.h) return { size: [p.w, p.h, q.w, q.h] };
      let differ = 0;
      for (let i = 0; i < p.d.length; i += 4)
        if (p.d[i] !== q.d[i] || p.d[i + 1] !== q.d[i + 1] || p.d[i + 2] !== q.d[i + 2]) differ += 1;
      return { differ };
    },
    a.toString("base64"),
    b.toString("base64"),
  );
}

async function memoOut(browser, site) {
  const toShot = [
    ["key", "Enter"],
    ["key", "c"],
    ["key", "Down"],
    ["key", "Enter"],
    ["type", "Amalgamated Widget Company"],
    ["key", "Enter"],
    ...answers(blanksOf("dress.zk")),
    ["shot"],
  ];
  const print = [
    ["key", "p"],
    ["key", "Enter"],
    ["key", "Enter"],
  ];
  const folder = fs.mkdtempSync(path.join(work, "prints-"));
  const want = native([...toShot, ...print], {}, [], { ZONKLE_PRINTER: folder + "/" });
  const [textFile] = fs.readdirSync(folder);
  assert.match(textFile, /^memo-\d{8}-\d{6}\.txt$/);
  const wantText = fs.readFileSync(path.join(folder, textFile));

  const downloads = fs.mkdtempSync(path.join(work, "downloads-"));
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await browser.defaultBrowserContext().overridePermissions(site.url.replace(/\/$/, ""), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const errors = [];
  const page = await openPage(browser, site.url + "?time=" + fixedTime, errors);
  await play(page, toShot);
  await canvasMatches(page, want.shot, "memo screen");
  await page.click("#save-picture");
  const picture = await downloaded(downloads, /\.png$/);
  assert.match(picture.name, /^zonkle-\d{8}-\d{6}\.png$/);
  assert.deepEqual(await pngDiff(page, picture.bytes, want.shot), { differ: 0 }, "Save picture");

  await play(page, print);
  await page.waitForFunction(() => window.zonkle.printouts.length === 1);
  assert.match(await page.$eval("#save-text", (a) => a.download), /^memo-\d{8}-\d{6}\.txt$/);
  await page.click("#save-text");
  const saved = await downloaded(downloads, /\.txt$/);
  assert.ok(saved.bytes.equals(wantText), `Save as text:\n${JSON.stringify(saved.bytes.toString())}\nnative:\n${JSON.stringify(wantText.toString())}`);

  await page.bringToFront();
  await page.click("#copy-text");
  await page.waitForFunction(() => [...document.querySelectorAll("#notes li")].some((l) => l.textContent === "The memo was copied."));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), wantText.toString("utf8"), "Copy");
  assert.deepEqual(errors, []);
  await page.close();
}

async function templateLinks(browser, site) {
  const afterGreeting = [["key", "Enter"], ["shot"]];
  const dress = native(afterGreeting, {}, ["dress.zk"]).shot;
  const plain = native(afterGreeting).shot;
  const notName = (v) => `"${v}" is not a template name; the program starts without it.`;
  for (const [value, shot, line] of [
    ["dress.zk", dress, null],
    ["DRESS", dress, null],
    ["nosuch.zk", plain, 'There is no template "nosuch.zk"; the program starts without it.'],
    ["../templates/dress.zk", plain, notName("../templates/dress.zk")],
    ["/memo/dress.zk", plain, notName("/memo/dress.zk")],
    ["..", plain, notName("..")],
    ["C:DRESS.ZK", plain, notName("C:DRESS.ZK")],
    ["dr*.zk", plain, notName("dr*.zk")],
    // A NUL anywhere is judged with the rest, never cut at.
    ["dress.zk\u0000.txt", plain, notName("dress.zk\u0000.txt")],
  ]) {
    const errors = [];
    const page = await openPage(browser, `${site.url}?time=${fixedTime}&template=${encodeURIComponent(value)}`, errors);
    assert.deepEqual(await page.$$eval("#notes li", (l) => l.map((e) => e.textContent)), line ? [line] : [], value);
    await play(page, afterGreeting);
    await canvasMatches(page, shot, value);
    // The loaded template offers its link.
    const link = await page.$eval("#template-link", (a) => (a.hidden ? null : new URL(a.href).searchParams.get("template")));
    assert.equal(link, line ? null : "dress.zk", value);
    assert.deepEqual(errors, []);
    await page.close();
  }
}

(async () => {
  const site = await serve(path.join(process.argv[2], "build", "web"));
  const browser = await launch(puppeteer);
  const failed = await runCases({ memoOut, templateLinks }, browser, site);
  await browser.close();
  site.server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
