// Shared links (docs/links.md): "Share this template" and "Share this memo"
// make a link whose fragment carries the template or the filled memo, so no
// server ever sees it; a page opened on such a link shows the template
// before anything runs or is stored, or the memo at once. The program's own
// decoder reads the links (zk_decode_link).
"use strict";

// page: { note(text), keep(name, bytes) -> Promise<bool> (stored, and in
// the program's folder), folder (the program's folder), focus() (the
// keyboard back to the program), check(text) (the template checker's
// result, window.zonkle.checkTemplate) }.
// eslint-disable-next-line no-unused-vars
function zkMakeShare(page) {
  const kLinkLimit = 8000;
  const message = document.getElementById("message");
  const preview = document.getElementById("link-preview");
  const shareTemplate = document.getElementById("share-template");
  const shareMemo = document.getElementById("share-memo");
  const playYourself = document.getElementById("play-yourself");
  const utf8 = new TextEncoder();
  let module = null;
  let current = null; // the template loaded last: { name, bytes } (bytes: null = read from the folder)
  let fromLink = null; // the template of the link the page was opened on: { name, text }
  let chosen; // what the program starts with once chosen (a start again starts it the same)

  function base64url(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  // Stored blocks, for a browser without CompressionStream("deflate-raw"):
  // every inflater reads them, at the cost of a longer link.
  function storedBlocks(bytes) {
    const blocks = Math.max(1, Math.ceil(bytes.length / 65535));
    const out = new Uint8Array(bytes.length + 5 * blocks);
    let at = 0;
    for (let b = 0; b < blocks; ++b) {
      const part = bytes.subarray(b * 65535, (b + 1) * 65535);
      const n = part.length;
      out.set([b === blocks - 1 ? 1 : 0, n & 255, n >> 8, ~n & 255, (~n >> 8) & 255], at);
      out.set(part, at + 5);
      at += 5 + n;
    }
    return out;
  }

  async function deflateRaw(bytes) {
    if (typeof CompressionStream === "function") {
      try {
        const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw"));
        return new Uint8Array(await new Response(stream).arrayBuffer());
      } catch {}
    }
    return storedBlocks(bytes);
  }

  // The page's own address (its switches kept, not ?template=) with the fragment.
  async function makeLink(kind, name, bytes) {
    const url = new URL(location.href);
    url.hash = "";
    url.searchParams.delete("template");
    const data = base64url(await deflateRaw(bytes));
    return url.href.replace(/#$/, "") + `#${kind}=${data}&n=${encodeURIComponent(name)}&v=1`;
  }

  // The notes about a link to a template or to a memo.
  const kLinkNotes = {
    template: {
      long: N_("The link to this template would be %s characters long; chat programs cut links over 8,000 characters, so none was made."),
      copied: N_("The link to this template was copied to the clipboard."),
      failed: N_("The link to this template could not be copied (%s)."),
    },
    memo: {
      long: N_("The link to this memo would be %s characters long; chat programs cut links over 8,000 characters, so none was made."),
      copied: N_("The link to this memo was copied to the clipboard."),
      failed: N_("The link to this memo could not be copied (%s)."),
    },
  };

  async function send(link, what) {
    const notes = kLinkNotes[what];
    if (link.length > kLinkLimit) {
      page.note(zkText(notes.long, link.length));
      return;
    }
    window.zonkle.sharedLink = link;
    if (typeof navigator.share === "function") {
      try {
        await navigator.share({ title: "Zonkle Memo", url: link });
        return;
      } catch (e) {
        if (e && e.name === "AbortError") return;
      }
    }
    try {
      await navigator.clipboard.writeText(link);
      page.note(zkText(notes.copied));
    } catch (e) {
      page.note(zkText(notes.failed, (e && (e.message || e.name)) || e));
    }
  }

  function utf8Text(bytes) {
    try {
      new TextDecoder("utf-8", { fatal: true }).decode(bytes);
      return true;
    } catch {
      return false;
    }
  }

  // The program's answer to the last call (called directly: ccall would
  // wait while the program waits for the browser).
  function answer(m, at) {
    return new TextDecoder("utf-8").decode(m.HEAPU8.subarray(at, at + m._zk_link_answer_size()));
  }

  // The program's decoder over the fragment: { error } or { kind, name, template, blanks }.
  function decode(m, fragment) {
    const bytes = utf8.encode(fragment);
    const at = m._malloc(bytes.length + 1);
    m.HEAPU8.set(bytes, at);
    const decoded = answer(m, m._zk_decode_link(at, bytes.length));
    m._free(at);
    return JSON.parse(decoded);
  }

  // The checker's findings for the preview, as `zonkle --check` words them,
  // its summary last.
  function findings(text) {
    const check = page.check(text);
    if (!check) return [];
    if (check.refused) return [check.refused];
    const lines = check.findings.map((f) => (f.line ? zkText("line %s, column %s: ", f.line, f.column) : "") + `${f.severity}: ${f.text}`);
    return [...lines, check.summary];
  }

  function showPreview(link) {
    const bytes = utf8.encode(link.template).length;
    document.getElementById("preview-name").textContent = link.name;
    document.getElementById("preview-size").textContent = bytes === 1 ? zkText("%s byte", bytes) : zkText("%s bytes", bytes);
    document.getElementById("preview-blanks").textContent = String(link.blanks);
    const list = document.getElementById("preview-findings");
    list.textContent = "";
    for (const line of findings(link.template)) {
      const li = document.createElement("li");
      li.textContent = line;
      list.appendChild(li);
    }
    message.hidden = true;
    preview.hidden = false;
    return new Promise((resolve) => {
      const play = document.getElementById("preview-play");
      const keep = document.getElementById("preview-keep");
      const done = async (keepIt) => {
        play.disabled = keep.disabled = true;
        const kept = keepIt && (await page.keep(link.name, utf8.encode(link.template)));
        preview.hidden = true;
        play.disabled = keep.disabled = false;
        message.hidden = false;
        page.focus();
        resolve(kept ? page.folder + "/" + link.name : location.href);
      };
      play.onclick = () => done(false);
      keep.onclick = () => done(true);
      play.focus();
    });
  }

  // Once the program is loaded and before it runs: the argument it starts
  // with for the page's link (the link itself, or the kept file), or null.
  async function beforeStart(m) {
    module = m;
    if (chosen !== undefined) return chosen;
    const fragment = location.hash.slice(1);
    chosen = null;
    if (!/(^|&)(t|m|v)=/.test(fragment)) return chosen;
    const link = decode(m, fragment);
    if (link.error) {
      // The reason is the link decoder's own English, whose catalogue
      // entries come with the page's.
      page.note(zkText("This link cannot be opened: %s.", zkText(link.error)));
      return chosen;
    }
    fromLink = { name: link.name, text: link.template };
    if (link.kind === "m") {
      playYourself.hidden = false;
      chosen = location.href;
    } else {
      chosen = await showPreview(link);
    }
    current = { name: link.name, bytes: utf8.encode(link.template) };
    shareTemplate.hidden = false;
    return chosen;
  }

  shareTemplate.addEventListener("click", async () => {
    if (!current) return;
    let bytes = current.bytes;
    if (!bytes) {
      try {
        bytes = module.FS.readFile(page.folder + "/" + current.name);
      } catch {
        return page.note(zkText('"%s" is no longer there to share.', current.name));
      }
    }
    if (!utf8Text(bytes)) return page.note(zkText('"%s" is not UTF-8 text; only UTF-8 templates can be shared.', current.name));
    await send(await makeLink("t", current.name, bytes), "template");
  });

  shareMemo.addEventListener("click", async () => {
    const filled = module ? answer(module, module._zk_filled_memo()) : "";
    if (!filled) return page.note(zkText("There is no filled memo to share."));
    const memo = JSON.parse(filled);
    await send(await makeLink("m", memo.name, utf8.encode(memo.payload)), "memo");
  });

  // The memo's template on its own, to be filled with one's own words.
  playYourself.addEventListener("click", async () => {
    if (!fromLink) return;
    history.replaceState(null, "", await makeLink("t", fromLink.name, utf8.encode(fromLink.text)));
    location.reload();
  });

  return {
    beforeStart,
    // A template the program opened from its folder.
    templateOpened(name) {
      current = { name, bytes: null };
      shareTemplate.hidden = false;
    },
    memoPrinted() {
      shareMemo.hidden = false;
    },
  };
}
