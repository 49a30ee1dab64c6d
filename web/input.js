// The page's keyboard: a text field over the canvas holds the focus while
// the program runs, so a phone opens its keyboard for it. Key presses go to
// the program as keys; text that comes without one (a phone's keyboard, an
// input method, a paste) is typed character by character; the keys that mean
// nothing of their own to the program stay the browser's, and one
// combination takes the focus out of the program.
"use strict";

// The most characters one piece of text carries to the program (more than any
// field of it holds; host/web/page_link.h has the same figure).
const ZK_MAX_TEXT = 256;

// The keys the page keeps for the program while it has the focus: those that
// do something of their own there (characters, Space, Enter, Esc, Tab,
// Backspace, the arrows, Home, End, PgUp, PgDn, Ins, Del, Ctrl+Z, Ctrl+H,
// Ctrl+Enter and Alt with a letter). Every other combination the program
// would take only as "some other key" (answering a prompt, closing a menu),
// so it stays the browser's: Ctrl with another key, the F keys, Alt with
// anything but a letter, Cmd, and Shift+Ins, whose paste comes back as text.
const ZK_PROGRAM_KEYS = new Set([
  "Enter", "NumpadEnter", "Escape", "Tab", "Backspace", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
  "Home", "End", "PageUp", "PageDown", "Insert", "Delete",
  "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight", "CapsLock", "NumLock",
]);

function zkProgramKey(event) {
  if (event.metaKey) return false;
  const code = event.code || "";
  const key = event.key || "";
  const character = Array.from(key).length === 1;
  const named = ZK_PROGRAM_KEYS.has(code) || ZK_PROGRAM_KEYS.has(key);
  // AltGr (Ctrl+Alt on some systems) with a key types that key's character.
  const altGraph = (event.getModifierState && event.getModifierState("AltGraph")) || (event.ctrlKey && event.altKey);
  if (key === "AltGraph" || (altGraph && character)) return true;
  if (event.ctrlKey && event.altKey) return false;
  if (event.ctrlKey && !event.altKey)
    return ["KeyZ", "KeyH", "Enter", "NumpadEnter"].includes(code) || ["z", "h", "Z", "H"].includes(key) || /^(Control|Shift)/.test(code);
  if (event.altKey && !event.ctrlKey) return /^Key[A-Z]$/.test(code) || /^(Alt|Shift)/.test(code);
  if (event.shiftKey && code === "Insert") return false;
  return character || named;
}

// Ctrl+] (the key right of P on a US keyboard) moves the focus out of the
// program; the program has no use for it.
function zkLeavingKey(event) {
  return event.ctrlKey && !event.altKey && !event.metaKey && (event.code === "BracketRight" || event.key === "]");
}

// A key of the program's that no key press gave (Enter, Backspace from a
// phone's keyboard).
function zkNamedKey(name) {
  return { type: ZK_KEY, a: 0, b: 0, c: 0, code: name, key: name };
}

// Text as the program takes it: one line (a field holds no line breaks), at
// most ZK_MAX_TEXT characters.
function zkTextEvent(text) {
  const line = Array.from(text.replace(/\r\n|[\r\n\t]/g, " ")).slice(0, ZK_MAX_TEXT).join("");
  return { type: ZK_TEXT, a: 0, b: 0, c: 0, text: line };
}

