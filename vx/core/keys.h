#pragma once
// The character and second codes of the keys the kit tells apart by value, as
// the keyboard buffer delivers them (docs/pc.md lists the whole table).
#include <cstdint>

// Characters (keyChar).
inline constexpr uint8_t kCtrlAChar = 1;
inline constexpr uint8_t kBackspaceChar = 8;
inline constexpr uint8_t kCtrlEnterChar = 10; // Ctrl+Enter delivers a line feed
inline constexpr uint8_t kEnterChar = 13;     // a carriage return
inline constexpr uint8_t kCtrlOChar = 15;
inline constexpr uint8_t kCtrlZChar = 26;
inline constexpr uint8_t kEscChar = 27;

// Second codes (keyCode2).
inline constexpr uint8_t kAltOCode2 = 24;
inline constexpr uint8_t kHomeCode2 = 71;     // the first of the navigation block
inline constexpr uint8_t kDelCode2 = 83;      // the last of the navigation block
inline constexpr uint8_t kCharKeyCode2 = 255; // every key that delivers a character

// Ctrl+A to Ctrl+Z (Enter, Backspace and Ctrl+Enter among them).
constexpr bool is_control_letter(uint8_t c) {
    return c >= kCtrlAChar && c <= kCtrlZChar;
}
