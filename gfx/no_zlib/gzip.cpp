// The page's stand-in for gfx/zlib/gzip.cpp (there is no zlib for it): a
// compressed font is recognised and refused as one it cannot unpack.
#include "gfx/gzip.h"

namespace gfx {

bool is_gzip(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

Gunzipped gunzip(std::span<const uint8_t>, std::size_t) {
    return {{}, GunzipError::Corrupt};
}

const char* gunzip_error_text(GunzipError error) {
    return error == GunzipError::None ? "" : "compressed fonts cannot be read here";
}

} // namespace gfx
