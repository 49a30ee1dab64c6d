// The page's side of the browser backend (host/web/): the queue of input
// events the program takes, the canvas it draws into, the waits in which it
// gives the browser the thread, and its speaker.
"use strict";

// Kinds of queued events, as host/web/page_link.cpp reads them.
const ZK_KEY = 1;
const ZK_POINTER = 2;
const ZK_RESIZE = 3;
const ZK_TEXT = 4; // characters that came without a key press

// Keys and text stay queued while the program's keyboard buffer is full.
function zkIsKeyEvent(event) {
  return event.type === ZK_KEY || event.type === ZK_TEXT;
}

function zkMakeHost(canvas, stage) {
  const queue = [];
  // desynchronized: the canvas is shown without a compositor frame for
  // every change, which made each caret blink cost the browser some 5 ms.
  const context = canvas.getContext("2d", { alpha: false, desynchronized: true });
  let image = null;
  let wake = null;
  let idle = false;
  let audio = null;
  let oscillator = null;
  let volume = null;
  let speakerHz = 0; // what the program's speaker plays
  let beepTimer = 0;
  let quietTimer = 0;
  let ratio = 1; // device pixels a CSS pixel, for the sizes the program gives

  // Browsers let a page make sound only after the user did something with
  // it, and WebKit only from a context made or resumed in that gesture: the
  // page calls this from its key and pointer handlers.
  function allowSound() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!audio && Context) audio = new Context();
    if (audio && audio.state === "suspended") audio.resume().catch(() => {});
    if (!sounding()) quietSoon();
  }

  // A running context wakes its audio thread hundreds of times a second
  // even in silence: after a second without sound it is suspended, and the
  // next gesture or tone starts it again.
  function sounding() {
    return volume !== null && volume.gain.value > 0;
  }
  function quietSoon() {
    clearTimeout(quietTimer);
    quietTimer = setTimeout(() => {
      if (audio && audio.state === "running" && !sounding()) audio.suspend().catch(() => {});
    }, 1000);
  }

  // One square wave at hz, or silence for 0.
  function sound(hz) {
    host.sounds.push(hz);
    if (hz === 0) {
      if (volume) volume.gain.value = 0;
      quietSoon();
      return;
    }
    if (!audio && navigator.userActivation && navigator.userActivation.hasBeenActive) allowSound();
    if (!audio) return;
    clearTimeout(quietTimer);
    if (audio.state === "suspended") audio.resume().catch(() => {});
    if (!oscillator) {
      oscillator = audio.createOscillator();
      oscillator.type = "square";
      volume = audio.createGain();
      volume.gain.value = 0;
      oscillator.connect(volume).connect(audio.destination);
      oscillator.start();
    }
    oscillator.frequency.value = hz;
    volume.gain.value = 0.05;
  }

  const host = {
    frames: 0,
    sounds: [], // every change of the sound, in Hz (0 = silent)
    firstFrameAt: 0,
    lastFrameAt: 0,

    // Called by the program.
    take(keysAllowed) {
      if (queue.length === 0 || (!keysAllowed && zkIsKeyEvent(queue[0]))) return null;
      return queue.shift();
    },
    waiting(keysAllowed) {
      return queue.length > 0 && (keysAllowed || !zkIsKeyEvent(queue[0]));
    },
    // bytes: the whole frame, R, G, B, A; only its rectangle (x, y, w, h)
    // changed and is put into the canvas (all of it after a change of size).
    show(bytes, width, height, x, y, w, h, cssWidth, cssHeight) {
      if (canvas.width !== width || canvas.height !== height || !image) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
        x = 0;
        y = 0;
        w = width;
        h = height;
      }
      // The size is in device pixels when the room was (see resized()); the
      // page may place the canvas itself (web/phone_view.js).
      if (cssWidth > 0 && cssHeight > 0) (host.place || zkSizeCanvas)(canvas, cssWidth, cssHeight, ratio);
      if (w === width && h === height) {
        image.data.set(bytes);
      } else {
        for (let row = y; row < y + h; row += 1) {
          const from = (row * width + x) * 4;
          image.data.set(bytes.subarray(from, from + w * 4), from);
        }
      }
      if (w > 0 && h > 0) context.putImageData(image, 0, 0, x, y, w, h);
      host.frames += 1;
      host.lastFrameAt = performance.now();
      if (host.frames === 1) host.firstFrameAt = host.lastFrameAt;
    },
    // ms < 0: no end but the next event (the program has nothing due).
    wait(ms, nothingToDo) {
      idle = nothingToDo && queue.length === 0;
      // An event that came in before the wait began ends it at once.
      if (nothingToDo && queue.length > 0) ms = 0;
      return new Promise((resolve) => {
        const timer = ms >= 0 ? setTimeout(done, ms) : 0;
        function done() {
          clearTimeout(timer);
          wake = null;
          resolve();
        }
        wake = done;
      });
    },
    tone(hz) {
      speakerHz = hz;
      sound(hz);
    },
    // Words for screen readers and the document's name, given to the page.
    say(text) {
      if (host.onSay) host.onSay(text);
    },
    nameDocument(name) {
      if (host.onNameDocument) host.onNameDocument(name);
    },
    // The kit's topmost window, frame pixels inclusive (right < left: none).
    topWindow(left, top, right, bottom) {
      const w = right < left ? null : { x: left, y: top, w: right - left + 1, h: bottom - top + 1 };
      if (host.onTopWindow) host.onTopWindow(w);
    },
    place: null,
    beep(hz, ms) {
      sound(hz);
      clearTimeout(beepTimer);
      beepTimer = setTimeout(() => sound(speakerHz), ms);
    },

    // Called by the page.
    push(event) {
      queue.push(event);
      idle = false;
      if (wake) wake();
    },
    settled() {
      return idle && queue.length === 0;
    },
    // The room in device pixels (observed: the stage's device-pixel size as
    // a ResizeObserver gave it), so that the program's whole-number scale is
    // one of device pixels; with the scale switch the program's sizes are CSS
    // pixels.
    devicePixels: true,
    resized(observed = null) {
      const picture = { width: canvas.width, height: canvas.height === 200 || canvas.height === 350 ? (canvas.width * 3) / 4 : canvas.height };
      const room = host.devicePixels
        ? zkDeviceRoom(stage, observed, picture)
        : { width: stage.clientWidth, height: stage.clientHeight, ratio: 1 };
      ratio = room.ratio;
      host.push({ type: ZK_RESIZE, a: room.width, b: room.height, c: 0 });
    },
    stop() {
      clearTimeout(beepTimer);
      clearTimeout(quietTimer);
      if (audio) audio.close();
      audio = null;
      oscillator = null;
    },
    allowSound,
    audioState: () => (audio ? audio.state : "none"),

  };
  return host;
}

