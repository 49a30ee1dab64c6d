#pragma once
// gzip-compressed font files (Debian ships its console fonts as .psf.gz),
// unpacked from a byte span through zlib with a bound on the result.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

// The most a compressed font may unpack to.
inline constexpr std::size_t kMaxUnpackedFontBytes = std::size_t{1} << 20;

// True when the bytes start with the gzip magic number.
bool is_gzip(std::span<const uint8_t> bytes);

enum class GunzipError {
    None = 0,
    Corrupt,   // not a deflate stream, or its checksum or length is wrong
    Truncated, // the data ends before the stream does
    TooBig,    // it unpacks to more than the limit
};

struct Gunzipped {
    std::vector<uint8_t> bytes; // empty on error
    GunzipError error = GunzipError::None;
};

// Unpacks the first gzip member of bytes (anything after it is ignored).
Gunzipped gunzip(std::span<const uint8_t> bytes, std::size_t limit = kMaxUnpackedFontBytes);

// Why unpacking failed, in a few words; empty for None.
const char* gunzip_error_text(GunzipError error);

} // namespace gfx
