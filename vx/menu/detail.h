#pragma once
// Small helpers shared by the menu modules; not part of the kit's interface.
#include <cstdint>

#include "gfx/gfx.h"
#include "vx/core/guards.h"
#include "vx/core/int16.h"

namespace vx_menu {

using vx_core::CursorHidden;
using vx_core::i16;
using vx_core::PortGuard;

inline bool is_zero(const Rect& r) {
    return r == Rect{};
}

inline bool point_in(int16_t x, int16_t y, const Rect& r) {
    return PointInRect(Point{x, y}, r);
}

} // namespace vx_menu
