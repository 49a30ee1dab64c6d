// On a narrow screen the page shows the part of the frame that matters now,
// enlarged to the width: the kit's topmost window (a prompt with its
// question, a message box, a pull-down, the chooser), else the memo window,
// following it as it opens and closes (the program tells it:
// pc/top_window.h). "Whole screen", or a two-finger pinch in, shows all of
// it; a pinch out goes back. The pixels are the program's own, cropped and
// scaled; nothing is drawn differently.
"use strict";

const ZK_NARROW = 600; // CSS pixels of stage width up to which the view crops

function zkMakePhoneView(canvas, stage, button) {
  let whole = false;
  let region = null; // the topmost window, frame pixels
  let shown = null; // the whole screen's size as the program gives it: { width, height, ratio }

  // CSS pixels a frame pixel across and down for the crop, and where the
  // canvas goes; null when the whole screen is the better view.
  function crop() {
    if (whole || !region || !shown || stage.clientWidth >= ZK_NARROW) return null;
    const ratio = window.devicePixelRatio || 1;
    // The picture's shape: 200- and 350-row frames are shown at 4:3.
    const tall = shown.height / shown.width / (canvas.height / canvas.width);
    const room = { w: stage.clientWidth, h: stage.clientHeight };
    // Across the width; a window too tall for the room (the memo under a
    // page of controls) shows its top part rather than shrinking far.
    const across = room.w / region.w;
    let k = Math.max(Math.min(across, room.h / (region.h * tall)), 0.8 * across);
    // Whole device pixels a frame pixel where that keeps three quarters.
    const n = Math.floor(k * ratio);
    if (n >= 2 && n / ratio >= 0.75 * k) k = n / ratio;
    const wholeK = shown.width / shown.ratio / canvas.width;
    if (k <= wholeK * 1.1) return null;
    const x = (room.w - region.w * k) / 2 - region.x * k;
    return { k, tall, x, y: -region.y * k * tall };
  }

  function apply() {
    if (!shown) return;
    const c = crop();
    const offered = c !== null || (whole && region !== null && stage.clientWidth < ZK_NARROW);
    button.hidden = !offered;
    button.setAttribute("aria-pressed", whole ? "true" : "false");
    if (!c) {
      canvas.classList.remove("cropped");
      canvas.style.marginLeft = "";
      canvas.style.marginTop = "";
      zkSizeCanvas(canvas, shown.width, shown.height, shown.ratio);
      return;
    }
    canvas.classList.add("cropped");
    canvas.style.width = canvas.width * c.k + "px";
    canvas.style.height = canvas.height * c.k * c.tall + "px";
    canvas.style.marginLeft = c.x + "px";
    canvas.style.marginTop = c.y + "px";
    zkAlignCanvas(canvas);
  }

  // A pinch: two touches on the screen, which are the page's, not the
  // program's. On a narrow screen a touch's press waits a moment for a
  // second finger before it goes on to the program (at once when the touch
  // moves or lifts), so a pinch presses nothing there.
  const kSecondFingerMs = 80;
  const touches = new Map();
  let spread = 0;
  let held = null; // { event, timer }: a first touch's press not yet passed on
  const apart = () => {
    const [a, b] = [...touches.values()];
    return Math.hypot(a.x - b.x, a.y - b.y);
  };
  function passOn() {
    if (!held) return;
    clearTimeout(held.timer);
    const e = held.event;
    held = null;
    e.target.dispatchEvent(new PointerEvent("pointerdown", e));
  }
  function touch(event) {
    if (event.pointerType !== "touch" || !event.isTrusted) return;
    if (event.type === "pointerdown") touches.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (event.type === "pointermove" && touches.has(event.pointerId))
      touches.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (event.type === "pointerup" || event.type === "pointercancel") touches.delete(event.pointerId);
    if (event.type === "pointerdown" && touches.size === 2) {
      spread = apart();
      if (held) {
        clearTimeout(held.timer);
        held = null;
      }
    }
    if (spread > 0) {
      if (event.type === "pointermove" && touches.size === 2) {
        const d = apart();
        if (d < spread * 0.7 && !whole) view.setWhole(true);
        else if (d > spread * 1.4 && whole) view.setWhole(false);
      }
      if (touches.size === 0) spread = 0;
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    if (event.type === "pointerdown" && touches.size === 1 && stage.clientWidth < ZK_NARROW) {
      // No mouse events after it either (they would take the focus away).
      event.preventDefault();
      event.stopPropagation();
      const e = { pointerId: event.pointerId, pointerType: "touch", isPrimary: event.isPrimary, clientX: event.clientX, clientY: event.clientY, buttons: event.buttons, button: event.button, bubbles: true, cancelable: true, target: event.target };
      held = { event: e, timer: setTimeout(passOn, kSecondFingerMs) };
      return;
    }
    passOn();
  }
  for (const type of ["pointerdown", "pointermove", "pointerup", "pointercancel"]) stage.addEventListener(type, touch, true);

  const view = {
    // The program's size for the whole screen (web/host.js calls it where
    // it would size the canvas).
    place(c, width, height, ratio) {
      shown = { width, height, ratio };
      apply();
    },
    window(w) {
      region = w;
      apply();
    },
    setWhole(on) {
      whole = on;
      apply();
    },
    get whole() {
      return whole;
    },
    resized: apply,
  };
  button.addEventListener("click", () => view.setWhole(!whole));
  return view;
}
