#pragma once
// Small helpers shared by the menu modules; not part of the kit's interface.
#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx/gfx.h"

namespace vx_menu {

// Saves the whole drawing state on construction and puts it back on every
// way out of the scope.
class PortGuard {
  public:
    PortGuard() { GetPortState(state_.data()); }
    ~PortGuard() { SetPortState(state_.data()); }
    PortGuard(const PortGuard&) = delete;
    PortGuard& operator=(const PortGuard&) = delete;

  private:
    alignas(std::max_align_t) std::array<uint8_t, kPortStateSize> state_{};
};

// Hides the mouse cursor for the scope (HideCursor and ShowCursor nest).
class CursorHidden {
  public:
    CursorHidden() { HideCursor(); }
    ~CursorHidden() { ShowCursor(); }
    CursorHidden(const CursorHidden&) = delete;
    CursorHidden& operator=(const CursorHidden&) = delete;
};

inline bool is_zero(const Rect& r) {
    return r == Rect{};
}

inline bool point_in(int16_t x, int16_t y, const Rect& r) {
    return PointInRect(Point{x, y}, r);
}

inline int16_t i16(int v) {
    return static_cast<int16_t>(v);
}

} // namespace vx_menu
