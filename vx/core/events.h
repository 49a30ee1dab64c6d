#pragma once
// The kit's one input event, filled by polling the keyboard buffer and the
// mouse; the waits that dialogs build their loops on; the blinking text caret;
// the tick counter, delay and beep. The quit key (Ctrl+Z) ends the program
// from any poll.
#include <cstdint>

#include "vx/core/keys.h"

// Navigation and editing keys, as keyKind holds them.
enum KeyKind : uint16_t {
    KeyNone = 0,
    KeyUp = 1,
    KeyDown = 2,
    KeyRight = 3,
    KeyLeft = 4,
    KeyPgUp = 5,
    KeyPgDn = 6,
    KeyHome = 7,
    KeyEnd = 8,
    KeyIns = 9,
    KeyDel = 10,
    KeyEsc = 11,
    // A key whose character the code page lacks: keyChar 0, keyCode2 255,
    // keyScan its key. Menus choose by the key; a prompt sounds the
    // missing-character tone and types nothing.
    KeyNoChar = 12,
};

struct InputEvent {
    uint8_t keyHit = 0;       // 1 = a key is pending, until a caller clears it
    uint8_t keyChar = 0;      // character; 0 for an extended key and for Esc
    uint8_t keyCode2 = 0;     // second code of an extended key; 255 for a character
    uint16_t keyKind = 0;     // a KeyKind, KeyNone for any other key
    int16_t mouseButtons = 0; // left 4, middle 2, right 1, added up
    int16_t cursorLevel = 0;  // the graphics kit's cursor level, as read
    int16_t mouseY = 0;
    int16_t mouseX = 0;
    uint8_t keyScan = 0; // PC scan code of the key's physical key; 0 when not known
};

// The one event of the kit. Callers consume a key by setting keyHit to 0;
// until then VX_poll reads neither keyboard nor mouse.
extern InputEvent inputEvent;

// The quit key: character 26 (Ctrl+Z), or an extended key with second code 0.
inline constexpr uint8_t quitChar = kCtrlZChar;
inline constexpr uint8_t quitCode2 = 0;

// Caret of the line editor: x of the character cell, y of the text baseline.
extern int16_t caretX;
extern int16_t caretY;
extern uint8_t caretShown; // 1 while the caret is on the screen
extern uint8_t caretStyle; // 1 = vertical bar (insert), 0 = underline (overwrite)
extern uint8_t blinkOn;    // 1 = every poll blinks the caret
extern uint32_t lastBlink; // tick count of the last blink

// Optional hooks run at the start and at the end of every VX_poll; kit start
// sets both to none.
using PollHook = void (*)();
extern PollHook pollHookBefore;
extern PollHook pollHookAfter;

// One poll: unless a key is pending, reads the mouse and, when one is waiting,
// a key (quit key included); blinks the caret. Returns mouseButtons.
int16_t VX_poll();
// Reads the waiting key into inputEvent as the poll does (keyHit 1, keyChar,
// keyCode2, keyKind, keyScan), and ends the program on the quit key. Waits
// for a key when none is waiting.
void VX_read_key();
// Polls until a key is pending or the buttons are down (state 0: any button;
// otherwise exactly state), then removes the caret.
void VX_wait_event(int16_t state);
// Reads the mouse until the buttons differ from state; returns the new state.
// Neither blinks the caret nor looks at the keyboard.
int16_t VX_wait_release(int16_t state);

// BIOS tick count (about 18.2 a second).
uint32_t VX_ticks();
// Waits ms milliseconds; 0 or less waits 1.
void VX_delay(int16_t ms);
// Speaker on at frequency Hz for ms milliseconds, then off.
void VX_beep(int16_t frequency, int16_t ms);
// The short low tone of a character the code page lacks. It never holds
// the program: it ends on its own, and one asked for while the last still
// sounds (or in the gap after it) adds nothing.
void VX_missing_character_tone();

// The letter a menu matches a key by, upper case: an ASCII letter as typed;
// for a character above ASCII or a key without one (KeyNoChar), the US
// layout's letter on the key, so shortcuts keep working under any layout;
// else the character itself (digits, punctuation), 0 for none.
uint8_t VX_key_letter(const InputEvent& key);

// Removes the caret if it is shown.
void VX_caret_off();
// Draws the caret at (caretX, caretY) by exclusive or in caretColour: a bar
// of lineHeight upward (style 1) or an underline of charWidth.
void VX_draw_caret();
