#pragma once
// The PSF1 and PSF2 console font formats, read from a byte span.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace gfx {

enum class PsfError {
    None = 0,
    BadMagic,    // neither PSF1 nor PSF2
    Truncated,   // the header or the glyphs run past the end
    BadWidth,    // not 8 pixels wide
    BadHeight,   // a cell height outside 1..32
    Unsupported, // no glyphs, too many, or glyphs not one byte a row
    TableCut,    // the unicode table ends before the last glyph's entry
    BadTable,    // a PSF2 unicode table that is not UTF-8
};

// In a map: the font has no glyph for the code's character.
constexpr uint16_t kNoGlyph = 0xFFFF;

struct PsfFont {
    std::size_t glyphOffset = 0; // where glyph 0 starts in the bytes
    int16_t height = 0;          // rows per glyph, one byte a row
    uint32_t count = 0;          // glyphs in the file
    // Glyph for each character code, or kNoGlyph: through the font's unicode
    // table and the characters set_font_characters names when it has one,
    // else glyph n for code n.
    std::array<uint16_t, 256> map{};
};

struct PsfResult {
    std::optional<PsfFont> font;
    PsfError error = PsfError::None;
};

PsfResult parse_psf(std::span<const uint8_t> bytes);

// Why a font was refused, in a few words ("not a PSF font"); empty for None.
const char* psf_error_text(PsfError error);

} // namespace gfx
