#include "vx/core/events.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "gfx/gfx.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "vx/core/colours.h"
#include "vx/core/kit.h"

InputEvent inputEvent;
// Caret position. The caret is erased by drawing it again at the same place, so call VX_caret_off
// before changing this or the style, or the old line stays on the screen.
int16_t caretX = 0;
int16_t caretY = 0;
// Tells whether the caret's pixels are on the screen now, whereas blinkOn tells whether it should
// blink. It must change with each VX_draw_caret, which doesn't update it itself.
uint8_t caretShown = 0;
uint8_t caretStyle = 0;
uint8_t blinkOn = 0;
uint32_t lastBlink = 0;
PollHook pollHookBefore = nullptr;
PollHook pollHookAfter = nullptr;

namespace {

// KeyKind of the extended keys Home to Del by second code.
constexpr std::array<uint16_t, kDelCode2 - kHomeCode2 + 1> kExtendedKinds = {
    KeyHome,  // 71
    KeyUp,    // 72
    KeyPgUp,  // 73
    KeyNone,  // 74
    KeyLeft,  // 75
    KeyNone,  // 76
    KeyRight, // 77
    KeyNone,  // 78
    KeyEnd,   // 79
    KeyDown,  // 80
    KeyPgDn,  // 81
    KeyIns,   // 82
    KeyDel,   // 83
};

// The range test guards the table index: 72 gives entry 1, KeyUp, while a code below 71 or above
// 83 has no kind.
uint16_t kind_of_extended(uint8_t code) {
    if (code >= kHomeCode2 && code <= kDelCode2) {
        return kExtendedKinds[code - kHomeCode2];
    }
    return KeyNone;
}

// Characters 1 to 127 are compared with quitChar alone. For 0 and for 128 and up, negative as
// signed bytes, the second code decides.
bool is_quit_key(const InputEvent& e) {
    const auto ch = static_cast<int8_t>(e.keyChar);
    if (ch > 0) {
        return e.keyChar == quitChar;
    }
    return static_cast<int8_t>(e.keyCode2) == static_cast<int8_t>(quitCode2);
}

// Every sixth tick. The counter starts again from 0 at midnight: a last
// blink that lies ahead of it is due at once, or the caret would stand still
// for a day.
constexpr uint32_t kTicksPerBlink = 6;
// The difference is taken unsigned and then read as signed: from 100 to 106 gives 6 and is due,
// while a clock that fell back gives a negative value.
bool blink_due() {
    const auto sinceBlink = static_cast<int32_t>(VX_ticks() - lastBlink);
    return sinceBlink >= static_cast<int32_t>(kTicksPerBlink) || sinceBlink < 0;
}

[[noreturn]] void quit() {
    VX_close();
    std::fflush(stdout);
    std::exit(0);
}

} // namespace

void VX_read_key() {
    const pc::Keystroke k = pc::kbd_read_key();
    inputEvent.keyKind = KeyNone;
    inputEvent.keyHit = 1;
    inputEvent.keyCode2 = kCharKeyCode2;
    inputEvent.keyChar = k.ch;
    inputEvent.keyScan = k.scan;
    // The order of these tests matters. A keystroke without a character must not be taken for an
    // extended key, and neither must Esc, whose character is set to 0 in its own branch.
    if (k.keyOnly) {
        inputEvent.keyKind = KeyNoChar;
    } else if (inputEvent.keyChar == kEscChar) {
        inputEvent.keyChar = 0;
        inputEvent.keyKind = KeyEsc;
    } else if (inputEvent.keyChar == 0) {
        inputEvent.keyCode2 = k.scan;
        inputEvent.keyKind = kind_of_extended(inputEvent.keyCode2);
    }
    // Comes last because the test needs the final character and second code.
    if (is_quit_key(inputEvent)) {
        quit();
    }
}

