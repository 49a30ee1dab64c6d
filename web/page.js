// The page around the program: starting it with the switches of the URL,
// the templates the user adds, the printouts, and the end of a run.
"use strict";

(function () {
  const kMaxTemplateBytes = 1024 * 1024;
  const kFolder = "/memo";
  const kPrinter = "/dev/printer";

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
  const speech = zkMakeSpeech(document.getElementById("speech"));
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
    speech: () => speech.said.slice(), // what the live region was given, in order
    folder: () => (module ? module.FS.readdir(kFolder).filter((n) => n !== "." && n !== "..") : []),
  };
  window.zonkle = zonkle;

  const query = new URLSearchParams(location.search);
  const added = new Map(); // the user's templates, kept for a new start
  let host = null;
  let module = null;
  let saveUrl = null;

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
      if (name === "time" || name === "noprint") continue;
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
    if (saveUrl) URL.revokeObjectURL(saveUrl);
    saveUrl = URL.createObjectURL(new Blob([bytes], { type: "text/plain;charset=utf-8" }));
    saveText.href = saveUrl;
    lastPrint.hidden = false;
    // The print dialog would hold an automated browser.
    if (!navigator.webdriver && !query.has("noprint")) setTimeout(() => window.print(), 0);
  }

  function copyTemplate(name, bytes) {
    if (module) module.FS.writeFile(kFolder + "/" + name, bytes);
  }

  // A file the user gives: a .zk template of 1 byte to 1 MiB whose name the
  // folder can hold, or refused with nothing copied.
  async function addTemplate(file) {
    const name = file.name;
    if (!/\.zk$/i.test(name)) return note(`"${name}" is not a .zk template; nothing was added.`);
    if (file.size === 0) return note(`"${name}" is empty; nothing was added.`);
    if (file.size > kMaxTemplateBytes) return note(`"${name}" is larger than 1 MiB; nothing was added.`);
    if (name.includes("/") || name.includes("\0") || new TextEncoder().encode(name).length > 255)
      return note(`"${name}" is not a name a file can have here; nothing was added.`);
    const bytes = new Uint8Array(await file.arrayBuffer());
    added.set(name, bytes);
    copyTemplate(name, bytes);
    note(`"${name}" was added to the templates.`);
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
    host.resized();
    showFirstFrame(host);
    keyboard.focus();
    const text = (line) => {
      output.textContent += line + "\n";
    };
    const env = {};
    if (query.has("time")) env.ZONKLE_TIME = query.get("time");
    createZonkle({
      arguments: programArguments(),
      zk: host,
      print: text,
      printErr: text,
      locateFile: (path) => path,
      preRun: [
        (m) => {
          // The page has no memory to map expanded memory pages from.
          Object.assign(m.ENV, env, { ZONKLE_PRINTER: kPrinter, ZONKLE_EMS: "off" });
          installPrinter(m.FS);
        },
      ],
      onRuntimeInitialized() {
        module = this;
        for (const [name, bytes] of added) copyTemplate(name, bytes);
        this.FS.chdir(kFolder);
      },
      onExit: finish,
      onAbort: (what) => {
        text("Zonkle Memo stopped: " + what);
        finish();
      },
    }).catch((e) => {
      say("Zonkle Memo could not start: " + e);
    });
  }

  function running() {
    return host !== null && !zonkle.ended;
  }

  // The program's exit ends its wait for the browser by throwing; that is
  // not an error of the page.
  window.addEventListener("unhandledrejection", (event) => {
    if (event.reason && event.reason.name === "ExitStatus") event.preventDefault();
  });

  // "Loading Zonkle Memo…" stays until the program has drawn its first frame.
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
    })();
  }

  function pointer(event) {
    if (!running()) return;
    event.preventDefault();
    if (event.type === "pointerdown") canvas.setPointerCapture(event.pointerId);
    const p = zkFramePoint(canvas, event);
    const buttons = event.type === "pointerup" || event.type === "pointercancel" ? 0 : event.buttons;
    host.push({ type: ZK_POINTER, a: p.x, b: p.y, c: zkKitButtons(buttons) });
  }
  for (const type of ["pointerdown", "pointermove", "pointerup", "pointercancel"])
    canvas.addEventListener(type, pointer);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  window.addEventListener("resize", () => {
    if (running()) host.resized();
  });

  document.getElementById("add-templates").addEventListener("click", (e) => {
    e.currentTarget.blur();
    picker.click();
  });
  picker.addEventListener("change", async () => {
    await addTemplates(picker.files);
    picker.value = "";
  });
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    addTemplates(e.dataTransfer.files);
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
  const script = document.createElement("script");
  script.src = "zonkle.js";
  script.onload = start;
  script.onerror = () => say("Zonkle Memo could not be loaded (zonkle.js is missing).");
  document.head.appendChild(script);
})();
