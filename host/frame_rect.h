#pragma once
// Presenting only what changed: a rectangle of the frame scaled into an
// output buffer the way the whole frame is placed (place_frame), nearest
// pixel.
#include <cstdint>
#include <span>

#include "host/frame_place.h"

namespace host {

struct Rect {
    int x, y, w, h;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The output pixels that show the frame's rectangle r when the frame is
// drawn at p (as place_frame gives it).
Rect output_rect(const Rect& r, const Placement& p, int width, int height);

// Draws the frame's rectangle r into the output (pitch in pixels, outW x
// outH) as it appears with the whole frame drawn at p; output pixels outside
// the output are left alone.
void draw_scaled(std::span<const uint32_t> frame, int width, int height, const Rect& r,
                 const Placement& p, uint32_t* out, int pitch, int outW, int outH);

} // namespace host
