/*
 * Wraps the code page layer's lookup and decoder, turning away code points below 0x20 and 0x7F
 * before the lookup.
 */
#include "host/text.h"

#include <span>

namespace host {

std::optional<uint8_t> page_byte_from_unicode(char32_t cp) {
    if (cp < 0x20 || cp == 0x7F)
        return std::nullopt;
    return pc::unicode_to_page(cp);
}

std::optional<Decoded> decode_utf8(std::string_view text) {
    return pc::first_utf8_char(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace host
