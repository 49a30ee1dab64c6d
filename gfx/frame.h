#pragma once
// Read access to the indexed frame buffer, for backends and tests.
#include <cstdint>
#include <span>

namespace gfx {

// Colour number at (x, y); 0 outside the frame.
uint8_t frame_pixel(int x, int y);
// The whole frame, row by row, width x height bytes.
std::span<const uint8_t> frame_pixels();

} // namespace gfx
