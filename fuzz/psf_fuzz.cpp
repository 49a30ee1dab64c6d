// PSF1 and PSF2 font files: a font that parses keeps its glyphs and its
// character map inside the bytes; a refused one says why.
#include <cstdint>
#include <span>

#include "check.h"
#include "gfx/psf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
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
        ZK_CHECK(g < f.count);
    }
    return 0;
}
