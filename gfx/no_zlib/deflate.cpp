// The page's stand-in for gfx/zlib/deflate.cpp (there is no zlib for it):
// nothing is compressed here; the page's own script compresses its links.
#include "gfx/deflate.h"

namespace gfx {

std::vector<uint8_t> deflate_raw(std::span<const uint8_t>) {
    return {};
}

} // namespace gfx
