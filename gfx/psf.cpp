/*
 * Turns the bytes of a PSF1 or PSF2 font into a map from the 256 character codes to glyph numbers.
 * parse_psf looks at the magic bytes and hands over to one parser per format, which checks the
 * header and the glyph area before it reads a unicode table. With a table the map is built through
 * UnicodeIndex, without one by own_order. The result holds an offset and no glyph data, so glyphs
 * are still read from the caller's bytes.
 */
#include "gfx/psf.h"

#include "gfx/font_characters.h"
#include "pc/messages.h"

namespace gfx {
namespace {

// Reads four bytes, lowest first, with no bounds check: parse_psf2 calls it only after seeing 32
// bytes. The casts come before the shifts so that a top byte of 80h or more does not reach the
// sign of an int.
uint32_t le32(std::span<const uint8_t> b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The glyph of each code through a unicode table: only the first glyph that
// claims a character counts.
class UnicodeIndex {
  public:
    // One character may stand for several codes, and each one still free gets this glyph. The
    // narrowing loses nothing and never yields kNoGlyph, as glyph numbers stay below 65535 in both
    // formats.
    void add(uint32_t cp, uint32_t glyph) {
        for (const auto& c : detail::codes_of_character(cp)) {
            if (map_[c.code] == kNoGlyph) {
                map_[c.code] = static_cast<uint16_t>(glyph);
            }
        }
    }
    const std::array<uint16_t, 256>& map() const { return map_; }

  private:
    std::array<uint16_t, 256> map_ = [] {
        std::array<uint16_t, 256> a{};
        a.fill(kNoGlyph);
        return a;
    }();
};

// A font without a unicode table is taken in its own glyph order.
std::array<uint16_t, 256> own_order(uint32_t count) {
    std::array<uint16_t, 256> a{};
    for (uint32_t i = 0; i < 256; ++i) {
        // With 512 glyphs the map reaches only glyphs 0 to 255; with 100, codes 100 to 255 get
        // kNoGlyph.
        a[i] = i < count ? static_cast<uint16_t>(i) : kNoGlyph;
    }
    return a;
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
    // For 512 glyphs of 16 rows this is 4 + 8192 = 8196, which is also where a unicode table
    // starts.
    std::size_t glyphsEnd = 4 + static_cast<std::size_t>(count) * height;
    if (b.size() < glyphsEnd) {
        return {std::nullopt, PsfError::Truncated};
    }
    PsfFont f;
    f.glyphOffset = 4;
    f.height = height;
    f.count = count;
    if (mode & 6) { // a table, with or without sequences
        UnicodeIndex index;
        std::size_t at = glyphsEnd;
        for (uint32_t g = 0; g < count; ++g) {
            // After the first FFFEh of an entry come sequences up to its end.
            bool sequences = false;
            while (true) {
                if (at + 2 > b.size()) {
                    return {std::nullopt, PsfError::TableCut};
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
        f.map = index.map();
    } else {
        f.map = own_order(count);
    }
    return {f, PsfError::None};
}

// One UTF-8 character of a PSF2 unicode table at b[at]; at moves past it.
PsfError table_char(std::span<const uint8_t> b, std::size_t& at, uint32_t& cp) {
    // The caller has checked that at is inside the bytes. For C3h A9h the lead gives length 2 and
    // the bits 3, and the next byte makes 3 << 6 | 29h = E9h. On an error at stays where it was.
    const uint8_t lead = b[at];
    std::size_t len = lead < 0x80   ? 1
                      : lead < 0xC0 ? 0
                      : lead < 0xE0 ? 2
                      : lead < 0xF0 ? 3
                      : lead < 0xF8 ? 4
                                    : 0;
    if (len == 0) {
        return PsfError::BadTable;
    }
    if (at + len > b.size()) {
        return PsfError::TableCut;
    }
    cp = len == 1 ? lead : len == 2 ? lead & 0x1Fu : len == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t i = 1; i < len; ++i) {
        if ((b[at + i] & 0xC0) != 0x80) {
            return PsfError::BadTable;
        }
        cp = cp << 6 | (b[at + i] & 0x3Fu);
    }
    at += len;
    return PsfError::None;
}

// The PSF2 unicode table from b[at]: one entry a glyph, its characters, then
// after 0xFE its sequences, closed by 0xFF.
PsfError read_psf2_table(std::span<const uint8_t> b, std::size_t at, uint32_t count,
                         std::array<uint16_t, 256>& map) {
    // Filled locally and copied to map only at the end, so a table that fails halfway leaves the
    // caller's map as it was.
    UnicodeIndex index;
    for (uint32_t g = 0; g < count; ++g) {
        bool sequences = false;
        while (true) {
            if (at >= b.size()) {
                return PsfError::TableCut;
            }
            const uint8_t lead = b[at];
            // FFh and FEh never occur in UTF-8, so they can be tested before decoding.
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
            uint32_t cp = 0;
            if (const PsfError e = table_char(b, at, cp); e != PsfError::None) {
                return e;
            }
            // Characters inside sequences are decoded too, which moves at along and reports
            // malformed bytes, but they claim no code.
            if (!sequences) {
                index.add(cp, g);
            }
        }
    }
    map = index.map();
    return PsfError::None;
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
    // A row 8 pixels wide is one byte, so a glyph's size must equal its height. The upper limit on
    // count keeps every glyph number below kNoGlyph.
    if (charSize != height || count == 0 || count > 65535) {
        return {std::nullopt, PsfError::Unsupported};
    }
    if (headerSize < 32 || headerSize > b.size()) {
        return {std::nullopt, PsfError::Truncated};
    }
    // Added in 64 bits, since headerSize may be as large as the whole input and a 32-bit sum could
    // wrap round and pass the check below.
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
        const PsfError e = read_psf2_table(b, static_cast<std::size_t>(glyphsEnd), count, f.map);
        if (e != PsfError::None) {
            return {std::nullopt, e};
        }
    } else {
        f.map = own_order(count);
    }
    return {f, PsfError::None};
}

} // namespace

const char* psf_error_text(PsfError error) {
    switch (error) {
    case PsfError::None:
        return "";
    case PsfError::BadMagic:
        return pc::tr("not a PSF font");
    case PsfError::Truncated:
        return pc::tr("truncated font");
    case PsfError::BadWidth:
        return pc::tr("not 8 pixels wide");
    case PsfError::BadHeight:
        return pc::tr("cell height not 1 to 32 rows");
    case PsfError::Unsupported:
        return pc::tr("unsupported glyph layout");
    case PsfError::TableCut:
        return pc::tr("unicode table cut short");
    case PsfError::BadTable:
        return pc::tr("malformed unicode table");
    }
    return pc::tr("unusable font");
}

PsfResult parse_psf(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0x36 && bytes[1] == 0x04) {
        return parse_psf1(bytes);
    }
    if (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A &&
        bytes[3] == 0x86) {
        return parse_psf2(bytes);
    }
    // Fewer than four bytes cannot hold the PSF2 magic, so such input counts as truncated whatever
    // its bytes are.
    if (bytes.size() < 4) {
        return {std::nullopt, PsfError::Truncated};
    }
    return {std::nullopt, PsfError::BadMagic};
}

} // namespace gfx
