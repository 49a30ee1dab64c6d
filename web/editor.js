// The page's template editor: a dialog with the template's text, its blanks
// marked and the findings of the program's own checker listed as the user
// types, a name, and Try it, Save and Download.
"use strict";

// The most the editor holds, in bytes of UTF-8.
const ZK_EDITOR_MAX = 64 * 1024;

// page: what the editor asks of the page (web/page.js):
//   check(bytes)          the checker's result (docs/backends.md), or null
//   templateText(bytes)   a template's text as the program reads it, or null
//   storedNames()         the names of the templates the page keeps
//   sampleNames()         the names of the samples
//   bytesOf(name)         a kept template's or a sample's bytes, or null
//   keep(name, bytes)     keeps a template; resolves to true when kept
//   tryIt(name, bytes)    runs the program on it at once
//   focusProgram()        gives the keyboard back to the program
//   note(text)            a line under the screen
function zkMakeEditor(page) {
  const dialog = document.getElementById("editor");
  const nameField = document.getElementById("editor-name");
  const text = document.getElementById("editor-text");
  const marks = document.getElementById("editor-marks");
  const status = document.getElementById("editor-status");
  const findingsList = document.getElementById("editor-findings");
  const back = document.getElementById("back-to-editor");
  const sampleList = document.getElementById("sample-templates");
  const encoder = new TextEncoder();

  let savedText = ""; // the text as last opened or saved
  let storedName = null; // the kept template being edited, if any
  let nameTouched = false; // the user has typed a name of their own
  let lastGood = { value: "", start: 0, end: 0 }; // the text before an edit past the limit
  let checkTimer = 0;
  let refusal = "";

  const dirty = () => text.value !== savedText;
  const sameName = (a, b) => a.toLowerCase() === b.toLowerCase();
  const taken = (name) => [...page.storedNames(), ...page.sampleNames()].some((n) => sameName(n, name));

  // A DOS-friendly name (eight letters or digits at most, then .zk) that
  // no kept template or sample has, from a stem.
  function unusedName(stem) {
    const plain = (stem || "")
      .normalize("NFD")
      .replace(/[^A-Za-z0-9]/g, "")
      .toLowerCase()
      .slice(0, 8);
    const base = plain || "memo";
    if (!taken(base + ".zk")) return base + ".zk";
    for (let n = 2; ; ++n) {
      const name = base.slice(0, 8 - String(n).length) + n + ".zk";
      if (!taken(name)) return name;
    }
  }

  // The first word of the first line that is not a label ("Memo:", "RE:").
  function suggestedName() {
    const first = text.value.split("\n").find((line) => line.trim() !== "") || "";
    const words = first
      .replace(/\/\/[^/]*\/?\/?/g, " ")
      .split(/\s+/)
      .filter((w) => w !== "" && !/:$/.test(w));
    const word = words.find((w) => /[A-Za-z0-9]/.test(w.normalize("NFD"))) || "";
    return unusedName(word);
  }

  function nameProblem(name) {
    if (!/\.zk$/i.test(name)) return zkText("A template's name ends in .zk.");
    if (/[/\\\0]/.test(name) || name === ".zk" || encoder.encode(name).length > 255) return zkText("That name cannot be a file's name.");
    return "";
  }

  function say(line) {
    status.textContent = line;
  }

  // The offset in text (UTF-16) of a line and column (characters, from 1).
  function offsetOf(lines, line, column) {
    let at = 0;
    for (let i = 0; i < line - 1 && i < lines.length; ++i) at += lines[i].length + 1;
    const chars = Array.from(lines[Math.min(line, lines.length) - 1] || "");
    return at + chars.slice(0, column - 1).join("").length;
  }

  // The text again behind the field, each blank in a mark.
  function drawMarks(result) {
    const value = text.value;
    marks.textContent = "";
    const lines = value.split("\n");
    let at = 0;
    for (const b of result ? result.blankPlaces : []) {
      const start = offsetOf(lines, b.line, b.column);
      const end = Math.max(start, offsetOf(lines, b.endLine, b.endColumn));
      marks.append(value.slice(at, start));
      const mark = document.createElement("mark");
      mark.textContent = value.slice(start, end);
      marks.append(mark);
      at = end;
    }
    // A last line break needs a line after it to be seen.
    marks.append(value.slice(at) + "\n");
    marks.scrollTop = text.scrollTop;
  }

  function listFindings(result) {
    findingsList.textContent = "";
    if (!result) return;
    const lines = text.value.split("\n");
    for (const f of result.findings) {
      const li = document.createElement("li");
      li.className = f.severity;
      const where = f.line > 0 ? zkText("Line %s, column %s: ", f.line, f.column) : "";
      if (f.line > 0) {
        const go = document.createElement("button");
        go.type = "button";
        go.textContent = where + f.severity;
        go.addEventListener("click", () => {
          const at = offsetOf(lines, f.line, f.column);
          text.focus();
          text.setSelectionRange(at, at);
        });
        li.append(go, ": " + f.text);
      } else {
        li.append(f.severity + ": " + f.text);
      }
      findingsList.appendChild(li);
    }
  }

  function check() {
    clearTimeout(checkTimer);
    checkTimer = 0;
    const result = page.check(encoder.encode(text.value));
    drawMarks(result);
    listFindings(result);
    if (refusal) return;
    if (!result) return say(zkText("The findings come back once Zonkle Memo runs again."));
    const errors = result.findings.filter((f) => f.severity === "error").length;
    const warnings = result.findings.length - errors;
    const counts = [
      errors ? (errors > 1 ? zkText("%s errors", errors) : zkText("%s error", errors)) : "",
      warnings ? (warnings > 1 ? zkText("%s warnings", warnings) : zkText("%s warning", warnings)) : "",
    ]
      .filter(Boolean)
      .join(", ");
    say(counts ? zkText("%s; %s.", counts, result.summary) : zkText("No findings: %s.", result.summary));
  }

  function typed() {
    const size = encoder.encode(text.value).length;
    if (size > ZK_EDITOR_MAX) {
      // Nothing past the limit is taken; what was there stays.
      text.value = lastGood.value;
      text.setSelectionRange(lastGood.start, lastGood.end);
      refusal = zkText("The editor holds at most 64 KB; that would make %s KB, so it was not taken.", Math.ceil(size / 1024));
      say(refusal);
    } else {
      refusal = "";
    }
    remember();
    if (!nameTouched) nameField.value = text.value.trim() === "" ? "" : suggestedName();
    // A short text is checked at once, so its marks keep up with the typing;
    // a long one once the typing pauses.
    if (text.value.length < 8192) return check();
    drawMarks(null);
    if (!checkTimer) checkTimer = setTimeout(check, 120);
  }

  function remember() {
    lastGood = { value: text.value, start: text.selectionStart, end: text.selectionEnd };
  }

  // Opens the editor on text; a draft that is not saved is given up only
  // when the user says so.
  function open({ name = "", value = "", stored = null } = {}) {
    if (dialog.open) return;
    if (back.hidden === false && dirty() && !confirm(zkText("Give up the text in the editor? It is not saved."))) return;
    back.hidden = true;
    text.value = value;
    savedText = value;
    storedName = stored;
    nameTouched = name !== "";
    nameField.value = name || (value ? suggestedName() : "");
    refusal = "";
    remember();
    show();
  }

  function show() {
    dialog.showModal();
    text.focus();
    check();
  }

  function close() {
    if (dirty() && !confirm(zkText("Close the editor? Its text is not saved."))) return false;
    back.hidden = true;
    text.value = savedText = "";
    dialog.close();
    page.focusProgram();
    return true;
  }

  // The text as a file's bytes, and its name; null with a line when it
  // cannot be one.
  function file() {
    const name = nameField.value.trim() || suggestedName();
    const problem = nameProblem(name);
    if (problem) {
      say(problem);
      nameField.focus();
      return null;
    }
    nameField.value = name;
    return { name, bytes: encoder.encode(text.value) };
  }

  async function save() {
    const f = file();
    if (!f) return;
    const replaces = storedName === null || !sameName(storedName, f.name);
    if (replaces && page.sampleNames().some((n) => sameName(n, f.name)) && !confirm(`"${f.name}" is a sample. Save over it?`)) return;
    if (replaces && page.storedNames().some((n) => sameName(n, f.name)) && !confirm(zkText('Replace your template "%s"?', f.name))) return;
    if (!(await page.keep(f.name, f.bytes))) return say(`"${f.name}" could not be saved.`);
    savedText = text.value;
    storedName = f.name;
    nameTouched = true;
    say(zkText('Saved as "%s": Choose lists it.', f.name));
  }

  function download() {
    const f = file();
    if (!f) return;
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([f.bytes], { type: "text/plain;charset=utf-8" }));
    a.download = f.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  function tryIt() {
    const f = file();
    if (!f) return;
    // The draft stays for "Back to the editor".
    dialog.close();
    back.hidden = false;
    page.tryIt(f.name, f.bytes);
  }

  function openTemplate(name, copy) {
    // A sample chosen from inside the editor takes its place.
    if (dialog.open) {
      if (dirty() && !confirm(zkText("Give up the text in the editor? It is not saved."))) return;
      dialog.close();
      back.hidden = true;
    }
    const bytes = page.bytesOf(name);
    if (!bytes) return page.note(zkText('"%s" could not be read.', name));
    if (bytes.length > ZK_EDITOR_MAX) return page.note(zkText('"%s" is larger than 64 KB, more than the editor holds.', name));
    const value = page.templateText(bytes);
    if (value === null) return page.note(zkText("The editor opens templates while Zonkle Memo runs."));
    if (copy) open({ name: unusedName(name.replace(/\.zk$/i, "")), value });
    else open({ name, value, stored: name });
  }

  // Tab stays among the dialog's own controls.
  dialog.addEventListener("keydown", (event) => {
    if (event.key !== "Tab") return;
    const controls = Array.from(dialog.querySelectorAll("button, input, textarea")).filter((e) => !e.disabled && e.getClientRects().length > 0);
    const first = controls[0];
    const last = controls[controls.length - 1];
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  });
  // Esc asks first, as Close does.
  dialog.addEventListener("cancel", (event) => {
    event.preventDefault();
    close();
  });
  text.addEventListener("input", typed);
  text.addEventListener("keyup", remember);
  text.addEventListener("pointerup", remember);
  text.addEventListener("scroll", () => {
    marks.scrollTop = text.scrollTop;
  });
  nameField.addEventListener("input", () => {
    nameTouched = nameField.value.trim() !== "";
  });
  document.getElementById("editor-try").addEventListener("click", tryIt);
  document.getElementById("editor-save").addEventListener("click", save);
  document.getElementById("editor-download").addEventListener("click", download);
  document.getElementById("editor-close").addEventListener("click", close);
  document.getElementById("new-template").addEventListener("click", () => open());
  back.addEventListener("click", () => {
    back.hidden = true;
    show();
  });
  window.addEventListener("beforeunload", (event) => {
    if (dirty()) event.preventDefault();
  });

  return {
    // "Edit" beside a kept template, "Edit a copy" beside a sample.
    edit: (name) => openTemplate(name, false),
    editCopy: (name) => openTemplate(name, true),
    // The samples, each with "Edit a copy".
    listSamples(names) {
      sampleList.textContent = "";
      for (const name of names) {
        const li = document.createElement("li");
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = zkText("Edit a copy");
        button.setAttribute("aria-label", zkText("Edit a copy of %s", name));
        button.addEventListener("click", () => openTemplate(name, true));
        li.append(name + " ", button);
        sampleList.appendChild(li);
      }
      document.getElementById("samples").hidden = names.length === 0;
    },
    // The checker is there again (the program started): the findings anew.
    recheck: () => {
      if (dialog.open) check();
    },
  };
}
