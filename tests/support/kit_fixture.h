#pragma once
// The kit's test fixtures: the graphics kit on a display driver that does
// nothing, the window kit started headless on a script, and a fresh empty
// working folder with the environment variables the kit reads unset.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/driver.h"
#include "gfx/frame.h"
#include "gfx/gfx.h"
#include "support/headless_run.h"
#include "support/temp_folder.h"
#include "vx/core/vx.h"
#include "vx/save/savestack.h"

namespace zk::test {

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

// The window kit started headless (on vga unless said otherwise) with a
// script; closed at the end.
class Kit {
  public:
    explicit Kit(std::string_view script = "", std::string_view display = "vga")
        : run_(display, script) {
        VX_open(run_.argc(), run_.argv());
    }
    ~Kit() {
        VX_pop_all();
        VX_close();
    }
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;
    HeadlessRun& run() { return run_; }
    const HeadlessRun& run() const { return run_; }

    // True when every script step was taken up. A step counts as complete at
    // the device's next look, so the mouse is read a few times first (that
    // reads no key).
    bool script_done() {
        int16_t x = 0, y = 0, level = 0, buttons = 0;
        for (int i = 0; i < 6; ++i) {
            ReadMouse(&x, &y, &level, &buttons);
        }
        return run_.script_done();
    }
    uint8_t pixel(int x, int y) const { return run_.pixel(x, y); }

    // Every pixel of the screen, to compare before and after a dialog.
    static std::vector<uint8_t> screen() {
        const auto frame = gfx::frame_pixels();
        return {frame.begin(), frame.end()};
    }

  private:
    HeadlessRun run_;
};

// A fresh empty working folder for each test (colour, cursor and font files
// are looked for there), with the environment variables the kit reads unset.
class KitFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.emplace(kMadeCurrent, "zk_core");
        for (const char* name : {"METAFONT", "NoEMSwarn", "METAPARM", "ZONKLE_TONE_LOG"}) {
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : {"METAFONT", "NoEMSwarn", "ZONKLE_TONE_LOG"}) {
            ::unsetenv(name);
        }
        dir_.reset();
    }

    std::filesystem::path path(const std::string& name) const { return *dir_ / name; }

    void write_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
        dir_->write(name,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    std::string read_file(const std::string& name) const { return dir_->read(name); }

  private:
    std::optional<TempFolder> dir_;
};

} // namespace zk::test
