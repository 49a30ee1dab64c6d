#pragma once
// Host keyboard to PC keystrokes, with no window in it: a backend turns its
// own key events into KeyEvent, feeds them with the text the host composed
// to a KeyTranslator, and pushes the keystrokes that come out.
//
// Physical keys are USB HID usage ids of the keyboard page (0x04 'A' to
// 0xE7). SDL_Scancode uses the same numbers, and a DOM KeyboardEvent.code
// names the same keys (usage_from_dom_code maps one to the other), so every
// backend shares the one table below.
//
// A backend's part:
//  - SDL: code = keysym.scancode; symbol = keysym.sym unless it has
//    SDLK_SCANCODE_MASK (then 0); the modifiers from keysym.mod; each
//    SDL_TEXTINPUT's UTF-8 to text(), end_key() at any other event.
//  - DOM: code = usage_from_dom_code(event.code); symbol = event.key lower
//    cased when it is one character (else 0); the modifiers from ctrlKey,
//    shiftKey, getModifierState("Alt"/"AltGraph"/"NumLock") with the Alt's
//    side from event.code (AltLeft / AltRight); the characters the page
//    composes (event.key of one character, or compositionend's data) to
//    text() after key_down() of the same key, end_key() at its keyup.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace host {

// USB HID usages of the keys the translation names.
namespace usage {
constexpr uint16_t kA = 0x04, kZ = 0x1D;
constexpr uint16_t k1 = 0x1E, k0 = 0x27;
constexpr uint16_t kEnter = 0x28, kEscape = 0x29, kBackspace = 0x2A, kTab = 0x2B, kSpace = 0x2C;
constexpr uint16_t kF1 = 0x3A, kF10 = 0x43, kF11 = 0x44, kF12 = 0x45;
constexpr uint16_t kInsert = 0x49, kHome = 0x4A, kPageUp = 0x4B, kDelete = 0x4C, kEnd = 0x4D,
                   kPageDown = 0x4E, kRight = 0x4F, kLeft = 0x50, kDown = 0x51, kUp = 0x52;
constexpr uint16_t kKpEnter = 0x58, kKp1 = 0x59, kKp9 = 0x61, kKp0 = 0x62, kKpPeriod = 0x63;
} // namespace usage

struct KeyMods {
    bool ctrl = false;
    bool shift = false;
    bool leftAlt = false;
    bool rightAlt = false; // AltGr on many layouts: left to the layout's text
    bool numLock = false;
    bool capsLock = false;
};

struct KeyEvent {
    uint16_t code = 0;   // physical key (HID usage)
    char32_t symbol = 0; // what the key types in the active layout without
                         // Shift or AltGr, lower case; 0 for a key without one
    KeyMods mods;
    bool repeat = false; // held down and repeated by the host
};

constexpr uint32_t kMissingCharacterToneHz = pc::kMissingCharacterToneHz;
constexpr uint32_t kMissingCharacterToneMs = pc::kMissingCharacterToneMs;

enum class KeyAction {
    None,             // nothing for the program (the key may still eat its text)
    Keystroke,        // push stroke into the keyboard buffer
    ToggleFullScreen, // Alt+Enter: the window's business, never the program's
    Screenshot,       // F12: the window's business, never the program's
    RepeatSpeech,     // Shift+F12: the last line spoken again, the window's too
};

struct KeyResult {
    KeyAction action = KeyAction::None;
    pc::Keystroke stroke{};
    bool eatsText = false; // the text the host sends for this key is not typed
};

// The key alone: named keys (Enter, Esc, Tab, Backspace, the cursor and
// editing keys, F1 to F10, the keypad's cursor keys while Num Lock is off),
// and a letter or Space with Ctrl or the left Alt but not both. The letter
// is the layout's when it is a Latin one (Ctrl+Z is Ctrl and the key that
// types z); on a letter key whose layout character is not ASCII (Cyrillic,
// Greek, Hebrew ...) it is the US layout's letter on that key.
KeyResult translate_key_down(const KeyEvent& e);

// The PC scan code of a physical key; 0 for a key a PC keyboard lacks.
uint8_t scan_of_usage(uint16_t code);
// The physical key on which the US layout types an ASCII character, shifted
// or not; nothing for a character no US key types.
std::optional<uint16_t> usage_of_us_char(char c);

// One character of host text and its keystroke. A character the code page
// lacks has, when it came from a known key, the key-only keystroke of that
// key (the program then decides: a menu chooses by the key, a prompt sounds
// the missing-character tone); without a key, no keystroke, and the backend
// sounds the tone itself.
struct TextKey {
    char32_t cp = 0;
    std::optional<pc::Keystroke> stroke;
};
// The characters of host text (UTF-8) that came without a key press, in
// order; stops at malformed UTF-8.
std::vector<TextKey> translate_text(std::string_view utf8);

// Pairs key events with the text the host sends right after them. A key
// taken whole (a Ctrl letter, a named key) does not type its text as well.
// A key's own text (one character) keeps that key's scan code, as a PC
// keyboard gives it; nothing typed is ever turned into other letters. Text
// that comes without a key of its own (an input method's commit, a compose
// sequence, a paste) types its characters in order.
class KeyTranslator {
  public:
    KeyResult key_down(const KeyEvent& e);
    std::vector<TextKey> text(std::string_view utf8);
    // The last key's text, if any, has come: text from now on comes without
    // a key. A backend calls it at any other event (SDL), or at the key's
    // release (DOM); without it the next text() is still the key's.
    void end_key();

  private:
    bool eatText_ = false;
    std::optional<KeyEvent> last_; // the key whose text comes next
};

// The HID usage of a DOM KeyboardEvent.code ("KeyA", "Digit1", "Enter",
// "Numpad7", "F12" ...); nothing for a code the table does not hold.
std::optional<uint16_t> usage_from_dom_code(std::string_view code);

} // namespace host
