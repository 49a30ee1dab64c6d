#pragma once
// Raw DEFLATE (no zlib or gzip header) through zlib at its best
// compression: what the program's shared links carry.
#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

// The bytes as one raw DEFLATE stream; empty where the build has no zlib
// (the page) or zlib fails.
std::vector<uint8_t> deflate_raw(std::span<const uint8_t> bytes);

} // namespace gfx
