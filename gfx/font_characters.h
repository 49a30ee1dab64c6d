#pragma once
// Which unicode character each one-byte code stands for, so that a font with
// a unicode table is laid out in the program's code page, and which built-in
// glyph stands in for a character a font lacks. The kit names both at start,
// since the graphics kit and the code pages stand side by side; until then
// only ASCII is known and the built-in font is taken as ASCII too.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace gfx {

// page: the character of each code; builtin: the character of each glyph of
// the built-in fonts (0xFFFF, or any duplicate after the first, for none).
void set_font_characters(std::span<const char16_t, 256> page,
                         std::span<const char16_t, 256> builtin);

namespace detail {

struct CodeOfCharacter {
    char16_t cp;
    uint8_t code;
};
// The codes whose character is cp (none for 0xFFFF and above).
std::span<const CodeOfCharacter> codes_of_character(uint32_t cp);

// The built-in glyph that shows the page's character at code, if any.
std::optional<uint8_t> builtin_glyph_for(uint8_t code);

} // namespace detail
} // namespace gfx
