#pragma once
// Raw DEFLATE (RFC 1951) for the page's shared links: an inflater that stops
// at a limit, since the page has no zlib, and the stored-block writer, the
// simplest stream every inflater reads.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace pc {

enum class InflateError { None, Corrupt, TooLarge };

struct Inflated {
    std::string bytes; // what was inflated; empty on an error
    InflateError error = InflateError::None;
};

// Inflates one raw DEFLATE stream (no zlib or gzip header). Output past
// limit bytes is never written: the stream is refused as TooLarge at once.
// Bytes after the final block, beyond the last one's padding, are Corrupt.
Inflated inflate_raw(std::span<const uint8_t> in, std::size_t limit);

// The bytes as a raw DEFLATE stream of stored (uncompressed) blocks.
std::string deflate_stored(std::span<const uint8_t> bytes);

} // namespace pc
