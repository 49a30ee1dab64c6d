#pragma once
// Code page 437, the one-byte character set used everywhere inside, and how it
// meets UTF-8 outside: templates are read from either, printer jobs leave as
// UTF-8. ZONKLE_CHARSET=437 keeps both directions byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pc {

// The unicode code point code page 437 shows for a byte (0x01..0x1F and 0x7F
// are their picture characters, 0 is U+0000).
char32_t cp437_unicode(uint8_t byte);
// The same for all 256 bytes at once.
std::span<const char16_t, 256> cp437_characters();

// The byte that stands for a code point in text: ASCII (0..127) is itself,
// anything else one of the upper 128 characters, or none. The picture
// characters of the control bytes are not looked up, so no text ever turns
// into a control byte.
std::optional<uint8_t> unicode_to_cp437(char32_t cp);

// Bytes 0x80..0xFF become their UTF-8 form; all others pass unchanged.
std::string cp437_to_utf8(std::string_view bytes);

// One UTF-8 character at the start of bytes: its code point and length in
// bytes, or nothing when bytes is empty or starts with a malformed or cut
// sequence (the same rules as is_utf8_text).
struct Utf8Char {
    char32_t cp;
    std::size_t length;
};
std::optional<Utf8Char> first_utf8_char(std::span<const uint8_t> bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates,
// code points past U+10FFFF or cut sequences) and hold at least one
// character above ASCII.
bool is_utf8_text(std::span<const uint8_t> bytes);

// Decodes UTF-8 bytes (which must pass is_utf8_text) into code page 437, one
// byte a character, "?" for characters 437 lacks; a leading BOM is dropped.
std::string utf8_to_cp437(std::span<const uint8_t> bytes);

enum class Charset {
    Utf8,  // templates may be UTF-8, printer jobs leave as UTF-8
    Cp437, // everything byte for byte
};

// ZONKLE_CHARSET: "437" = Cp437; unset or empty = Utf8; any other value warns
// once on stderr and counts as unset.
Charset charset_setting();

// A template file's bytes as code page 437 text: decoded when the setting
// allows it and is_utf8_text holds, else the bytes as they are.
std::string template_text(std::span<const uint8_t> bytes, Charset charset);

// A printer job as it leaves the program under the setting.
std::string printer_text(std::string_view job, Charset charset);

} // namespace pc