int16_t VX_poll() {
    if (pollHookBefore != nullptr) {
        pollHookBefore();
    }
    // While a key is pending the mouse fields keep their last values, and so does the returned
    // button state. The hooks and the caret still run.
    if (inputEvent.keyHit == 0) {
        inputEvent.mouseButtons = 0;
        ReadMouse(&inputEvent.mouseX, &inputEvent.mouseY, &inputEvent.cursorLevel,
                  &inputEvent.mouseButtons);
        inputEvent.keyKind = KeyNone;
        // The quit test looks only at a key read by this poll: the fields of
        // a consumed key (or the zeroed ones before the first key) never end
        // the program.
        if (pc::kbd_hit()) {
            VX_read_key();
        } else {
            inputEvent.keyHit = 0;
        }
    }
    if (blinkOn != 0 && blink_due()) {
        // The pen is put back after the caret, so a poll between two drawing calls doesn't move
        // the caller's pen.
        const int16_t x = PenX();
        const int16_t y = PenY();
        lastBlink = VX_ticks();
        caretShown = caretShown != 0 ? 0 : 1;
        VX_draw_caret();
        MoveTo(x, y);
    }
    if (blinkOn != 0) {
        // The backend may sleep until the next blink instead of waking to look.
        pc::wake_at_tick(lastBlink + kTicksPerBlink);
    }
    if (pollHookAfter != nullptr) {
        pollHookAfter();
    }
    return inputEvent.mouseButtons;
}

// State 0 waits for any button, another value for exactly that combination: 1 goes on waiting
// while the buttons read 3. A key ends the wait too and stays pending for the caller.
void VX_wait_event(int16_t state) {
    for (;;) {
        VX_poll();
        if (inputEvent.keyHit != 0) {
            break;
        }
        if (state == 0 ? inputEvent.mouseButtons != 0 : inputEvent.mouseButtons == state) {
            break;
        }
    }
    VX_caret_off();
}

// Ends on any change of the buttons, so with state 1 pressing a second button ends it as well.
// Keys, hooks and the blink are not served meanwhile.
int16_t VX_wait_release(int16_t state) {
    do {
        ReadMouse(&inputEvent.mouseX, &inputEvent.mouseY, &inputEvent.cursorLevel,
                  &inputEvent.mouseButtons);
    } while (inputEvent.mouseButtons == state);
    return inputEvent.mouseButtons;
}

uint32_t VX_ticks() {
    return pc::bios_ticks();
}

void VX_delay(int16_t ms) {
    pc::delay_ms(ms > 0 ? static_cast<uint32_t>(ms) : 1u);
}

// Returns only after the tone has ended; a frequency of 0 or less is passed on as 0.
void VX_beep(int16_t frequency, int16_t ms) {
    pc::sound(frequency > 0 ? static_cast<uint32_t>(frequency) : 0u);
    VX_delay(ms);
    pc::nosound();
}

// Played without a delay, so the keys typed after it reach the program at
// once; a run of them sounds once.
void VX_missing_character_tone() {
    pc::short_tone(pc::kMissingCharacterToneHz, pc::kMissingCharacterToneMs);
}

// Clearing bit 20h makes a capital: 'a' (61h) becomes 'A' (41h). A key that gave no character or
// one from 80h up is judged by its place on a US keyboard, so letter shortcuts work on other
// layouts; digits and signs come back unchanged.
uint8_t VX_key_letter(const InputEvent& key) {
    const uint8_t c = key.keyChar;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return static_cast<uint8_t>(c & ~0x20);
    const char us = pc::us_letter_of(key.keyScan);
    if (us != 0 && (c >= 0x80 || key.keyKind == KeyNoChar))
        return static_cast<uint8_t>(us);
    return c;
}

// May be called repeatedly: a hidden caret isn't drawn, which would make it appear.
void VX_caret_off() {
    if (caretShown != 0) {
        VX_draw_caret();
    }
    caretShown = 0;
}

void VX_draw_caret() {
    std::array<uint8_t, kPortStateSize> state{};
    GetPortState(state.data());
    const int16_t x = PenX();
    const int16_t y = PenY();
    SetPenColor(colours.caretColour);
    SetRasterOp(2);
    HideCursor();
    // Style 1 is an upright line one pixel left of caretX, rising lineHeight from caretY; any
    // other style is a line of charWidth along caretY.
    if (caretStyle == 1) {
        MoveTo(static_cast<int16_t>(caretX - 1), caretY);
        LineRel(0, static_cast<int16_t>(-lineHeight));
    } else {
        MoveTo(caretX, caretY);
        LineRel(charWidth, 0);
    }
    ShowCursor();
    MoveTo(x, y);
    SetRasterOp(0);
    SetPortState(state.data());
}
