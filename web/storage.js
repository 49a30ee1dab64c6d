// The user's templates kept in the browser (IndexedDB), one record a file:
// { name, bytes }. A record that is not that shape is dropped when read.
"use strict";

const kTemplateStore = "templates";

// Resolves to the store, or rejects when the browser keeps nothing for the
// page (a private window, storage turned off or full).
function zkOpenTemplates() {
  return new Promise((resolve, reject) => {
    let request;
    try {
      request = indexedDB.open("zonkle", 1);
    } catch (e) {
      reject(e);
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore(kTemplateStore, { keyPath: "name" });
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error("the store is held by another page"));
    request.onsuccess = () => resolve(zkTemplateStore(request.result));
  });
}

function zkTemplateStore(db) {
  function run(mode, work) {
    return new Promise((resolve, reject) => {
      let t;
      try {
        t = db.transaction(kTemplateStore, mode);
      } catch (e) {
        reject(e);
        return;
      }
      const result = work(t.objectStore(kTemplateStore));
      t.oncomplete = () => resolve(result.result);
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new Error("the change was not kept"));
    });
  }
  return {
    // { kept: [{ name, bytes }], damaged: [key] }, in the order of the names.
    async read(accept) {
      const records = await run("readonly", (s) => s.getAll());
      const keys = await run("readonly", (s) => s.getAllKeys());
      const kept = [];
      const damaged = [];
      records.forEach((r, i) => {
        const bytes = r && (r.bytes instanceof Uint8Array ? r.bytes : r.bytes instanceof ArrayBuffer ? new Uint8Array(r.bytes) : null);
        if (r && typeof r.name === "string" && r.name === keys[i] && bytes && accept(r.name, bytes))
          kept.push({ name: r.name, bytes });
        else damaged.push(keys[i]);
      });
      return { kept, damaged };
    },
    put(name, bytes) {
      return run("readwrite", (s) => s.put({ name, bytes }));
    },
    remove(name) {
      return run("readwrite", (s) => s.delete(name));
    },
  };
}
