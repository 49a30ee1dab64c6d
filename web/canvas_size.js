// The screen in whole device pixels: the room the program is given is the
// stage's size in device pixels, so its whole-number scale is one of device
// pixels (at 125 % or on a phone's 1.83 no frame pixel is drawn 1 and its
// neighbour 2 pixels wide); the canvas is then sized back in CSS pixels and
// put on the device pixel grid.
"use strict";

// The stage's size in device pixels: as the browser lays it out where it
// tells (ResizeObserver's device-pixel-content-box), else from CSS pixels.
// A size the browser gives that does not fit the CSS size at the ratio (as
// Chromium's when its ratio is emulated) is not taken. picture: the frame's
// size as shown (4:3).
//
// Where one device pixel a frame pixel is all that fits and would leave more
// than a quarter of the room empty both ways (a small window at 125 %, a
// phone at 3 device pixels a CSS pixel), the room goes in CSS pixels and the
// picture fills it, unevenly, rather than shrinking to a fraction of it.
function zkDeviceRoom(stage, observed, picture) {
  let ratio = window.devicePixelRatio || 1;
  let width = stage.clientWidth * ratio;
  let height = stage.clientHeight * ratio;
  const near = (a, b) => Math.abs(a - b) <= ratio + 1;
  if (observed && near(observed.inlineSize, width) && near(observed.blockSize, height)) {
    width = observed.inlineSize;
    height = observed.blockSize;
  }
  const n = Math.min(Math.floor(width / picture.width), Math.floor(height / picture.height));
  if (n === 1 && picture.width < 0.75 * width && picture.height < 0.75 * height) {
    width = stage.clientWidth;
    height = stage.clientHeight;
    ratio = 1;
  }
  return { width: Math.floor(width), height: Math.floor(height), ratio };
}

// Sizes the canvas to width x height device pixels (at ratio device pixels
// a CSS pixel) and puts its corner on a device pixel.
function zkSizeCanvas(canvas, width, height, ratio) {
  const w = width / ratio + "px";
  const h = height / ratio + "px";
  if (canvas.style.width !== w || canvas.style.height !== h) {
    canvas.style.width = w;
    canvas.style.height = h;
  }
  zkAlignCanvas(canvas, ratio);
}

// Moves the canvas by less than a device pixel so that its corner lies on
// one (a canvas that straddles device pixels may be drawn resampled); called
// again whenever the page around it may have moved it. Layout keeps places
// in fractions of a pixel (1/64, 1/60) that need not meet a device pixel,
// and engines snap to one by rounding or by cutting off: a quarter pixel
// past one comes to the same pixel either way.
function zkAlignCanvas(canvas, ratio = window.devicePixelRatio || 1) {
  if (canvas.hidden) return;
  const r = canvas.getBoundingClientRect();
  const shift = (at, now) => {
    const base = (at - (parseFloat(now) || 0)) * ratio;
    const want = base - Math.floor(base) <= 0.25 ? Math.floor(base) + 0.25 : Math.ceil(base) + 0.25;
    return (want - base) / ratio + "px";
  };
  const left = shift(r.left, canvas.style.left);
  const top = shift(r.top, canvas.style.top);
  if (canvas.style.left !== left) canvas.style.left = left;
  if (canvas.style.top !== top) canvas.style.top = top;
}

// Calls changed(deviceSize or null) whenever the stage's size in device
// pixels changes (a zoom changes it without changing its CSS size).
function zkWatchDeviceRoom(stage, changed) {
  if (typeof ResizeObserver !== "function") return;
  const observer = new ResizeObserver((entries) => {
    const e = entries[entries.length - 1];
    changed(e.devicePixelContentBoxSize ? e.devicePixelContentBoxSize[0] : null);
  });
  try {
    observer.observe(stage, { box: "device-pixel-content-box" });
  } catch {
    observer.observe(stage);
  }
}
