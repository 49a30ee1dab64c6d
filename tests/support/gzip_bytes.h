/*
 * Packs a byte vector into one complete gzip stream in memory with a single deflate call, and
 * throws std::runtime_error when zlib reports a failure.
 */
#pragma once
// gzip-compresses bytes in a test, the way gzip(1) writes a .gz file.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace zk::test {

inline std::vector<uint8_t> gzip_bytes(const std::vector<uint8_t>& in) {
    z_stream z{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer in place of its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // The bound is the worst case for this input, so one Z_FINISH call has room to end the stream.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    return out;
}

} // namespace zk::test
