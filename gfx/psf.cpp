#include "gfx/psf.h"

#include <algorithm>

namespace gfx {
namespace {

constexpr char16_t kNoCharacter = 0xFFFF;

// Until the program names its code page, only the ASCII codes are known.
std::array<char16_t, 256> fontCharacters = [] {
    std::array<char16_t, 256> a{};
    for (int i = 0; i < 256; ++i) {
        a[i] = i < 128 ? static_cast<char16_t>(i) : kNoCharacter;
    }
    return a;
}();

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
            if (fontCharacters[i] == cp && cp != kNoCharacter && map_[i] == 0xFFFF) {
                map_[i] = static_cast<uint16_t>(glyph);
            }
        }
    }
    std::array<uint16_t, 256> finish(uint32_t count) const {
        std::array<uint16_t, 256> out{};
        for (int i = 0; i < 256; ++i) {
            if (map_[i] != 0xFFFF) {
                out[i] = map_[i];
            } else if (i < 0x7F && i >= 0x20 && static_cast<uint32_t>(i) < count) {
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
        return {std::nullopt, PsfError::BadHeight};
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
    if (width != 8) {
        return {std::nullopt, PsfError::BadWidth};
    }
    if (height == 0 || height > 32) {
        return {std::nullopt, PsfError::BadHeight};
    }
    if (charSize != height || count == 0 || count > 65535) {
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

void set_font_characters(std::span<const char16_t, 256> characters) {
    std::copy(characters.begin(), characters.end(), fontCharacters.begin());
}

const char* psf_error_text(PsfError error) {
    switch (error) {
    case PsfError::None:
        return "";
    case PsfError::BadMagic:
        return "not a PSF font";
    case PsfError::Truncated:
        return "truncated font";
    case PsfError::BadWidth:
        return "not 8 pixels wide";
    case PsfError::BadHeight:
        return "cell height not 1 to 32 rows";
    case PsfError::Unsupported:
        return "unsupported glyph layout";
    }
    return "unusable font";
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