// A DOM pointer position as a frame pixel of the canvas.
function zkFramePoint(canvas, event) {
  const r = canvas.getBoundingClientRect();
  const x = Math.floor(((event.clientX - r.left) * canvas.width) / r.width);
  const y = Math.floor(((event.clientY - r.top) * canvas.height) / r.height);
  return {
    x: Math.min(Math.max(x, 0), canvas.width - 1),
    y: Math.min(Math.max(y, 0), canvas.height - 1),
  };
}

// DOM buttons (left 1, right 2, middle 4) as the kit's (left 4, middle 2, right 1).
function zkKitButtons(buttons) {
  return (buttons & 1 ? 4 : 0) | (buttons & 4 ? 2 : 0) | (buttons & 2 ? 1 : 0);
}

function zkKeyEvent(event) {
  const mods =
    (event.ctrlKey ? 1 : 0) |
    (event.altKey ? 2 : 0) |
    (event.shiftKey ? 4 : 0) |
    (event.getModifierState && event.getModifierState("NumLock") ? 8 : 0) |
    (event.repeat ? 16 : 0) |
    (event.getModifierState && event.getModifierState("AltGraph") ? 32 : 0) |
    (event.getModifierState && event.getModifierState("CapsLock") ? 64 : 0);
  return { type: ZK_KEY, a: mods, b: 0, c: 0, code: event.code || "", key: event.key || "" };
}
