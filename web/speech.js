// The words the program says for screen readers (the kit's one-way speech
// channel through the web backend), put in a visually hidden polite live
// region, one paragraph an utterance, each taken out again once a screen
// reader has had it, so that a reading cursor does not meet old words.
"use strict";

function zkMakeSpeech(region) {
  // Enough for a screen reader that is behind; older ones are dropped.
  const kKept = 12;
  const kHeardMs = 4000;
  const speech = {
    said: [], // every utterance of the run, in order
    say(text) {
      speech.said.push(text);
      const line = document.createElement("p");
      line.textContent = text;
      region.appendChild(line);
      setTimeout(() => line.remove(), kHeardMs);
      while (region.childElementCount > kKept) region.firstElementChild.remove();
    },
    clear() {
      speech.said = [];
      region.textContent = "";
    },
  };
  return speech;
}
