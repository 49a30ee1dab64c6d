// A METAFONT file that claims to be gzip-compressed: unpacked within the
// limit or refused, and what it unpacks to goes on to the font parser.
#include <cstdint>
#include <span>

#include "check.h"
#include "gfx/gzip.h"
#include "gfx/psf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // A small limit, so the fuzzer reaches it often.
    constexpr std::size_t kLimit = 1 << 16;
    const gfx::Gunzipped r = gfx::gunzip(std::span<const uint8_t>(data, size), kLimit);
    ZK_CHECK(r.bytes.size() <= kLimit);
    if (r.error != gfx::GunzipError::None) {
        ZK_CHECK(r.bytes.empty());
        ZK_CHECK(*gfx::gunzip_error_text(r.error) != '\0');
        return 0;
    }
    ZK_CHECK(gfx::is_gzip(std::span<const uint8_t>(data, size)));
    const gfx::PsfResult font = gfx::parse_psf(r.bytes);
    ZK_CHECK(font.font.has_value() == (font.error == gfx::PsfError::None));
    return 0;
}
