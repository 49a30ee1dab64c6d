#pragma once
// Painting steps shared by the bevelled widgets and the scroll bars; not part
// of the kit's interface.
#include <cstdint>

#include "gfx/gfx.h"
#include "vx/chooser/bevel.h"

namespace vx_chooser {

inline void paint_in(const Rect& r, int16_t colour) {
    SetFillPattern(1);
    SetPenColor(colour);
    PaintRect(r);
}

inline void frame_in(const Rect& r, int16_t colour) {
    SetPenColor(colour);
    FrameRect(r);
}

// The trough's checkerboard, without a frame.
inline void fill_trough_pattern(const Rect& r) {
    SetPenColor(scrollStyle.patternFore);
    SetBackColor(scrollStyle.patternBack);
    FillRect(r, scrollStyle.troughPattern);
}

} // namespace vx_chooser
