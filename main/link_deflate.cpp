/*
 * Compresses a byte string to raw DEFLATE in a single zlib pass; an empty result means failure,
 * since even empty input compresses to a few bytes.
 */
#include <zlib.h>

#include "main/share_links.h"

namespace entry {

std::string deflate_raw(std::string_view bytes) {
    z_stream z{};
    // A negative window size: raw DEFLATE, no zlib header or checksum.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    // deflateBound gives the worst case, so one Z_FINISH call has room to reach Z_STREAM_END.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string{};
}

} // namespace entry
