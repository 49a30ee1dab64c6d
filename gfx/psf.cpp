#include "gfx/psf.h"

namespace gfx {
namespace {

constexpr std::array<uint16_t, 256> kCp437{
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

uint32_t le32(std::span<const uint8_t> b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Glyph index per unicode code point below 0x10000 that the table names;
// absent = 0xFFFF. Only the first glyph that claims a code point counts.
class UnicodeIndex {
  public:
    void add(uint32_t cp, uint32_t glyph) {
        for (int i = 0; i < 256; ++i) {
            if (kCp437[i] == cp && map_[i] == 0xFFFF) {
                map_[i] = static_cast<uint16_t>(glyph);
            }
        }
    }
    std::array<uint16_t, 256> finish(uint32_t count) const {
        std::array<uint16_t, 256> out{};
        for (int i = 0; i < 256; ++i) {
            if (map_[i] != 0xFFFF) {
                out[i] = map_[i];
            } else if (kCp437[i] < 0x80 && kCp437[i] < count && i != 0) {
                out[i] = static_cast<uint16_t>(i); // plain ASCII fonts without the picture
            } else {
                out[i] = kNone;
            }
        }
        return out;
    }
    static constexpr uint16_t kNone = 0xFFFF;

  private:
    std::array<uint16_t, 256> map_ = [] {
        std::array<uint16_t, 256> a{};
        a.fill(0xFFFF);
        return a;
    }();
};

// A font without a unicode table is taken to be in code page 437 order.
constexpr std::array<uint16_t, 256> kIdentityMap = [] {
    std::array<uint16_t, 256> a{};
    for (int i = 0; i < 256; ++i) {
        a[i] = static_cast<uint16_t>(i);
    }
    return a;
}();

void blank_missing(std::array<uint16_t, 256>& map, uint32_t count) {
    // Characters the font does not have show as its glyph for a space, or
    // glyph 0 when there is no space.
    uint16_t space = map[32] != UnicodeIndex::kNone ? map[32] : 0;
    for (auto& g : map) {
        if (g == UnicodeIndex::kNone || g >= count) {
            g = space < count ? space : 0;
        }
    }
}

PsfResult parse_psf1(std::span<const uint8_t> b) {
    if (b.size() < 4) {
        return {std::nullopt, PsfError::Truncated};
    }
    uint8_t mode = b[2];
    uint8_t height = b[3];
    if (height == 0 || height > 32) {
        return {std::nullopt, PsfError::Unsupported};
    }
    uint32_t count = mode & 1 ? 512 : 256;
    std::size_t glyphsEnd = 4 + static_cast<std::size_t>(count) * height;
    if (b.size() < glyphsEnd) {
        return {std::nullopt, PsfError::Truncated};
    }
    PsfFont f;
    f.glyphOffset = 4;
    f.height = height;
    f.count = count;
    if (mode & 2) {
        UnicodeIndex index;
        std::size_t at = glyphsEnd;
        for (uint32_t g = 0; g < count; ++g) {
            // After the first FFFEh of an entry come sequences up to its end.
            bool sequences = false;
            while (true) {
                if (at + 2 > b.size()) {
                    return {std::nullopt, PsfError::Truncated};
                }
                uint32_t u = static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8;
                at += 2;
                if (u == 0xFFFF) {
                    break;
                }
                if (u == 0xFFFE) {
                    sequences = true;
                } else if (!sequences) {
                    index.add(u, g);
                }
            }
        }
        f.map = index.finish(count);
    } else {
        f.map = kIdentityMap;
    }
    blank_missing(f.map, count);
    return {f, PsfError::None};
}

PsfResult parse_psf2(std::span<const uint8_t> b) {
    if (b.size() < 32) {
        return {std::nullopt, PsfError::Truncated};
    }
    uint32_t headerSize = le32(b, 8);
    uint32_t flags = le32(b, 12);
    uint32_t count = le32(b, 16);
    uint32_t charSize = le32(b, 20);
    uint32_t height = le32(b, 24);
    uint32_t width = le32(b, 28);
    if (width != 8 || height == 0 || height > 32 || charSize != height || count == 0 ||
        count > 65535) {
        return {std::nullopt, PsfError::Unsupported};
    }
    if (headerSize < 32 || headerSize > b.size()) {
        return {std::nullopt, PsfError::Truncated};
    }
    uint64_t glyphsEnd =
        static_cast<uint64_t>(headerSize) + static_cast<uint64_t>(count) * charSize;
    if (glyphsEnd > b.size()) {
        return {std::nullopt, PsfError::Truncated};
    }
    PsfFont f;
    f.glyphOffset = headerSize;
    f.height = static_cast<int16_t>(height);
    f.count = count;
    if (flags & 1) {
        UnicodeIndex index;
        std::size_t at = static_cast<std::size_t>(glyphsEnd);
        for (uint32_t g = 0; g < count; ++g) {
            bool sequences = false;
            while (true) {
                if (at >= b.size()) {
                    return {std::nullopt, PsfError::Truncated};
                }
                uint8_t lead = b[at];
                if (lead == 0xFF) {
                    ++at;
                    break;
                }
                if (lead == 0xFE) {
                    // Sequences run to the end of the entry: their code points
                    // are not single characters.
                    ++at;
                    sequences = true;
                    continue;
                }
                std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                if (at + len > b.size()) {
                    return {std::nullopt, PsfError::Truncated};
                }
                uint32_t cp = len == 1   ? lead
                              : len == 2 ? lead & 0x1Fu
                              : len == 3 ? lead & 0x0Fu
                                         : lead & 0x07u;
                for (std::size_t i = 1; i < len; ++i) {
                    cp = cp << 6 | (b[at + i] & 0x3Fu);
                }
                at += len;
                if (!sequences) {
                    index.add(cp, g);
                }
            }
        }
        f.map = index.finish(count);
    } else {
        f.map = kIdentityMap;
    }
    blank_missing(f.map, count);
    return {f, PsfError::None};
}

} // namespace

uint16_t cp437_unicode(uint8_t code) {
    return kCp437[code];
}

PsfResult parse_psf(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0x36 && bytes[1] == 0x04) {
        return parse_psf1(bytes);
    }
    if (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A &&
        bytes[3] == 0x86) {
        return parse_psf2(bytes);
    }
    if (bytes.size() < 4) {
        return {std::nullopt, PsfError::Truncated};
    }
    return {std::nullopt, PsfError::BadMagic};
}

} // namespace gfx
