#pragma once
// A display driver that does nothing, and a fixture that starts the
// graphics kit on one device of the table with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/driver.h"
#include "gfx/frame.h"
#include "gfx/gfx.h"

namespace gfx_test {

class NullDriver : public gfx::DisplayDriver {
  public:
    bool open(const gfx::DeviceInfo&) override {
        ++opens;
        return openResult;
    }
    void close() override { ++closes; }
    void on_mouse_read() override {
        ++reads;
        if (feedOnRead) {
            gfx::feed_pointer(feedX, feedY, feedButtons);
        }
    }
    void warp_pointer(int16_t x, int16_t y) override {
        warpX = x;
        warpY = y;
        ++warps;
    }
    bool openResult = true;
    int opens = 0, closes = 0, reads = 0, warps = 0;
    int16_t warpX = -1, warpY = -1;
    bool feedOnRead = false;
    int16_t feedX = 0, feedY = 0, feedButtons = 0;
};

// Starts the kit on a device code (4 = vga unless said otherwise).
class KitTest : public ::testing::Test {
  protected:
    void start(int16_t code) {
        gfx::set_display_driver(&driver);
        ASSERT_EQ(InitGrafix(static_cast<int16_t>(-code)), 0);
    }
    void SetUp() override { start(4); }
    void TearDown() override { gfx::set_display_driver(nullptr); }

  public:
    static int count_colour(uint8_t colour) {
        int n = 0;
        for (uint8_t p : gfx::frame_pixels()) {
            n += p == colour;
        }
        return n;
    }
    static int count_not(uint8_t colour) {
        return static_cast<int>(gfx::frame_pixels().size()) - count_colour(colour);
    }
    static void clear(int16_t colour) {
        Rect r;
        ScreenRect(&r);
        SetRasterOp(0);
        SetFillPattern(1);
        SetPenColor(colour);
        PaintRect(r);
    }
    // Pixels of a colour inside a rectangle (edges included).
    static int count_in(const Rect& r, uint8_t colour) {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y) {
            for (int x = r.left; x <= r.right; ++x) {
                n += gfx::frame_pixel(x, y) == colour;
            }
        }
        return n;
    }
    static void plot(int16_t x, int16_t y, int16_t colour) {
        SetPenColor(colour);
        PaintRect(Rect{x, y, x, y});
    }
    NullDriver driver;
};

} // namespace gfx_test
