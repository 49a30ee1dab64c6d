/*
 * Converts text between the one-byte code pages and UTF-8. Two kinds of table are built at compile
 * time: one indexed by byte for the way out, and one of the upper half sorted by code point,
 * searched for the way in. UTF-8 input is measured by sequence_length before decode turns it into
 * a code point, so the checking and the bit work stay apart. Overloads without a page argument
 * take the program's page from code_page().
 */
#include "pc/codepage.h"

#include <algorithm>
#include <array>

#include "pc/codepage_tables.h"

namespace pc {
namespace {

using Table = std::array<char16_t, 256>;

// Only the upper 128 characters differ between pages; the lower half is copied from 437. Entry 5
// of upper, for example, lands at byte 133.
constexpr Table whole(const std::array<char16_t, 128>& upper) {
    Table t{};
    for (std::size_t i = 0; i < 128; ++i) {
        t[i] = detail::kCp437[i];
        t[128 + i] = upper[i];
    }
    return t;
}

constexpr Table k737 = whole(detail::kUpper737);
constexpr Table k850 = whole(detail::kUpper850);
constexpr Table k852 = whole(detail::kUpper852);
constexpr Table k866 = whole(detail::kUpper866);

// A page's bytes of the upper half, sorted by code point, for lookup.
struct Upper {
    char16_t cp;
    uint8_t byte;
};
using ByCodePoint = std::array<Upper, 128>;

// The order by code point is what lets unicode_to_page use a binary search.
constexpr ByCodePoint sorted_upper(const Table& table) {
    ByCodePoint a{};
    for (int i = 0; i < 128; ++i) {
        // The index runs to 127, so the largest byte stored is 255 and the cast loses nothing.
        a[i] = {table[128 + i], static_cast<uint8_t>(128 + i)};
    }
    for (std::size_t i = 1; i < a.size(); ++i) {
        // Insertion sort: entry j sinks until its left neighbour is no larger. Equal code points
        // keep their byte order, so a search would find the lowest byte.
        for (std::size_t j = i; j > 0 && a[j - 1].cp > a[j].cp; --j) {
            const Upper t = a[j];
            a[j] = a[j - 1];
            a[j - 1] = t;
        }
    }
    return a;
}

constexpr ByCodePoint kBy437 = sorted_upper(detail::kCp437);
constexpr ByCodePoint kBy737 = sorted_upper(k737);
constexpr ByCodePoint kBy850 = sorted_upper(k850);
constexpr ByCodePoint kBy852 = sorted_upper(k852);
constexpr ByCodePoint kBy866 = sorted_upper(k866);

// A value outside the enumerators also ends at the 437 table, as it does in page_characters.
const ByCodePoint& by_code_point(CodePage page) {
    switch (page) {
    case CodePage::Cp737:
        return kBy737;
    case CodePage::Cp850:
        return kBy850;
    case CodePage::Cp852:
        return kBy852;
    case CodePage::Cp866:
        return kBy866;
    case CodePage::Cp437:
        break;
    }
    return kBy437;
}

// The lead byte carries the top bits and each later byte six more: U+00E9 gives 0xC0 | 3 = 0xC3,
// then 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence at the start of bytes, or 0 when
// it is malformed (the table of well-formed byte sequences of Unicode 3.9).
std::size_t sequence_length(std::span<const uint8_t> bytes) {
    // The caller must pass at least one byte; this read has no check of its own.
    const uint8_t lead = bytes[0];
    if (lead < 0x80) {
        return 1;
    }
    std::size_t len = 0;
    uint8_t lo = 0x80; // allowed range of the second byte
    uint8_t hi = 0xBF;
    // Leads 0xC0 and 0xC1 are left out because they could only spell code points below 0x80 in
    // overlong form. A continuation byte (0x80 to 0xBF) can't lead either and ends in the 0 below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        lo = lead == 0xE0 ? 0xA0 : 0x80; // overlong
        hi = lead == 0xED ? 0x9F : 0xBF; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        lo = lead == 0xF0 ? 0x90 : 0x80; // overlong
        hi = lead == 0xF4 ? 0x8F : 0xBF; // past U+10FFFF
    } else {
        return 0;
    }
    // The size is compared first, so a cut sequence is refused before its missing bytes are read.
    if (bytes.size() < len || bytes[1] < lo || bytes[1] > hi) {
        return 0;
    }
    // The second byte has passed the narrower lo to hi test, so the loop starts at the third.
    for (std::size_t i = 2; i < len; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return len;
}

// Takes exactly one sequence that sequence_length has accepted, and checks nothing itself.
char32_t decode(std::span<const uint8_t> seq) {
    if (seq.size() == 1) {
        return seq[0];
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. For
    // C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives U+00E9.
    char32_t cp = seq[0] & (0x7F >> seq.size());
    for (std::size_t i = 1; i < seq.size(); ++i) {
        cp = cp << 6 | (seq[i] & 0x3Fu);
    }
    return cp;
}

} // namespace

// The span refers to constant tables, so it stays valid for the whole run.
std::span<const char16_t, 256> page_characters(CodePage page) {
    switch (page) {
    case CodePage::Cp737:
        return k737;
    case CodePage::Cp850:
        return k850;
    case CodePage::Cp852:
        return k852;
    case CodePage::Cp866:
        return k866;
    case CodePage::Cp437:
        break;
    }
    return detail::kCp437;
}

char32_t page_unicode(uint8_t byte) {
    return page_characters(code_page())[byte];
}

std::optional<uint8_t> unicode_to_page(char32_t cp, CodePage page) {
    if (cp < 0x80) {
        return static_cast<uint8_t>(cp);
    }
    const ByCodePoint& upper = by_code_point(page);
    // The comparison is made in 32 bits, so a code point past U+FFFF runs to the end of the table
    // and finds nothing instead of matching a truncated value.
    const auto* at = std::lower_bound(upper.begin(), upper.end(), cp,
                                      [](const Upper& u, char32_t c) { return u.cp < c; });
    // lower_bound stops at the first entry not below cp, which may be a different, larger
    // character; hence the equality test.
    if (at != upper.end() && at->cp == cp) {
        return at->byte;
    }
    return std::nullopt;
}

std::optional<uint8_t> unicode_to_page(char32_t cp) {
    return unicode_to_page(cp, code_page());
}

std::optional<uint8_t> printable_to_page(char32_t cp) {
    // unicode_to_page passes everything below 0x80 through, so control characters have to be
    // stopped here.
    if (cp < 0x20 || cp == 0x7F)
        return std::nullopt;
    return unicode_to_page(cp);
}

std::optional<Utf8Char> first_utf8_char(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    const std::size_t len = sequence_length(bytes);
    if (len == 0) {
        return std::nullopt;
    }
    return Utf8Char{decode(bytes.first(len)), len};
}

std::string page_to_utf8(std::string_view bytes, CodePage page) {
    const auto table = page_characters(page);
    std::string out;
    // This is only a starting size: a byte above 0x7F grows to two or three bytes.
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            append_utf8(out, table[b]);
        }
    }
    return out;
}