// host() is the running program's host (web/host.js) or null; stage is
// where the program's full screen goes.
function zkAttachInput(field, canvas, stage, host) {
  const running = () => host() !== null;
  let composing = false;

  function focusProgram() {
    if (running() && document.activeElement !== field) field.focus({ preventScroll: true });
  }

  // The page's next control after the field, in document order, else its
  // first one.
  function leave() {
    const controls = Array.from(
      document.querySelectorAll("button, a[href], input, select, textarea, [tabindex]"),
    ).filter((e) => e !== field && !e.disabled && e.tabIndex >= 0 && e.getClientRects().length > 0);
    const next = controls.find((e) => field.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING);
    if (next || controls[0]) (next || controls[0]).focus();
    else field.blur();
  }

  field.addEventListener("keydown", (event) => {
    // A key press with a key's code is a keyboard's: the Ctrl+] hint is
    // worth showing on a touch screen then.
    if (event.code && event.keyCode !== 229) document.documentElement.classList.add("zk-keys");
    if (!running()) return;
    host().allowSound();
    // An input method or a dead key is composing: its text comes through
    // beforeinput and compositionend.
    if (event.isComposing || event.keyCode === 229 || ["Process", "Dead", "Unidentified"].includes(event.key))
      return;
    // Alt+Enter is full screen, as in the window; Ctrl+] leaves.
    const fullScreen = event.altKey && !event.ctrlKey && (event.code === "Enter" || event.code === "NumpadEnter");
    if (!zkProgramKey(event) && !fullScreen && !zkLeavingKey(event)) return;
    event.preventDefault();
    if (zkLeavingKey(event)) {
      leave();
      return;
    }
    if (fullScreen) {
      if (!event.repeat) {
        if (document.fullscreenElement) document.exitFullscreen();
        else stage.requestFullscreen();
      }
      return;
    }
    // A key whose default is prevented sends no text, so it is typed once.
    host().push(zkKeyEvent(event));
  });

  field.addEventListener("beforeinput", (event) => {
    const type = event.inputType;
    // A composition is typed when it ends (its steps cannot be cancelled), a
    // paste once the field holds it.
    if (composing || type === "insertCompositionText" || type === "insertFromComposition" || type === "insertFromPaste")
      return;
    event.preventDefault();
    if (!running()) return;
    host().allowSound();
    if (type === "deleteContentBackward") host().push(zkNamedKey("Backspace"));
    else if (type === "insertLineBreak" || type === "insertParagraph") host().push(zkNamedKey("Enter"));
    else if (type.startsWith("insert"))
      typeText(event.data ?? (event.dataTransfer ? event.dataTransfer.getData("text/plain") : ""));
  });
  // A lone line break is the keyboard's Enter.
  function typeText(text) {
    if (/^(\r\n|\r|\n)$/.test(text)) host().push(zkNamedKey("Enter"));
    else if (text) host().push(zkTextEvent(text));
  }
  field.addEventListener("compositionstart", () => {
    composing = true;
  });
  field.addEventListener("compositionend", (event) => {
    composing = false;
    field.value = "";
    if (running() && event.data) host().push(zkTextEvent(event.data));
  });
  // Whatever the field took is the program's now: a paste, and text that
  // came in without a beforeinput first (an editing command, some
  // keyboards), is typed.
  field.addEventListener("input", () => {
    if (composing) return;
    const text = field.value;
    field.value = "";
    if (running()) typeText(text);
  });

  // A tap or click on the screen gives the program the focus (a phone opens
  // its keyboard only for a focus in the user's gesture: a touch's gesture
  // is its lifting).
  canvas.addEventListener("pointerdown", focusProgram);
  canvas.addEventListener("pointerup", focusProgram);

  // With a phone's keyboard up, the page takes the height still seen, so
  // the screen (and the prompt on it) stays above the keyboard also where the
  // browser lays the page out behind it (WebKit ignores interactive-widget).
  const seen = window.visualViewport;
  if (seen) {
    const fit = () => {
      const covered = seen.height < window.innerHeight - 1;
      const root = document.documentElement.style;
      if (covered) root.setProperty("--zk-seen", seen.height + "px");
      else root.removeProperty("--zk-seen");
      if (covered) window.scrollTo(0, 0);
      if (document.activeElement === field) canvas.scrollIntoView({ block: "nearest" });
    };
    seen.addEventListener("resize", fit);
    seen.addEventListener("scroll", fit);
  }
  return { focus: () => field.focus({ preventScroll: true }) };
}
