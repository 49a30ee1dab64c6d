#pragma once
// A started kit on the headless backend, in a chosen display and storage
// mode, with helpers to paint, snapshot and compare the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gfx/driver.h"
#include "gfx/gfx.h"
#include "pc/ems.h"
#include "support/headless_run.h"
#include "vx/core/kit.h"
#include "vx/save/ems.h"
#include "vx/save/savestack.h"

namespace zk::test {

enum class Store { Heap, Ems };

inline std::string store_name(Store s) {
    return s == Store::Heap ? "Heap" : "Ems";
}

// Starts the kit keeping saves in the heap or in expanded memory.
class KitRun {
  public:
    KitRun(const std::string& display, Store store, uint16_t emsPages = 512) : run_(display) {
        if (store == Store::Ems) {
            pc::ems_install(emsPages);
        } else {
            pc::ems_uninstall();
        }
        useEms = 1;
        VX_open(run_.argc(), run_.argv());
        restoreRasterOp = 0;
    }
    ~KitRun() {
        VX_pop_all();
        VX_close();
        pc::ems_install_from_env();
    }
    HeadlessRun& run() { return run_; }

  private:
    HeadlessRun run_;
};

// The screen as the user sees it, the pointer left out.
inline std::vector<uint32_t> screen() {
    const gfx::DeviceInfo d = gfx::current_device();
    std::vector<uint32_t> px(static_cast<std::size_t>(d.width) * d.height);
    HideCursor();
    gfx::compose_rgb(px);
    ShowCursor();
    return px;
}

inline Rect rect(int l, int t, int r, int b) {
    return Rect{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                static_cast<int16_t>(b)};
}

inline void paint(const Rect& r, int colour) {
    SetPenColor(static_cast<int16_t>(colour));
    HideCursor();
    PaintRect(r);
    ShowCursor();
}

// Random blocks of random colours inside area (clipped by the kit).
inline void scribble(const Rect& area, std::mt19937& rng, int blocks = 12) {
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int l = std::min(area.left, area.right);
    const int r = std::max(area.left, area.right);
    const int t = std::min(area.top, area.bottom);
    const int b = std::max(area.top, area.bottom);
    for (int i = 0; i < blocks; ++i) {
        const int x1 = in(l, r);
        const int y1 = in(t, b);
        paint(rect(x1, y1, in(x1, r), in(y1, b)), in(0, 255));
    }
}

// Every pixel of the screen in a random colour, in blocks of 4 x 4 and single pixels.
inline void noise(std::mt19937& rng) {
    const gfx::DeviceInfo d = gfx::current_device();
    auto colour = [&] { return std::uniform_int_distribution<int>(0, 255)(rng); };
    for (int y = 0; y < d.height; y += 4) {
        for (int x = 0; x < d.width; x += 4) {
            paint(rect(x, y, x + 3, y + 3), colour());
        }
    }
    for (int i = 0; i < 2000; ++i) {
        const int x = std::uniform_int_distribution<int>(0, d.width - 1)(rng);
        const int y = std::uniform_int_distribution<int>(0, d.height - 1)(rng);
        paint(rect(x, y, x, y), colour());
    }
}

inline uint16_t open_handles() {
    uint16_t n = 0;
    VX_ems_handle_count(&n);
    return n;
}

inline uint16_t free_ems_pages() {
    uint16_t total = 0;
    uint16_t unallocated = 0;
    VX_ems_page_counts(&total, &unallocated);
    return unallocated;
}

} // namespace zk::test
