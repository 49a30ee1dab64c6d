#pragma once
// The calls between the web backend and the page's script (web/host.js):
// the page queues its input events, the backend takes them, shows frames,
// plays tones and waits for the next event.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host::web {

// The most characters (code points) one text event carries.
inline constexpr int kMaxPageText = 256;

struct PageEvent {
    enum class Kind { None, Key, Pointer, Resize, Text };
    Kind kind = Kind::None;
    // Key: the DOM KeyboardEvent's code and key, and its modifiers.
    std::string code;
    std::string key;
    bool ctrl = false, alt = false, shift = false, numLock = false, repeat = false;
    bool altGraph = false, capsLock = false;
    // Text: characters that came without a key press (a phone's keyboard,
    // an input method, a paste), UTF-8; the page cuts them to kMaxPageText.
    std::string text;
    // Pointer: position in frame pixels and the kit's button bits.
    // Resize: the room the page has for the picture, in CSS pixels.
    int x = 0, y = 0;
    int16_t buttons = 0;
};

// Takes the oldest queued event, or one of Kind::None when the queue is
// empty. Keys stay queued when keysAllowed is false.
PageEvent next_event(bool keysAllowed);
// True when an event is queued (keys counted only when keysAllowed).
bool event_waiting(bool keysAllowed);

// Shows the rectangle (x, y, w, h) of a frame of width x height pixels, bytes
// R, G, B, A in memory order; the rest of the canvas stays as it was (all of
// it is drawn when the frame's size changed). The frame is drawn in the page
// at cssWidth x cssHeight.
struct FrameRect {
    int x, y, w, h;
};
void show_frame(std::span<const uint32_t> rgba, int width, int height, FrameRect changed,
                int cssWidth, int cssHeight);

// Gives the browser the thread for up to ms milliseconds; an event queued
// meanwhile ends the wait early; a wait longer than INT32_MAX ms (the idle
// wait's endless one) only ends so. idle tells the page the program has
// nothing left to do (tests wait for that before looking at the screen).
void wait_for_event(uint32_t ms, bool idle);

// The speaker at hz (0 = silent).
void play_tone(uint32_t hz);
// A tone of the page's own for ms, over whatever the speaker plays.
void play_beep(uint32_t hz, uint32_t ms);
// Words for the page's screen reader region; the document's name for its title.
void say(std::string_view utf8);
void name_document(std::string_view utf8);
// The kit's topmost window, for the page's narrow-screen view.
void top_window(int left, int top, int right, int bottom);

// Milliseconds since the page started, monotonic, fractional.
double page_now_ms();

} // namespace host::web
