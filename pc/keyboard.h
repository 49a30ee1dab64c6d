#pragma once
// The BIOS keyboard buffer: 16 keystrokes of (character, scan code).
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

struct Keystroke {
    uint8_t ch = 0;   // character; 0 for an extended key
    uint8_t scan = 0; // PC scan code (second code of an extended key)
    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// Puts a keystroke in the buffer; false when the buffer is full (key dropped).
bool kbd_push(Keystroke k);
// Is a key waiting? Never blocks (calls the host link first).
bool kbd_hit();
// Reads one character without echo, waiting for one if needed. An extended
// key reads as 0, and the next read gives its scan code.
uint8_t kbd_read();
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
// has no keystroke for. For HostKey::Char, ch is the character in code page
// 437 (letters are given as typed, upper or lower case).
std::optional<Keystroke> translate_key(HostKey key, Modifiers mods, uint8_t ch = 0);

// A key name as scripts write it ("a", "X", "Enter", "Ctrl+Z", "Alt+O",
// "F10", "Ctrl+Enter"); nothing when the name is not known.
std::optional<Keystroke> keystroke_by_name(std::string_view name);

} // namespace pc
