/*
 * Holds one process-wide set of tables linking codes, characters and built-in glyphs. The tables
 * are built for ASCII on first use, and set_font_characters overwrites them in place. The two
 * lookups in detail only read them: one goes from a character back to its codes through a sorted
 * copy of the page, the other from a code to its substitute glyph. Spans handed out point into the
 * shared table, so a later set_font_characters changes what they show.
 */
#include "gfx/font_characters.h"

#include <algorithm>

namespace gfx {
namespace {

constexpr char16_t kNoCharacter = 0xFFFF;

struct Characters {
    std::array<char16_t, 256> page{};
    std::array<detail::CodeOfCharacter, 256> sorted{};
    std::array<int16_t, 256> builtin{}; // built-in glyph of each code, -1 for none
};

void sort_codes(Characters& c) {
    for (int i = 0; i < 256; ++i) {
        c.sorted[i] = {c.page[i], static_cast<uint8_t>(i)};
    }
    // Stable, so codes sharing a character stay in ascending code order, as the loop filled them.
    std::stable_sort(c.sorted.begin(), c.sorted.end(),
                     [](const auto& a, const auto& b) { return a.cp < b.cp; });
}

Characters& characters() {
    static Characters c = [] {
        Characters a;
        for (int i = 0; i < 256; ++i) {
            a.page[i] = i < 128 ? static_cast<char16_t>(i) : kNoCharacter;
            a.builtin[i] = static_cast<int16_t>(i < 128 ? i : -1);
        }
        sort_codes(a);
        return a;
    }();
    return c;
}

} // namespace

void set_font_characters(std::span<const char16_t, 256> page,
                         std::span<const char16_t, 256> builtin) {
    Characters& c = characters();
    std::copy(page.begin(), page.end(), c.page.begin());
    sort_codes(c);
    for (int i = 0; i < 256; ++i) {
        c.builtin[i] = -1;
        // Without this skip, a code with no character would match an unused 0xFFFF entry in
        // builtin.
        if (page[i] == kNoCharacter) {
            continue;
        }
        const auto at = std::find(builtin.begin(), builtin.end(), page[i]);
        if (at != builtin.end()) {
            c.builtin[i] = static_cast<int16_t>(at - builtin.begin());
        }
    }
}

namespace detail {

std::span<const CodeOfCharacter> codes_of_character(uint32_t cp) {
    // Also rejects what the cast below would truncate: 0x10041 would become 0x41 and find the
    // codes of A.
    if (cp >= kNoCharacter) {
        return {};
    }
    const auto& sorted = characters().sorted;
    const auto [first, last] = std::equal_range(
        sorted.begin(), sorted.end(), CodeOfCharacter{static_cast<char16_t>(cp), 0},
        [](const auto& a, const auto& b) { return a.cp < b.cp; });
    return {first, last};
}

std::optional<uint8_t> builtin_glyph_for(uint8_t code) {
    const int16_t g = characters().builtin[code];
    if (g < 0) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(g);
}

} // namespace detail
} // namespace gfx
