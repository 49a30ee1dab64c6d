// The page's service worker: it keeps the files of one build (named by the
// build's version, see web/stamp.cmake) so the page starts without a network.
// Code and data are fetched by versioned names, so a page of one build never
// gets a file of another.
"use strict";

const kBuild = "@BUILD@";
const kCache = "zonkle-" + kBuild;
const kFiles = ["@FILES@"];

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(kCache);
      // A versioned name is this build's file wherever it comes from, so the
      // HTTP cache may give it; the others are asked of the server.
      await cache.addAll(kFiles.map((f) => new Request(f, { cache: f.includes("?v=") ? "default" : "no-cache" })));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith("zonkle-") && name !== kCache) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

// The page itself comes from the network when it can (a new build is then
// used at once), else from this build's files.
async function page(request) {
  try {
    return await fetch(request, { cache: "no-cache" });
  } catch (e) {
    const kept = await (await caches.open(kCache)).match("index.html");
    if (kept) return kept;
    throw e;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(page(request));
    return;
  }
  event.respondWith(caches.match(request).then((kept) => kept || fetch(request)));
});

// The page asks which build this worker keeps.
self.addEventListener("message", (event) => {
  if (event.data === "build" && event.ports[0]) event.ports[0].postMessage(kBuild);
});
