// PSF1 and PSF2 font files with or without a unicode table, placed in every
// code page: a font that parses keeps its glyphs and its character map
// inside the bytes; a refused one says why.
#include <cstdint>
#include <span>

#include "check.h"
#include "gfx/font_characters.h"
#include "gfx/psf.h"
#include "pc/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The first byte picks the code page the table is read for.
    constexpr pc::CodePage kPages[] = {pc::CodePage::Cp437, pc::CodePage::Cp737,
                                       pc::CodePage::Cp850, pc::CodePage::Cp852,
                                       pc::CodePage::Cp866};
    if (size > 0) {
        gfx::set_font_characters(pc::page_characters(kPages[data[0] % 5]),
                                 pc::page_characters(pc::CodePage::Cp437));
    }
    const gfx::PsfResult r = gfx::parse_psf(std::span<const uint8_t>(data, size));
    ZK_CHECK(r.font.has_value() == (r.error == gfx::PsfError::None));
    if (!r.font) {
        return 0;
    }
    const gfx::PsfFont& f = *r.font;
    ZK_CHECK(f.height >= 1 && f.height <= 32);
    ZK_CHECK(f.count >= 1 && f.count <= 65535);
    ZK_CHECK(f.glyphOffset >= 4);
    ZK_CHECK(f.glyphOffset + static_cast<uint64_t>(f.count) * static_cast<uint64_t>(f.height) <=
             size);
    for (uint16_t g : f.map) {
        ZK_CHECK(g < f.count || g == gfx::kNoGlyph);
    }
    return 0;
}
