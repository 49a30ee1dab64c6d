#pragma once
// The BIOS keyboard buffer: 16 keystrokes of (character, scan code).
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// Four bytes, so that a key is stored and read back whole (a three-byte copy
// goes in pieces that the processor cannot forward from store to load).
struct alignas(4) Keystroke {
    uint8_t ch = 0;   // character; 0 for an extended key
    uint8_t scan = 0; // PC scan code of the key (the second code of an extended key)
    // The key alone, ch 0: the layout's character on it is not in the code
    // page. Menus still choose by the key; a prompt types nothing.
    bool keyOnly = false;
    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// A press of the key of this scan code whose character cannot be typed.
constexpr Keystroke key_only(uint8_t scan) {
    return Keystroke{0, scan, true};
}

// The tone of a character the code page lacks: a short low one.
inline constexpr uint32_t kMissingCharacterToneHz = 220;
inline constexpr uint32_t kMissingCharacterToneMs = 60;

// Puts a keystroke in the buffer; false when the buffer is full (key dropped).
bool kbd_push(Keystroke k);
// Is a key waiting? Never blocks (calls the host link first).
bool kbd_hit();
// Reads one character without echo, waiting for one if needed. An extended
// key (and a key-only keystroke) reads as 0, and the next read gives its
// scan code.
uint8_t kbd_read();
// Reads one whole keystroke, waiting for one if needed; after a kbd_read of
// an extended key's 0, the rest of that key.
Keystroke kbd_read_key();
// Number of keystrokes waiting; empties nothing. (The pending scan code of a
// half-read extended key does not count.)
int kbd_count();
void kbd_clear();

// Host keys, normalised once at the edge: the backends and the script
// device name keys this way.
enum class HostKey {
    Char, // a printable character given separately
    Enter,
    Esc,
    Tab,
    Backspace,
    Space,
    Up,
    Down,
    Left,
    Right,
    PgUp,
    PgDn,
    Home,
    End,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
};

struct Modifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// The keystroke a PC keyboard delivers for a host key; nothing for keys it
// has no keystroke for. For HostKey::Char, ch is the character in the code
// page (letters are given as typed, upper or lower case) and scan the scan
// code of the physical key that typed it; scan 0 takes the US key of ch.
// Alt+letter always names the letter by its US key's scan code.
std::optional<Keystroke> translate_key(HostKey key, Modifiers mods, uint8_t ch = 0,
                                       uint8_t scan = 0);

// The scan code of the US key that types an ASCII character, shifted or
// not; 0 for any other.
uint8_t us_scan_of(uint8_t ch);
// The letter the US layout has on the key of a scan code, upper case; 0 for
// a key that is not a letter key.
char us_letter_of(uint8_t scan);

// A key name as scripts write it ("a", "X", "Enter", "Ctrl+Z", "Alt+O",
// "F10", "Ctrl+Enter"); nothing when the name is not known.
std::optional<Keystroke> keystroke_by_name(std::string_view name);

} // namespace pc
