// The page's stand-in for main/link_deflate.cpp (there is no zlib for it):
// stored blocks, which every inflater reads. The page's own script
// compresses the links it makes.
#include "main/share_links.h"
#include "pc/inflate.h"

namespace entry {

std::string deflate_raw(std::string_view bytes) {
    return pc::deflate_stored(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace entry
