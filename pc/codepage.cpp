#include "pc/codepage.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace pc {
namespace {

constexpr std::array<char16_t, 256> kCp437{
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

// Code page 437 bytes of the upper half, sorted by code point, for lookup.
struct Upper {
    char16_t cp;
    uint8_t byte;
};
constexpr std::array<Upper, 128> kUpperByCodePoint = [] {
    std::array<Upper, 128> a{};
    for (int i = 0; i < 128; ++i) {
        a[i] = {kCp437[128 + i], static_cast<uint8_t>(128 + i)};
    }
    for (std::size_t i = 1; i < a.size(); ++i) {
        for (std::size_t j = i; j > 0 && a[j - 1].cp > a[j].cp; --j) {
            const Upper t = a[j];
            a[j] = a[j - 1];
            a[j - 1] = t;
        }
    }
    return a;
}();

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
    const uint8_t lead = bytes[0];
    if (lead < 0x80) {
        return 1;
    }
    std::size_t len = 0;
    uint8_t lo = 0x80; // allowed range of the second byte
    uint8_t hi = 0xBF;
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
    if (bytes.size() < len || bytes[1] < lo || bytes[1] > hi) {
        return 0;
    }
    for (std::size_t i = 2; i < len; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return len;
}

char32_t decode(std::span<const uint8_t> seq) {
    if (seq.size() == 1) {
        return seq[0];
    }
    char32_t cp = seq[0] & (0x7F >> seq.size());
    for (std::size_t i = 1; i < seq.size(); ++i) {
        cp = cp << 6 | (seq[i] & 0x3Fu);
    }
    return cp;
}

} // namespace

char32_t cp437_unicode(uint8_t byte) {
    return kCp437[byte];
}

std::span<const char16_t, 256> cp437_characters() {
    return kCp437;
}

std::optional<uint8_t> unicode_to_cp437(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<uint8_t>(cp);
    }
    std::size_t lo = 0;
    std::size_t hi = kUpperByCodePoint.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (kUpperByCodePoint[mid].cp < cp) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo < kUpperByCodePoint.size() && kUpperByCodePoint[lo].cp == cp) {
        return kUpperByCodePoint[lo].byte;
    }
    return std::nullopt;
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

std::string cp437_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            append_utf8(out, kCp437[b]);
        }
    }
    return out;
}

bool is_utf8_text(std::span<const uint8_t> bytes) {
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

std::string utf8_to_cp437(std::span<const uint8_t> bytes) {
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
        const auto byte = unicode_to_cp437(decode(bytes.first(len)));
        out.push_back(byte ? static_cast<char>(*byte) : '?');
        bytes = bytes.subspan(len);
    }
    return out;
}

Charset charset_setting() {
    const char* value = std::getenv("ZONKLE_CHARSET");
    if (value == nullptr || *value == '\0') {
        return Charset::Utf8;
    }
    if (std::string_view(value) == "437") {
        return Charset::Cp437;
    }
    static std::string warned;
    if (warned != value) {
        warned = value;
        std::fprintf(stderr, "zonkle: ZONKLE_CHARSET=%s is not known (use 437); ignored\n", value);
    }
    return Charset::Utf8;
}

std::string template_text(std::span<const uint8_t> bytes, Charset charset) {
    if (charset == Charset::Utf8 && is_utf8_text(bytes)) {
        return utf8_to_cp437(bytes);
    }
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string printer_text(std::string_view job, Charset charset) {
    if (charset == Charset::Cp437) {
        return std::string(job);
    }
    return cp437_to_utf8(job);
}

} // namespace pc
