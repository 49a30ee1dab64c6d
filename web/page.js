// The page around the program: loading it, starting it with the switches of
// the URL, the templates the user adds and keeps, the printouts and what the
// memo can be turned into, and the end of a run.
"use strict";

(function () {
  const kMaxTemplateBytes = 1024 * 1024;
  const kFolder = "/memo";
  const kPrinter = "/dev/printer";
  const kPrintedWords = "Printed. Save as text and Copy are on the page.";

  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const message = document.getElementById("message");
  const ended = document.getElementById("ended");
  const output = document.getElementById("output");
  const notes = document.getElementById("notes");
  const printout = document.getElementById("printout");
  const lastPrint = document.getElementById("last-print");
  const saveText = document.getElementById("save-text");
  const picker = document.getElementById("template-files");
  const yours = document.getElementById("yours");
  const yourList = document.getElementById("your-templates");
  const templateLink = document.getElementById("template-link");
  const shareText = document.getElementById("share-text");

  // The build's version, stamped into index.html (web/stamp.cmake); code and
  // data are fetched under it, by index.html's first script. A page without
  // that script is the one-file reference page of the figures script.
  const build = /^[0-9a-f]+$/.test(document.documentElement.dataset.build || "") ? document.documentElement.dataset.build : "";
  const versioned = (name) => (build ? name + "?v=" + build : name);
  const sideLoads = typeof window.zkLoads === "object";
  const speech = zkMakeSpeech(document.getElementById("speech"));
  const phoneView = zkMakePhoneView(canvas, stage, document.getElementById("whole-screen"));
  const keyboard = zkAttachInput(document.getElementById("keys"), canvas, stage, () => (running() ? host : null));

  // What tests and automation may rely on.
  const zonkle = {
    printouts: [],
    ended: false,
    settled: () => host !== null && host.settled(),
    frames: () => (host ? host.frames : 0),
    // performance.now() of the first and the latest frame drawn.
    firstFrameAt: () => (host ? host.firstFrameAt : 0),
    lastFrameAt: () => (host ? host.lastFrameAt : 0),
    sounds: () => (host ? host.sounds.slice() : []),
    audio: () => (host ? host.audioState() : "none"), // the sound's AudioContext state
    topWindow: () => topWindow, // { x, y, w, h } in frame pixels, or null
    speech: () => speech.said.slice(), // what the live region was given, in order
    folder: () => (module ? module.FS.readdir(kFolder).filter((n) => n !== "." && n !== "..") : []),
    build,
    // Settles once the kept templates are read (or found not to be there);
    // they are read after the first frame, or at once for a ?template= link.
    storageRead: null,
    // The text file of the latest printout, as bytes.
    memoText: null,
    // The findings of `zonkle --check` for a template (bytes, or a string
    // taken as UTF-8), in the display mode the URL names; null while no
    // program runs. docs/backends.md has the result's shape.
    checkTemplate: (bytes, display) => checkTemplate(bytes, display),
  };
  window.zonkle = zonkle;

  const query = new URLSearchParams(location.search);
  const added = new Map(); // the user's templates, kept for a new start
  let host = null;
  let module = null;
  let saveUrl = null;
  let store = null; // the templates kept in the browser, when it keeps any
  let loadedTemplate = null; // the host name of the template loaded last
  let memoText = "";
  let topWindow = null; // the kit's topmost window, as the program last told it
  const share = zkMakeShare({
    note,
    folder: kFolder,
    focus: () => keyboard.focus(),
    check: (text) => checkTemplate(text),
    keep: async (name, bytes) => {
      await readKeptOnce();
      await addTemplate(new File([bytes], name));
      return added.has(name);
    },
  });

  // The samples as the first start found them, for "Edit a copy".
  let samples = null;
  // The template "Try it" gave, for the next start.
  let tryNext = null;
  const editor = zkMakeEditor({
    check: (bytes) => checkTemplate(bytes),
    templateText,
    storedNames: () => [...added.keys()],
    sampleNames: () => (samples ? [...samples.keys()] : []),
    bytesOf: (name) => added.get(name) || (samples && samples.get(name)) || null,
    keep: async (name, bytes) => {
      // The kept templates come in after the first frame: one saved before that joins them.
      await readKeptOnce();
      const problem = templateProblem(name, bytes.length);
      await addTemplate(new File([bytes], name));
      return problem === "";
    },
    tryIt: tryTemplate,
    focusProgram: () => {
      if (running()) keyboard.focus();
    },
    note,
  });

  function note(text) {
    const li = document.createElement("li");
    li.textContent = text;
    notes.appendChild(li);
  }

  function say(text) {
    canvas.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  // The switches the URL holds (?display=ega&scale=2&fullscreen), given to
  // the program as its command line; it answers a bad one itself. time and
  // noprint are the page's own.
  function programArguments() {
    const args = [];
    for (const [name, value] of query) {
      if (name === "time" || name === "noprint" || name === "template") continue;
      args.push(value === "" ? "--" + name : "--" + name + "=" + value);
    }
    return args;
  }

  // The printer is a device file: each job is what one open-write-close of
  // the printer stream delivers.
  function installPrinter(FS) {
    const device = FS.makedev(64, 0);
    FS.registerDevice(device, {
      open(stream) {
        stream.job = [];
      },
      close(stream) {
        printed(concat(stream.job));
      },
      write(stream, buffer, offset, length) {
        stream.job.push(buffer.slice(offset, offset + length));
        return length;
      },
      read() {
        return 0;
      },
      // A printer has no position; appending is all it does.
      llseek() {
        return 0;
      },
    });
    FS.mkdev(kPrinter, 0o666, device);
  }

  function concat(parts) {
    const all = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) {
      all.set(p, at);
      at += p.length;
    }
    return all;
  }

  function printed(bytes) {
    if (bytes.length === 0) return;
    const text = new TextDecoder("utf-8").decode(bytes);
    zonkle.printouts.push(text);
    printout.textContent = "";
    for (const sheet of text.replace(/\r/g, "").split("\f")) {
      if (sheet === "" && printout.childElementCount > 0) continue;
      const page = document.createElement("div");
      page.className = "page";
      const pre = document.createElement("pre");
      pre.textContent = sheet;
      page.appendChild(pre);
      printout.appendChild(page);
    }
    // The text file the desktop's folder destination writes for the job, by
    // the same code, under the same name.
    const file = memoFile(bytes);
    zonkle.memoText = file;
    memoText = new TextDecoder("utf-8").decode(file);
    if (saveUrl) URL.revokeObjectURL(saveUrl);
    saveUrl = URL.createObjectURL(new Blob([file], { type: "text/plain;charset=utf-8" }));
    saveText.href = saveUrl;
    saveText.download = module.ccall("zk_memo_file_stem", "string", [], []) + ".txt";
    shareText.hidden = typeof navigator.share !== "function";
    lastPrint.hidden = false;
    speech.say(shareText.hidden ? kPrintedWords : kPrintedWords.replace(" and Copy", ", Copy and Share"));
    share.memoPrinted();
    // The print dialog would hold an automated browser.
    if (!navigator.webdriver && !query.has("noprint")) setTimeout(() => window.print(), 0);
  }

  // The job's bytes through the program's own text-file code.
  function memoFile(bytes) {
    const at = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, at);
    const text = module._zk_memo_text(at, bytes.length);
    const file = module.HEAPU8.slice(text, text + module._zk_memo_text_size());
    module._free(at);
    return file;
  }

  const kDisplays = ["cga2", "cga4", "ega", "vga", "mcga", "vga256", "svga"];
  function displayCode(value) {
    const v = String(value === undefined || value === null ? query.get("display") || "vga" : value).toLowerCase();
    const named = kDisplays.indexOf(v);
    return named >= 0 ? named + 1 : /^[1-7]$/.test(v) ? Number(v) : 4;
  }

  function checkTemplate(bytes, display) {
    if (!module) return null;
    const b = typeof bytes === "string" ? new TextEncoder().encode(bytes) : bytes;
    const at = module._malloc(b.length + 1);
    module.HEAPU8.set(b, at);
    // Called straight, not by ccall: while the program waits (asyncify)
    // ccall answers with a promise.
    const json = cString(module._zk_check_template(at, b.length, displayCode(display)));
    module._free(at);
    return JSON.parse(json);
  }

  // A zero-terminated UTF-8 text of the program's memory.
  function cString(at) {
    const heap = module.HEAPU8;
    const end = heap.indexOf(0, at);
    return new TextDecoder("utf-8").decode(heap.subarray(at, end < 0 ? heap.length : end));
  }

  function templateText(bytes) {
    if (!module) return null;
    const at = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, at);
    const text = cString(module._zk_template_text(at, bytes.length));
    module._free(at);
    return text;
  }

  // The program starts again on the template, the greeting skipped: the
  // run under way ends first (Ctrl+Z leaves from any wait).
  function tryTemplate(name, bytes) {
    tryNext = { name, bytes };
    if (running()) host.push({ type: ZK_KEY, a: 1, b: 0, c: 0, code: "KeyZ", key: "z" });
    else start();
  }

  function readSamples(FS) {
    if (samples) return;
    samples = new Map();
    for (const name of FS.readdir(kFolder).sort())
      if (/\.zk$/i.test(name) && FS.isFile(FS.stat(kFolder + "/" + name).mode)) samples.set(name, FS.readFile(kFolder + "/" + name));
    editor.listSamples([...samples.keys()]);
  }

  function copyTemplate(name, bytes) {
    if (module) module.FS.writeFile(kFolder + "/" + name, bytes);
  }

  // Why a file cannot be a template here, or "" when it can: a .zk file of
  // 1 byte to 1 MiB whose name the folder can hold.
  function templateProblem(name, size) {
    if (!/\.zk$/i.test(name)) return "is not a .zk template";
    if (size === 0) return "is empty";
    if (size > kMaxTemplateBytes) return "is larger than 1 MiB";
    if (name.includes("/") || name.includes("\0") || name === "." || name === ".." || new TextEncoder().encode(name).length > 255)
      return "is not a name a file can have here";
    return "";
  }

  function reason(e) {
    return (e && (e.message || e.name)) || String(e);
  }

  async function addTemplate(file) {
    const name = file.name;
    const problem = templateProblem(name, file.size);
    if (problem) return note(`"${name}" ${problem}; nothing was added.`);
    const bytes = new Uint8Array(await file.arrayBuffer());
    added.set(name, bytes);
    copyTemplate(name, bytes);
    note(`"${name}" was added to the templates.`);
    listYours();
    if (store)
      await store.put(name, bytes).catch((e) => note(`"${name}" could not be kept in the browser (${reason(e)}); it stays until the page is closed.`));
  }

  function removeTemplate(name) {
    added.delete(name);
    if (module) {
      try {
        module.FS.unlink(kFolder + "/" + name);
      } catch {}
    }
    listYours();
    note(`"${name}" was removed from the templates.`);
    if (store) store.remove(name).catch((e) => note(`"${name}" could not be removed from the browser's storage (${reason(e)}).`));
  }

  // "Your templates": the ones added, each with its Remove button.
  function listYours() {
    yourList.textContent = "";
    for (const name of [...added.keys()].sort()) {
      const li = document.createElement("li");
      const remove = document.createElement("button");
      remove.type = "button";
      remove.textContent = "Remove";
      remove.setAttribute("aria-label", `Remove ${name}`);
      remove.addEventListener("click", () => {
        removeTemplate(name);
        if (running()) keyboard.focus();
      });
      const edit = document.createElement("button");
      edit.type = "button";
      edit.textContent = "Edit";
      edit.setAttribute("aria-label", `Edit ${name}`);
      edit.addEventListener("click", () => editor.edit(name));
      li.append(name + " ", edit, " ", remove);
      yourList.appendChild(li);
    }
    yours.hidden = added.size === 0;
  }

  // The templates kept by earlier visits; a record storage changed into
  // something that is no template is dropped with a line.
  async function readKept() {
    try {
      store = await zkOpenTemplates();
    } catch (e) {
      note(`The browser keeps no templates for this page (${reason(e)}); the ones you add stay until the page is closed.`);
      return;
    }
    try {
      const { kept, damaged } = await store.read((name, bytes) => templateProblem(name, bytes.length) === "");
      // A running program finds them in its folder from now on.
      for (const t of kept) {
        if (added.has(t.name)) continue;
        added.set(t.name, t.bytes);
        copyTemplate(t.name, t.bytes);
      }
      for (const key of damaged) {
        note(`A kept template (${JSON.stringify(String(key))}) could not be read and was dropped.`);
        await store.remove(key).catch(() => {});
      }
      listYours();
    } catch (e) {
      note(`The templates kept in the browser could not be read (${reason(e)}).`);
    }
  }

  let keptReading = null;
  let keptRead = null;
  zonkle.storageRead = new Promise((resolve) => (keptRead = resolve));
  function readKeptOnce() {
    if (!keptReading) keptReading = readKept().then(keptRead);
    return keptReading;
  }

  // The template ?template= names, as a path the program loads at start
  // (it never leaves the templates folder), or nothing with a line.
  function linkedTemplate(m) {
    const wanted = query.get("template");
    if (wanted === null) return null;
    const bytes = new TextEncoder().encode(wanted).length;
    const name = wanted.length <= 255 ? m.ccall("zk_linked_template", "string", ["string", "number"], [wanted, bytes]) : "/";
    if (name === "/") note(`"${wanted}" is not a template name; the program starts without it.`);
    else if (name === "") note(`There is no template "${wanted}"; the program starts without it.`);
    else return kFolder + "/" + name;
    return null;
  }

  // A template the program opens (chosen, picked at random or linked)
  // becomes the one "Link to this template" names.
  function watchOpens(FS) {
    const open = FS.open;
    FS.open = function (path, flags, ...rest) {
      const stream = open.call(this, path, flags, ...rest);
      const m = /^\/memo\/([^/]+\.zk)$/i.exec(stream.path || "");
      if (m && typeof flags === "number" && (flags & 3) === 0 && m[1] !== loadedTemplate) {
        loadedTemplate = m[1];
        const q = new URLSearchParams(location.search);
        q.set("template", loadedTemplate);
        templateLink.href = "?" + q.toString();
        templateLink.hidden = false;
        share.templateOpened(loadedTemplate);
      }
      return stream;
    };
  }

  function download(blob, name) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  function stamp(d) {
    const two = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }

  // The screen at the device's size, pointer included, as F12 saves it in
  // the window.
  function savePicture() {
    if (!host || host.frames === 0) return note("There is no picture to save yet.");
    const name = `zonkle-${stamp(new Date())}.png`;
    canvas.toBlob((blob) => (blob ? download(blob, name) : note("The picture could not be made.")), "image/png");
  }

  async function addTemplates(files) {
    for (const f of files) await addTemplate(f);
  }

  // The run is over (its status is in the output when it matters): added
  // templates wait for the next start.
  function finish() {
    if (zonkle.ended) return;
    zonkle.ended = true;
    module = null;
    if (host) host.stop();
    if (tryNext) return start();
    canvas.hidden = true;
    message.hidden = true;
    output.hidden = output.textContent === "";
    ended.hidden = false;
    speech.say("Zonkle Memo has ended");
    document.getElementById("start-again").focus();
  }

  function start() {
    ended.hidden = true;
    output.textContent = "";
    zonkle.ended = false;
    speech.clear();
    document.title = "Zonkle Memo";
    host = zkMakeHost(canvas, stage);
    host.onSay = speech.say;
    host.onNameDocument = (name) => {
      document.title = "Zonkle Memo: " + name;
    };
    host.place = phoneView.place;
    host.onTopWindow = (w) => {
      topWindow = w;
      phoneView.window(w);
    };
    host.onTopWindow(null);
    host.devicePixels = !query.has("scale");
    host.resized(stageDevice);
    showFirstFrame(host);
    keyboard.focus();
    const text = (line) => {
      output.textContent += line + "\n";
    };
    const env = {};
    if (query.has("time")) env.ZONKLE_TIME = query.get("time");
    const args = programArguments();
    const options = {
      zk: host,
      print: text,
      printErr: text,
      noInitialRun: true,
      locateFile: (path) => versioned(path),
      preRun: [
        (m) => {
          // The page has no memory to map expanded memory pages from.
          Object.assign(m.ENV, env, { ZONKLE_PRINTER: kPrinter, ZONKLE_EMS: "off" });
          installPrinter(m.FS);
        },
      ],
      onRuntimeInitialized() {
        module = this;
        readSamples(this.FS);
        editor.recheck();
        for (const [name, bytes] of added) copyTemplate(name, bytes);
        this.FS.chdir(kFolder);
        watchOpens(this.FS);
        const tried = tryNext;
        tryNext = null;
        if (tried) {
          this.FS.writeFile(kFolder + "/" + tried.name, tried.bytes);
          args.push("--no-greeting", kFolder + "/" + tried.name);
          this.callMain(args);
          return;
        }
        // A shared link's template waits for the user's choice.
        share.beforeStart(this).then((opened) => {
          const linked = opened || linkedTemplate(this);
          if (linked) args.push(linked);
          this.callMain(args);
        });
      },
      onExit: finish,
      onAbort: (what) => {
        text("Zonkle Memo stopped: " + what);
        finish();
      },
    };
    if (sideLoads) {
      options.instantiateWasm = (imports, receive) => {
        loads.wasm
          .then((m) => WebAssembly.instantiate(m, imports).then((instance) => receive(instance, m)))
          .catch((e) => say("Zonkle Memo could not start: " + e));
        return {};
      };
      options.getPreloadedPackage = () => loads.data.slice(0);
    }
    createZonkle(options).catch((e) => {
      say("Zonkle Memo could not start: " + e);
    });
  }

  // The service worker that keeps this build for offline use; a newer build
  // it finds is offered with a line.
  let workerAsked = false;
  function keepOffline() {
    if (workerAsked || !build || !("serviceWorker" in navigator)) return;
    workerAsked = true;
    const sw = navigator.serviceWorker;
    sw.addEventListener("controllerchange", () => {
      if (!sw.controller) return;
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => {
        if (e.data !== build) offerReload();
      };
      sw.controller.postMessage("build", [channel.port2]);
    });
    sw.register("sw.js", { updateViaCache: "none" })
      .then((registration) => window.addEventListener("online", () => registration.update().catch(() => {})))
      .catch(() => {});
  }

  function offerReload() {
    if (document.getElementById("reload")) return;
    const li = document.createElement("li");
    const button = document.createElement("button");
    button.id = "reload";
    button.type = "button";
    button.textContent = "Reload for the new version";
    button.addEventListener("click", () => location.reload());
    li.append("A new version of Zonkle Memo is here. ", button);
    notes.appendChild(li);
  }

  function running() {
    return host !== null && !zonkle.ended;
  }

  // The program's exit ends its wait for the browser by throwing; that is
  // not an error of the page.
  window.addEventListener("unhandledrejection", (event) => {
    if (event.reason && event.reason.name === "ExitStatus") event.preventDefault();
  });

  // "Loading Zonkle Memo…" stays until the program has drawn its first
  // frame; what the first frame does not need starts after it.
  function showFirstFrame(run) {
    const loading = "Loading Zonkle Memo…";
    message.textContent = loading;
    message.hidden = false;
    canvas.hidden = true;
    (function look() {
      if (run !== host || zonkle.ended || message.textContent !== loading) return;
      if (run.frames === 0) return requestAnimationFrame(look);
      message.hidden = true;
      canvas.hidden = false;
      zkAlignCanvas(canvas);
      setTimeout(() => {
        readKeptOnce();
        keepOffline();
      }, 0);
    })();
  }

  // The pointer as the program was last given it.
  let lastPointer = { type: ZK_POINTER, a: 0, b: 0, c: 0 };
  function pointer(event) {
    if (!running()) return;
    event.preventDefault();
    if (event.type === "pointerdown") canvas.setPointerCapture(event.pointerId);
    if (event.type === "pointerdown" || event.type === "pointerup") host.allowSound();
    const p = zkFramePoint(canvas, event);
    const buttons = event.type === "pointerup" || event.type === "pointercancel" ? 0 : event.buttons;
    lastPointer = { type: ZK_POINTER, a: p.x, b: p.y, c: zkKitButtons(buttons) };
    host.push(lastPointer);
  }
  // A press whose release will not come (the capture was lost, the page
  // lost the focus or was hidden) is let go where the pointer was last, so
  // no pull-down or repeat waits for it.
  function releaseHeld() {
    if (!running() || lastPointer.c === 0) return;
    lastPointer = { ...lastPointer, c: 0 };
    host.push(lastPointer);
  }
  for (const type of ["pointerdown", "pointermove", "pointerup", "pointercancel"])
    canvas.addEventListener(type, pointer);
  canvas.addEventListener("lostpointercapture", releaseHeld);
  window.addEventListener("blur", releaseHeld);
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) releaseHeld();
  });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // The stage's size in device pixels, as last observed (null where the
  // browser does not tell it).
  let stageDevice = null;
  let observing = false;
  zkWatchDeviceRoom(stage, (size) => {
    observing = true;
    stageDevice = size;
    if (running()) host.resized(stageDevice);
    phoneView.resized();
  });
  window.addEventListener("resize", () => {
    if (running() && !observing) host.resized();
  });

  document.getElementById("add-templates").addEventListener("click", (e) => {
    e.currentTarget.blur();
    picker.click();
  });
  // The keyboard comes back once the files are picked, or none was.
  picker.addEventListener("change", async () => {
    await addTemplates(picker.files);
    picker.value = "";
    andBack();
  });
  picker.addEventListener("cancel", () => andBack());
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    addTemplates(e.dataTransfer.files);
  });
  // The page's own buttons hand the keyboard back to the program once done.
  const andBack = () => {
    if (running()) keyboard.focus();
  };
  document.getElementById("whole-screen").addEventListener("click", andBack);
  document.getElementById("save-picture").addEventListener("click", () => {
    andBack();
    savePicture();
  });
  document.getElementById("copy-text").addEventListener("click", () => {
    andBack();
    navigator.clipboard.writeText(memoText).then(
      () => note("The memo was copied."),
      (err) => note(`The memo could not be copied (${reason(err)}).`),
    );
  });
  // After the download has begun.
  saveText.addEventListener("click", () => setTimeout(andBack, 0));
  shareText.addEventListener("click", () => {
    andBack();
    navigator.share({ title: "Zonkle Memo", text: memoText }).catch(() => {});
  });
  document.getElementById("start-again").addEventListener("click", (e) => {
    e.currentTarget.blur();
    start();
  });

  if (location.protocol === "file:") {
    say(
      "This page cannot run from a file: the browser loads WebAssembly only from a server. " +
        "Run ./web.sh and open http://127.0.0.1:8000/ instead.",
    );
    return;
  }
  if (typeof WebAssembly !== "object") {
    say("Zonkle Memo needs a browser that runs WebAssembly.");
    return;
  }
  // The program's files were asked for by index.html's first script (the
  // one-file reference page loads its one script here). The program starts
  // without the kept templates, which arrive while it runs; a ?template=
  // link waits for them, as it may name one.
  const loads = sideLoads ? { wasm: window.zkLoads.wasm } : {};
  const ready = [
    sideLoads
      ? window.zkLoads.script
      : new Promise((resolve, reject) => {
          const script = document.createElement("script");
          script.src = versioned("zonkle.js");
          script.onload = resolve;
          script.onerror = () => reject(new Error("zonkle.js is missing"));
          document.head.appendChild(script);
        }),
  ];
  if (sideLoads) ready.push(window.zkLoads.data.then((b) => (loads.data = b)));
  if (query.has("template")) ready.push(readKeptOnce());
  Promise.all(ready).then(start, (e) => say(`Zonkle Memo could not be loaded (${reason(e)}).`));
})();
