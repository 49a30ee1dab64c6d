// The page's server (tools/web_serve.js) on a small folder: a compressed
// copy is sent to a browser that takes it (brotli before gzip, neither when
// refused or absent) with Vary, the plain file otherwise; files of this
// build's version are kept a year, index.html and the service worker never
// without asking again, an old version's file is not kept; nothing outside
// the folder is served.
// Usage: node serve_test.js REPO
"use strict";
const assert = require("assert/strict");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { handler } = require(path.join(process.argv[2], "tools", "web_serve.js"));
const { runCases } = require("./harness.js");

// The site's folder, with a file beside it that must stay out of reach.
const top = fs.mkdtempSync(path.join(os.tmpdir(), "zonkle-serve-"));
const folder = path.join(top, "site");
fs.mkdirSync(folder);
fs.writeFileSync(path.join(top, "secret"), "secret");
const files = {
  "index.html": '<html data-build="0123abcd">page</html>',
  "index.html.gz": "index gzip",
  "sw.js": "worker",
  "zonkle.wasm": "wasm plain",
  "zonkle.wasm.br": "wasm brotli",
  "zonkle.wasm.gz": "wasm gzip",
  "page.js": "page plain",
  "page.js.gz": "page gzip",
  "favicon.png": "icon",
};
for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), text);

function get(base, url, encoding) {
  return new Promise((resolve, reject) => {
    const headers = encoding === undefined ? {} : { "Accept-Encoding": encoding };
    http
      .get(base + url, { headers }, (res) => {
        let body = "";
        res.on("data", (c) => (body += c));
        res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body }));
      })
      .on("error", reject);
  });
}

async function sendsTheCopyTheBrowserTakes(base) {
  const cases = [
    ["zonkle.wasm", "br, gzip, deflate", "wasm brotli", "br"],
    ["zonkle.wasm", "gzip", "wasm gzip", "gzip"],
    ["zonkle.wasm", "gzip;q=1.0, br;q=0", "wasm gzip", "gzip"],
    ["zonkle.wasm", "*", "wasm brotli", "br"],
    ["zonkle.wasm", "identity", "wasm plain", undefined],
    ["zonkle.wasm", undefined, "wasm plain", undefined],
    ["page.js", "br, gzip", "page gzip", "gzip"], // no brotli copy there
    ["sw.js", "br, gzip", "worker", undefined], // no copy at all
  ];
  for (const [url, encoding, body, sent] of cases) {
    const r = await get(base, url, encoding);
    const what = `${url} for ${encoding}`;
    assert.equal(r.status, 200, what);
    assert.equal(r.body, body, what);
    assert.equal(r.headers["content-encoding"], sent, what);
    assert.equal(r.headers["vary"], "Accept-Encoding", what);
    assert.equal(Number(r.headers["content-length"]), body.length, what);
  }
  assert.equal((await get(base, "zonkle.wasm")).headers["content-type"], "application/wasm");
  assert.equal((await get(base, "", "gzip")).body, "index gzip");
}

async function keepsOnlyWhatCannotChange(base) {
  const year = "public, max-age=31536000, immutable";
  const cases = [
    ["zonkle.wasm?v=0123abcd", year],
    ["page.js?v=0123abcd", year],
    ["zonkle.wasm?v=ffff0000", "no-cache"], // another build's name
    ["", "no-cache"],
    ["index.html", "no-cache"],
    ["index.html?v=0123abcd", "no-cache"],
    ["sw.js", "no-cache"],
    ["favicon.png", "public, max-age=86400"],
  ];
  for (const [url, cache] of cases) assert.equal((await get(base, url, "br, gzip")).headers["cache-control"], cache, url);
}

async function servesNothingElse(base) {
  for (const url of ["missing.js", "..%2Fsecret", "%2e%2e/secret", "site/..%2F..%2Fsecret", "%00"])
    assert.equal((await get(base, url)).status, 404, url);
}

(async () => {
  const server = http.createServer(handler(folder));
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const failed = await runCases({ sendsTheCopyTheBrowserTakes, keepsOnlyWhatCannotChange, servesNothingElse }, base);
  server.close();
  fs.rmSync(top, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
