// Text drawing and font files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

#include "gfx/devices.h"
#include "gfx/font_characters.h"
#include "gfx/kit_state.h"
#include "gfx/psf.h"

using gfx::detail::FontFace;
using gfx::detail::kit;

namespace {

// Both drawing and measuring cut the text at this length, so the greatest width is 127 * 8 = 1016
// pixels, which fits int16_t.
constexpr std::size_t kMaxChars = 127;

// Fonts read by LoadFontFile, one per caller buffer; entries are never
// removed so that a port state may keep pointing at one.
std::deque<FontFace>& loaded_fonts() {
    // A deque's push_back leaves existing elements where they are, so pointers handed to ports
    // survive later loads; a vector could move them.
    static std::deque<FontFace> fonts;
    return fonts;
}

FontFace* entry_for(const uint8_t* buffer) {
    for (auto& f : loaded_fonts()) {
        if (f.owner == buffer) {
            return &f;
        }
    }
    return nullptr;
}

const FontFace* current_font() {
    const FontFace* f = kit().port.font;
    return f != nullptr ? f : gfx::detail::builtin_font(16);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Places a row of 8-pixel cells around the pen, clips it to the screen, writes each glyph and
// moves the pen.
void draw_text(std::string_view text) {
    auto& k = kit();
    auto& p = k.port;
    text = text.substr(0, std::min(text.size(), kMaxChars));
    const FontFace* font = current_font();
    int h = font->height;
    int w = static_cast<int>(text.size()) * 8;
    int x = gfx::detail::map_x(p.pen.x);
    int y = gfx::detail::map_y(p.pen.y);
    int top = p.alignV == 2 ? y : y - h;
    // Three characters at x = 100 are 24 wide: centred they start at 88, right-aligned at 76, so
    // their last column is 99.
    int left = p.alignH == 1 ? x - w / 2 : p.alignH == 2 ? x - w : x;
    uint8_t max = k.maxColour;
    auto pen = static_cast<uint8_t>(p.penColour & max);
    auto back = static_cast<uint8_t>(p.backColour & max);
    int op = p.rasterOp;
    const uint64_t backs = back * 0x0101010101010101ULL;
    int x0 = std::max(left, 0);
    int x1 = std::min(left + w - 1, k.width - 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        int cx = left + static_cast<int>(i) * 8;
        if (cx + 7 < x0 || cx > x1) {
            continue;
        }
        const uint8_t* glyph = font->glyph[static_cast<uint8_t>(text[i])];
        // The fast path writes eight bytes at once, so a cell crossing a side edge must go pixel
        // by pixel or it would spill outside its row.
        bool whole = cx >= 0 && cx + 7 < k.width;
        for (int r = 0; r < h; ++r) {
            int sy = top + r;
            if (sy < 0 || sy >= k.height) {
                continue;
            }
            uint8_t* row = k.frame.data() + static_cast<std::size_t>(sy) * k.width;
            uint8_t bits = glyph[r];
            if (whole && op == 0) {
                // Spread the 8 bits over 8 bytes (leftmost pixel first), then
                // pick pen or back colour in every byte at once.
                uint64_t spread = (bits * 0x0101010101010101ULL) & 0x0102040810204080ULL;
                // Each byte of spread is zero or a single bit; adding 0x7F sets the top bit
                // exactly when it was nonzero and stays within 0xFF, so no carry reaches the next
                // byte. Bits 0xC0 give 1 in the two lowest bytes.
                uint64_t ones = ((spread + 0x7F7F7F7F7F7F7F7FULL) >> 7) & 0x0101010101010101ULL;
                // A byte holding 1 becomes back ^ pen ^ back, which is pen; one holding 0 stays
                // back.
                uint64_t pixels = backs ^ (ones * static_cast<uint8_t>(pen ^ back));
                // The lowest byte holds the leftmost pixel, which relies on little-endian storage;
                // memcpy allows any alignment of cx.
                std::memcpy(row + cx, &pixels, 8);
                continue;
            }
            for (int c = 0; c < 8; ++c) {
                int sx = cx + c;
                if (sx < 0 || sx >= k.width) {
                    continue;
                }
                uint8_t src = (bits << c) & 0x80 ? pen : back;
                row[sx] = op == 0
                              ? src
                              : static_cast<uint8_t>(gfx::detail::raster(op, row[sx], src) & max);
            }
        }
    }
    // The pen moves by the full width whatever the alignment or clipping, and is held to the
    // int16_t range instead of wrapping.
    p.pen.x = static_cast<int16_t>(std::clamp(p.pen.x + w, -32768, 32767));
    gfx::detail::touch(x0, top, x1, top + h - 1);
}

} // namespace

namespace gfx::detail {

// Compares addresses without reading through face, so it can be asked about a pointer that belongs
// to no font.
bool known_font(const FontFace* face) {
    if (face == builtin_font(8) || face == builtin_font(14) || face == builtin_font(16)) {
        return true;
    }
    for (const auto& f : loaded_fonts()) {
        if (&f == face) {
            return true;
        }
    }
    return false;
}

} // namespace gfx::detail

void DrawString(std::string_view text) {
    draw_text(text);
}

void DrawChar(char c) {
    draw_text(std::string_view(&c, 1));
}

int16_t StringWidth(std::string_view text) {
    return static_cast<int16_t>(std::min(text.size(), kMaxChars) * 8);
}

int16_t CharWidth(char) {
    return 8;
}

namespace {

// Passes code through so callers can return it directly. Overwriting the entry in place keeps port
// pointers valid while dropping its glyph pointers into the buffer's new bytes.
int32_t refuse_font(FontFace* old, int32_t code) {
    if (old != nullptr) {
        // The buffer no longer holds that font: its users fall back.
        *old = *gfx::detail::builtin_font(16);
    }
    return code;
}

// The glyph of each code: the font's own, else the built-in glyph of the
// same height when the built-in font has the character, else the font's
// "?", else its space, else its first glyph.
FontFace place_glyphs(const gfx::PsfFont& font, const uint8_t* buffer) {
    // The font's own glyphs are stored as pointers, so the caller's buffer must stay alive and
    // unchanged while the face is in use.
    FontFace face;
    face.height = font.height;
    face.count = font.count;
    face.owner = buffer;
    const auto glyph_of = [&](uint16_t g) {
        return buffer + font.glyphOffset + static_cast<std::size_t>(g) * font.height;
    };
    const FontFace* builtin = gfx::detail::builtin_font(font.height);
    // Borrowed glyphs need equal height, because draw_text reads font->height bytes from each one.
    const bool sameHeight = builtin->height == font.height;
    const uint16_t last = font.map['?'] != gfx::kNoGlyph   ? font.map['?']
                          : font.map[' '] != gfx::kNoGlyph ? font.map[' ']
                                                           : 0;
    for (int code = 0; code < 256; ++code) {
        const uint16_t g = font.map[code];
        const auto stand_in = gfx::detail::builtin_glyph_for(static_cast<uint8_t>(code));
        if (g != gfx::kNoGlyph) {
            face.glyph[code] = glyph_of(g);
        } else if (stand_in && sameHeight) {
            face.glyph[code] = builtin->glyph[*stand_in];
        } else {
            face.glyph[code] = glyph_of(last);
        }
    }
    return face;
}

// Parses the n font bytes in buffer and registers them under it, or returns
// the negative result for bytes that are no usable font.
int32_t register_font(uint8_t* buffer, std::size_t n) {
    FontFace* old = entry_for(buffer);
    auto parsed = gfx::parse_psf(std::span<const uint8_t>(buffer, n));
    if (!parsed.font) {
        switch (parsed.error) {
        case gfx::PsfError::BadMagic:
            return refuse_font(old, -3);
        case gfx::PsfError::Truncated:
        case gfx::PsfError::TableCut:
            return refuse_font(old, -4);
        default:
            return refuse_font(old, -5);
        }
    }
    const FontFace face = place_glyphs(*parsed.font, buffer);
    // Reloading a buffer updates its entry in place, so ports already using it draw with the new
    // font without another SetFont.
    if (old != nullptr) {
        *old = face;
    } else {
        loaded_fonts().push_back(face);
    }
    return static_cast<int32_t>(n);
}

} // namespace

int32_t LoadFontFile(const char* path, uint8_t* buffer, int32_t length) {
    if (path == nullptr || buffer == nullptr || length <= 0) {
        return -1;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) {
        // Nothing has been read yet, so a font loaded earlier into this buffer stays registered.
        return -1;
    }
    std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(length), file.get());
    // fread stops at length, so trying one more byte tells a file that fits exactly from a longer
    // one; by now the buffer is overwritten and its earlier font must go.
    if (std::fgetc(file.get()) != EOF) {
        return refuse_font(entry_for(buffer), -2); // larger than the buffer
    }
    return register_font(buffer, n);
}

int32_t LoadFontBuffer(uint8_t* buffer, int32_t length) {
    if (buffer == nullptr || length <= 0) {
        return -1;
    }
    return register_font(buffer, static_cast<std::size_t>(length));
}

void SetFont(const uint8_t* buffer) {
    if (buffer == nullptr) {
        kit().port.font = gfx::detail::builtin_font(gfx::device_font_height(kit().device.code));
        return;
    }
    // A buffer with no registered font leaves the current one selected.
    if (const FontFace* f = entry_for(buffer)) {
        kit().port.font = f;
    }
}