bool is_utf8_text(std::span<const uint8_t> bytes) {
    // Stays false for empty or pure ASCII input, which template_text then passes on unchanged.
    bool above_ascii = false;
    while (!bytes.empty()) {
        const std::size_t len = sequence_length(bytes);
        if (len == 0) {
            return false;
        }
        above_ascii = above_ascii || len > 1;
        bytes = bytes.subspan(len);
    }
    return above_ascii;
}

std::string utf8_to_page(std::span<const uint8_t> bytes, CodePage page) {
    // EF BB BF is the sequence for U+FEFF; left in place, it would be looked up in the page like
    // any other character.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes = bytes.subspan(3);
    }
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t len = sequence_length(bytes);
        if (len == 0) {
            out.push_back('?'); // unchecked input: one "?" a malformed byte
            bytes = bytes.subspan(1);
            continue;
        }
        const auto byte = unicode_to_page(decode(bytes.first(len)), page);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
        bytes = bytes.subspan(len);
    }
    return out;
}

std::string template_text(std::span<const uint8_t> bytes, Charset charset) {
    return template_text(bytes, charset, code_page());
}

std::string template_text(std::span<const uint8_t> bytes, Charset charset, CodePage page) {
    // One malformed byte anywhere makes the whole text count as page bytes, so a text is never
    // decoded in part. A leading BOM is itself above ASCII, so an otherwise plain ASCII file that
    // has one is decoded and loses it.
    if (charset == Charset::Utf8 && is_utf8_text(bytes)) {
        return utf8_to_page(bytes, page);
    }
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string outside_text(std::string_view text, Charset charset) {
    return template_text(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                         charset);
}

std::string printer_text(std::string_view job, Charset charset) {
    if (charset == Charset::Raw) {
        return std::string(job);
    }
    // Bytes below 0x80 pass unchanged, control codes in the job included.
    return page_to_utf8(job, code_page());
}

} // namespace pc
