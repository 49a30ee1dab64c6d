#pragma once
// A display driver that does nothing: the benchmarks measure the kits'
// drawing into the frame, not a screen.
#include <cstdint>

#include "gfx/driver.h"

namespace bench_support {

class NullDisplay : public gfx::DisplayDriver {
  public:
    bool open(const gfx::DeviceInfo&) override { return true; }
    void close() override {}
    void on_mouse_read() override {}
    void warp_pointer(int16_t, int16_t) override {}
};

} // namespace bench_support
