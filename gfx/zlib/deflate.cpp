/*
 * Compresses a byte span to raw DEFLATE in one pass; an empty result means failure, as even empty
 * input gives a few bytes.
 */
#include "gfx/deflate.h"

#include <zlib.h>

namespace gfx {

std::vector<uint8_t> deflate_raw(std::span<const uint8_t> bytes) {
    z_stream z{};
    // A negative window size: raw DEFLATE, no zlib header or checksum.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    // deflateBound is the worst case, so one deflate call with Z_FINISH has room to end the
    // stream.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) {
        out.clear();
    }
    return out;
}

} // namespace gfx
