#pragma once
// Scope guards the pop-ups share: the drawing state put back and the pointer
// shown again on every way out of a scope. Not part of the kit's interface.
#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx/gfx.h"

namespace vx_core {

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

} // namespace vx_core
