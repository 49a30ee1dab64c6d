#pragma once
// Host text (UTF-8) to the program's code page, shared by the script device
// and the window backend's text input.
#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/codepage.h"

namespace host {

// The byte of the program's code page for a Unicode code point; nothing when
// the page has no such printable character (control characters are refused).
std::optional<uint8_t> page_byte_from_unicode(char32_t cp);

// Decodes the UTF-8 sequence at the start of text: the code point and its
// length in bytes, or nothing for a malformed or truncated sequence.
using Decoded = pc::Utf8Char;
std::optional<Decoded> decode_utf8(std::string_view text);

} // namespace host
