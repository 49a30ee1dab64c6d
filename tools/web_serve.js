#!/usr/bin/env node
// Serves the built page on the loopback address: the WebAssembly as
// application/wasm (so the browser compiles it while it arrives), each file
// as its compressed copy beside it (NAME.br, NAME.gz) to a browser that
// takes one, a file asked for under this build's version (NAME?v=BUILD,
// see web/stamp.cmake) kept by browsers for a year, index.html and the
// service worker always asked for again, the rest for a day. Prints the
// address once it listens (PORT 0: a free port).
// Usage: node tools/web_serve.js FOLDER PORT
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};
const kYear = "public, max-age=31536000, immutable";
const kDay = "public, max-age=86400";
const kAlways = "no-cache";

// The encodings the request takes, by the q values of Accept-Encoding
// ("br;q=0" refuses one; "*" stands for any not named).
function accepted(header) {
  const q = new Map();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    if (!name) continue;
    const p = params.map((s) => s.trim()).find((s) => s.startsWith("q="));
    q.set(name, p ? Number(p.slice(2)) || 0 : 1);
  }
  const takes = (name) => (q.has(name) ? q.get(name) > 0 : q.has("*") && q.get("*") > 0);
  return ["br", "gzip"].filter(takes);
}

// The build's version, from index.html's data-build.
function buildOf(root) {
  try {
    const m = /data-build="([0-9a-f]+)"/.exec(fs.readFileSync(path.join(root, "index.html"), "utf8"));
    return m ? m[1] : null;
  } catch {
    return null;
  }
}

function cacheControl(name, version, build) {
  if (name === "index.html" || name === "sw.js") return kAlways;
  if (version !== null) return build !== null && version === build ? kYear : kAlways;
  return kDay;
}

function isFile(p) {
  try {
    return fs.statSync(p).isFile();
  } catch {
    return false;
  }
}

function handler(root) {
  root = path.resolve(root);
  return (req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" });
      res.end();
      return;
    }
    let url, name;
    try {
      url = new URL(req.url, "http://x");
      name = decodeURIComponent(url.pathname).replace(/^\/+/, "") || "index.html";
    } catch {
      res.writeHead(400);
      res.end();
      return;
    }
    const file = path.resolve(root, name);
    // Nothing outside the folder.
    if (!file.startsWith(root + path.sep) || name.includes("\0") || !isFile(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    const headers = {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": cacheControl(path.relative(root, file), url.searchParams.get("v"), buildOf(root)),
      Vary: "Accept-Encoding",
    };
    let body = file;
    for (const encoding of accepted(req.headers["accept-encoding"])) {
      const copy = file + (encoding === "br" ? ".br" : ".gz");
      if (isFile(copy)) {
        body = copy;
        headers["Content-Encoding"] = encoding;
        break;
      }
    }
    headers["Content-Length"] = fs.statSync(body).size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    fs.createReadStream(body)
      .on("error", () => res.destroy())
      .pipe(res);
  };
}

module.exports = { handler, accepted };

if (require.main === module) {
  const [folder, portArg] = process.argv.slice(2);
  const port = Number(portArg);
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node tools/web_serve.js FOLDER PORT");
    process.exit(2);
  }
  const server = http.createServer(handler(folder));
  server.on("error", (e) => {
    console.error(`web_serve: ${e.message}`);
    process.exit(1);
  });
  server.listen(port, "127.0.0.1", () => {
    console.log(`Zonkle Memo: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
  });
}
