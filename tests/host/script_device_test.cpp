// What the script device guarantees a program: steps after kit start, one
// key at a time, pointer changes seen by two readings, shots after the
// steps before them took effect, waits on the program's clock, and the end
// of input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/gfx.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "support/headless_run.h"
#include "support/temp_folder.h"

namespace {

using zk::test::HeadlessRun;
using zk::test::ScriptExhausted;
using zk::test::ScriptFailed;

void start_display(const HeadlessRun& run) {
    int16_t display = 0, input = 0;
    SelectDevices(run.argc(), run.argv(), &display, &input);
    ASSERT_EQ(InitGrafix(static_cast<int16_t>(-display)), 0);
    SetDisplay(256);
    StartMouse(input);
    ShowCursor();
}

using Reading = std::tuple<int, int, int>;

Reading read_mouse() {
    int16_t x = 0, y = 0, level = 0, buttons = 0;
    ReadMouse(&x, &y, &level, &buttons);
    return {x, y, buttons};
}

// The window kit's poll: one mouse reading, one keyboard test, a read when
// a key waits. Returns the characters read (an extended key as 0, code).
std::vector<int> poll_keys(std::size_t wanted, int limit = 100000, bool one_at_a_time = true) {
    std::vector<int> got;
    while (got.size() < wanted && limit-- > 0) {
        read_mouse();
        if (!pc::kbd_hit())
            continue;
        if (one_at_a_time) {
            EXPECT_LE(pc::kbd_count(), 1) << "a key was put before the one ahead of it was read";
        }
        const uint8_t ch = pc::kbd_read();
        got.push_back(ch);
        if (ch == 0) {
            // Nothing may follow while the second code is still unread.
            for (int i = 0; i < 5; ++i) {
                read_mouse();
                EXPECT_TRUE(pc::kbd_hit());
                EXPECT_EQ(pc::kbd_count(), 0);
            }
            got.push_back(pc::kbd_read());
        }
    }
    return got;
}

TEST(ScriptDevice, KeysComeOneAtATimeAndOnlyAfterKitStart) {
    HeadlessRun run("vga", "type ab\nkey Up c\n");
    start_display(run);
    // Kit start empties the keyboard buffer; the script has not begun.
    for (int i = 0; i < 50; ++i)
        ASSERT_FALSE(pc::kbd_hit());
    EXPECT_EQ(poll_keys(5), (std::vector<int>{'a', 'b', 0, 72, 'c'}));
    (void)pc::kbd_hit();
    EXPECT_TRUE(run.script_done());
}

TEST(ScriptDevice, PointerChangesAreSeenByTwoReadings) {
    HeadlessRun run("vga", "wait 3\nclick 10 20 right\nmove 30 40\n");
    start_display(run);
    std::vector<Reading> seen;
    for (int i = 0; i < 12; ++i) {
        seen.push_back(read_mouse());
        (void)pc::kbd_hit(); // keyboard tests between readings count for nothing
    }
    const std::vector<Reading> expected = {
        {320, 240, 0}, {320, 240, 0}, // the pointer starts at the centre
        {10, 20, 0},   {10, 20, 0},   {10, 20, 1}, {10, 20, 1}, {10, 20, 0},
        {10, 20, 0},   {30, 40, 0},   {30, 40, 0}, {30, 40, 0}, {30, 40, 0},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(run.script_done());
}

TEST(ScriptDevice, DragMovesWithTheButtonDownInSteps) {
    HeadlessRun run("vga", "drag 0 0 16 0\n");
    start_display(run);
    std::vector<Reading> seen;
    for (int i = 0; i < 12; ++i)
        seen.push_back(read_mouse());
    const std::vector<Reading> expected = {
        {0, 0, 0},  {0, 0, 0},  {0, 0, 4},  {0, 0, 4},  {8, 0, 4},  {8, 0, 4},
        {16, 0, 4}, {16, 0, 4}, {16, 0, 0}, {16, 0, 0}, {16, 0, 0}, {16, 0, 0},
    };
    EXPECT_EQ(seen, expected);
}

TEST(ScriptDevice, ShotShowsTheEffectOfEveryStepBeforeIt) {
    const zk::test::TempFolder dir("zk_shot");
    const std::string file = (dir / "timing.png").string();
    HeadlessRun run("vga", "key a\nshot " + file + "\nkey b\n");
    start_display(run);
    ASSERT_EQ(poll_keys(1), std::vector<int>{'a'});
    // The program reacts to the key; one reading of the mouse while it does
    // is no wait for input.
    read_mouse();
    HideCursor();
    SetPenColor(4);
    Rect r;
    SetRect(&r, 0, 0, 99, 99);
    PaintRect(r);
    ShowCursor();
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(poll_keys(1), std::vector<int>{'b'});
    ASSERT_TRUE(std::filesystem::exists(file));

    const auto png = zk::test::read_png(file);
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    EXPECT_EQ(png.at(50, 50), 0xAA0000u);
    EXPECT_EQ(png.at(200, 200), 0x000000u);
    // The pointer is in the shot at the centre, never in the frame.
    int covered = 0;
    for (int y = 240; y < 256; ++y)
        for (int x = 320; x < 336; ++x)
            covered += png.at(x, y) != 0 ? 1 : 0;
    EXPECT_GT(covered, 10);
    EXPECT_EQ(run.pixel(321, 242), 0);
}

TEST(ScriptDevice, ShotIsTakenInALoopThatReadsOnlyTheMouse) {
    const zk::test::TempFolder dir("zk_shot");
    const std::string file = (dir / "held.png").string();
    HeadlessRun run("vga", "press\nshot " + file + "\nrelease\nkey a\n");
    start_display(run);
    // A held button is waited out by reading the mouse alone, as a drag or
    // a held bar entry does; the shot comes while the button is down.
    int readings = 0;
    while (std::get<2>(read_mouse()) == 0 && readings < 100)
        ++readings;
    while (std::get<2>(read_mouse()) != 0 && readings < 200)
        ++readings;
    // The release follows the shot only.
    EXPECT_LT(readings, 200) << "the shot was never taken";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(poll_keys(1), std::vector<int>{'a'});
}

TEST(ScriptDevice, WaitFollowsTheProgramClockDelaysIncluded) {
    HeadlessRun run("vga", "wait 500\nkey a\nwait 300\nkey b\n");
    start_display(run);
    const uint64_t t0 = run.clock_ms();
    ASSERT_EQ(poll_keys(1), std::vector<int>{'a'});
    EXPECT_GE(run.clock_ms() - t0, 500u);
    EXPECT_LT(run.clock_ms() - t0, 510u);
    read_mouse(); // the second wait begins
    pc::delay_ms(1000);
    const uint64_t t1 = run.clock_ms();
    ASSERT_EQ(poll_keys(1), std::vector<int>{'b'});
    EXPECT_LT(run.clock_ms() - t1, 5u);
}

// While the program waits for input during a wait, the clock jumps: to the
// wait's end, or to the program's next timed work when it has asked for it
// (the caret's blink, every sixth tick), so no tick it waits for is passed.
TEST(ScriptDevice, AWaitJumpsToItsEndOrToTheProgramsNextTimedWork) {
    {
        HeadlessRun run("vga", "wait 4294967295\nkey a\n");
        start_display(run);
        EXPECT_EQ(poll_keys(1, 10), std::vector<int>{'a'});
        EXPECT_GE(run.clock_ms(), 4294967295u);
    }
    HeadlessRun run("vga", "wait 10000\nkey a\n");
    start_display(run);
    const uint64_t t0 = run.clock_ms();
    uint32_t next = pc::bios_ticks() + 6;
    int polls = 0, blinks = 0;
    while (polls++ < 1000) {
        read_mouse();
        if (pc::kbd_hit())
            break;
        const uint32_t now = pc::bios_ticks();
        if (now >= next) {
            EXPECT_EQ(now, next) << "a tick the program waited for was passed";
            ++blinks;
            next = now + 6;
        }
        pc::wake_at_tick(next);
    }
    EXPECT_EQ(pc::kbd_read(), 'a');
    EXPECT_GE(run.clock_ms() - t0, 10000u);
    EXPECT_LT(run.clock_ms() - t0, 10010u);
    EXPECT_EQ(blinks, 30); // 10 s at 18.2 ticks a second
    EXPECT_LT(polls, 4 * blinks) << "the clock crept";
}

TEST(ScriptDevice, InputExhaustedTenSecondsAfterTheLastStep) {
    HeadlessRun run("vga", "key a\n");
    start_display(run);
    ASSERT_EQ(poll_keys(1), std::vector<int>{'a'});
    const uint64_t read_at = run.clock_ms();
    try {
        poll_keys(1, 1000000);
        FAIL() << "the run went on";
    } catch (const ScriptExhausted& e) {
        EXPECT_STREQ(e.what(), "script: input exhausted");
    }
    EXPECT_GE(run.clock_ms() - read_at, 10000u);
    EXPECT_LE(run.clock_ms() - read_at, 10003u);
}

TEST(ScriptDevice, AStepTheProgramNeverTakesEndsTheRunToo) {
    HeadlessRun run("vga", "move 1 1\nkey a\n");
    start_display(run);
    // A loop that reads the mouse but never the keyboard.
    try {
        for (int i = 0; i < 1000000; ++i)
            read_mouse();
        FAIL() << "the run went on";
    } catch (const ScriptExhausted& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

TEST(ScriptDevice, UnwritableShotAndMalformedStepsAreReported) {
    HeadlessRun run("vga", "shot /nonexistent-folder/x.png\n");
    start_display(run);
    try {
        poll_keys(1);
        FAIL() << "the shot was not refused";
    } catch (const ScriptFailed& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("script:1: cannot write /nonexistent-folder/x.png", 0), 0u)
            << e.what();
    }
    try {
        run.add_script("key a\nkey Nope\n");
        FAIL() << "the step was not refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "script:2: unknown key name 'Nope'");
    }
}

TEST(ScriptDevice, StepsAddedLaterAndKeysPushedDirectly) {
    HeadlessRun run;
    start_display(run);
    ASSERT_TRUE(run.push_keys("x Enter"));
    EXPECT_EQ(poll_keys(2, 100, false), (std::vector<int>{'x', 13}));
    run.add_script("type hi");
    EXPECT_FALSE(run.script_done());
    EXPECT_EQ(poll_keys(2), (std::vector<int>{'h', 'i'}));
    (void)pc::kbd_hit();
    EXPECT_TRUE(run.script_done());
}

TEST(ScriptDevice, KeyboardOnlyTestsCanStartTheScriptThemselves) {
    HeadlessRun run("vga", "key q w");
    EXPECT_FALSE(pc::kbd_hit());
    run.start_script();
    EXPECT_EQ(pc::kbd_read(), 'q');
    EXPECT_EQ(pc::kbd_read(), 'w');
}

} // namespace
