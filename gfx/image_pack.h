#pragma once
// Rows of the frame (one byte a pixel) packed into image rows at 1, 2, 4 or 8
// bits a pixel, leftmost pixel in the high bits of a byte, and back. Rows of
// 4 bits a pixel, the 16-colour modes, have vector paths chosen once from
// what the processor offers; every path gives the same bytes as the scalar one.
#include <cstdint>

namespace gfx::detail {

enum class PackPath { Scalar, Ssse3, Avx2 };

// Packs src[0..n) into dst: each pixel's low bpp bits; the unused low bits
// of a row's last byte are 0. A run of whole rows that each end on a byte
// packs as one row.
void pack_row(uint8_t* dst, const uint8_t* src, int n, int bpp);
// Unpacks n pixels of an image row (or such a run of rows) into one byte each.
void unpack_row(uint8_t* dst, const uint8_t* src, int n, int bpp);

// The path in use: the widest the processor has, unless one was chosen.
PackPath pack_path();
bool pack_path_supported(PackPath path);
// For tests and benchmarks: uses a path; false, and no change, when the
// processor lacks it.
bool use_pack_path(PackPath path);

} // namespace gfx::detail
