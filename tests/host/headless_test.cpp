// The headless backend's virtual clock and calendar, where the window backend
// puts the frame, and the window's speaker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "host/calendar_start.h"
#include "host/headless.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_window.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "support/tone_log.h"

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

TEST(CalendarStart, TakesOnlyAWholeDecimalNumber) {
    struct Case {
        std::string_view text;
        std::optional<int64_t> want;
    };
    const Case cases[] = {
        {"1700000000", 1700000000},
        {"0", 0},
        {"-5", -5},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"", std::nullopt},
        {"soon", std::nullopt},
        {"12x", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"+12", std::nullopt},
        {"1e9", std::nullopt},
        {"9223372036854775808", std::nullopt}, // past int64_t
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::parse_calendar_start(c.text), c.want) << '"' << c.text << '"';
    }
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

// The window backend's speaker opens SDL audio at the first tone (silence
// opens nothing), plays while a tone sounds, pauses in silence and gives the
// device back; SDL's dummy audio driver needs no sound card.
TEST(WindowSpeaker, OpensAtTheFirstTonePausesInSilenceAndCloses) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::SdlSpeaker speaker;
    speaker.tone(0);
    EXPECT_EQ(speaker.device(), 0u);
    speaker.tone(440);
    const SDL_AudioDeviceID device = speaker.device();
    ASSERT_NE(device, 0u);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);
    speaker.tone(0);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PAUSED);
    speaker.tone(880);
    EXPECT_EQ(speaker.device(), device); // opened once
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);
    speaker.close();
    EXPECT_EQ(speaker.device(), 0u);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_STOPPED);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ::unsetenv("SDL_AUDIODRIVER");
}

// The program's tones reach the window backend's speaker, each one in turn,
// and the backend gives SDL audio back when it goes; no window is needed.
TEST(WindowSpeaker, TheBackendSoundsTheProgramsTonesAndGivesAudioBack) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    zk::test::ToneLog log;
    {
        gfx::DeviceOptions options;
        auto backend = host::make_window_backend(options, nullptr);
        pc::sound(440);
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        pc::sound(880);
        pc::nosound();
        pc::sound(0);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const std::string tones = log.text();
    EXPECT_TRUE(tones.starts_with("440 ")) << tones;
    EXPECT_NE(tones.find("\n880 "), std::string::npos) << tones;
    EXPECT_EQ(std::count(tones.begin(), tones.end(), '\n'), 2) << tones;
    ::unsetenv("SDL_AUDIODRIVER");
}

} // namespace
