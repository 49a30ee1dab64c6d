// The headless backend's virtual clock and calendar, and where the window
// backend puts the frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "host/headless.h"
#include "host/sdl/sdl_window.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace {

TEST(HeadlessClock, MovesAtReadingsTestsAndDelaysOnly) {
    host::HeadlessBackend b;
    b.install();
    EXPECT_EQ(pc::clock_ms(), 0u);
    b.on_mouse_read();
    b.on_mouse_read();
    EXPECT_EQ(pc::clock_ms(), 2u);
    (void)pc::kbd_hit();
    EXPECT_EQ(pc::clock_ms(), 3u);
    pc::delay_ms(250);
    EXPECT_EQ(pc::clock_ms(), 253u);
    EXPECT_EQ(pc::clock_ms(), 253u); // reading the clock moves nothing
}

TEST(HeadlessClock, CalendarStartsAtZonkleTime) {
    ::setenv("ZONKLE_TIME", "1000000000", 1);
    {
        host::HeadlessBackend b;
        b.install();
        EXPECT_EQ(pc::calendar_time(), 1000000000);
        pc::delay_ms(2500);
        EXPECT_EQ(pc::calendar_time(), 1000000002);
    }
    ::setenv("ZONKLE_TIME", "soon", 1);
    {
        host::HeadlessBackend b;
        b.install();
        EXPECT_LE(std::abs(pc::calendar_time() - static_cast<int64_t>(std::time(nullptr))), 2);
    }
    ::unsetenv("ZONKLE_TIME");
}

TEST(WindowPlacement, WholeScalesSquarePixelsAndFourByThree) {
    struct Case {
        int w, h, outW, outH;
        host::Placement want;
    };
    const Case cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {640, 480, 1300, 1000, {10, 20, 1280, 960}}, // scale 2, centred
        {800, 600, 1920, 1080, {560, 240, 800, 600}},
        {640, 350, 640, 480, {0, 0, 640, 480}},     // 350 rows shown at 4:3
        {640, 200, 1920, 1440, {0, 0, 1920, 1440}}, // 200 rows, scale 3
        {320, 200, 1000, 800, {20, 40, 960, 720}},  // 320 x 240 picture, scale 3
        {640, 480, 320, 400, {0, 80, 320, 240}},    // smaller: shrunk to fit
    };
    for (const auto& c : cases) {
        const auto p = host::place_frame(c.w, c.h, c.outW, c.outH);
        EXPECT_EQ(std::tie(p.x, p.y, p.w, p.h), std::tie(c.want.x, c.want.y, c.want.w, c.want.h))
            << c.w << "x" << c.h << " in " << c.outW << "x" << c.outH;
    }
}

} // namespace

namespace {

// The window backend's speaker opens SDL audio at the first tone and gives
// it back with the backend; no window is needed for it.
TEST(WindowSpeaker, TonesOpenAndCloseAudioCleanly) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        gfx::DeviceOptions options;
        auto backend = host::make_window_backend(options, nullptr);
        pc::sound(440);
        pc::sound(880);
        pc::nosound();
        pc::sound(0);
    }
    ::unsetenv("SDL_AUDIODRIVER");
}

} // namespace
