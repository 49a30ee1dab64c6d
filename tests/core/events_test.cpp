// Polling, key codes, the quit key, waits, the caret and the speaker.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "support/headless_run.h"
#include "support/kit_fixture.h"
#include "vx/core/vx.h"
#include "vx/menu/menulist.h"
#include "vx/save/ems.h"
#include "vx/save/savestack.h"

namespace {

using zk::test::HeadlessRun;

class Events : public zk::test::KitFolder {
  protected:
    void open(HeadlessRun& run) {
        VX_open(run.argc(), run.argv());
        inputEvent = InputEvent{};
    }
};

TEST_F(Events, PendingKeyKeepsTheOldMouseState) {
    HeadlessRun run("vga");
    open(run);
    run.set_pointer(100, 120, 0);
    ASSERT_TRUE(run.push_keys("a"));
    EXPECT_EQ(VX_poll(), 0);
    EXPECT_EQ(inputEvent.keyHit, 1);
    EXPECT_EQ(inputEvent.keyChar, 'a');
    EXPECT_EQ(inputEvent.mouseX, 100);
    EXPECT_EQ(inputEvent.mouseY, 120);

    run.set_pointer(300, 200, 4);
    ASSERT_TRUE(run.push_keys("b"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(VX_poll(), 0);
        EXPECT_EQ(inputEvent.keyChar, 'a');
        EXPECT_EQ(inputEvent.mouseX, 100);
        EXPECT_EQ(inputEvent.mouseButtons, 0);
    }

    inputEvent.keyHit = 0;
    EXPECT_EQ(VX_poll(), 4);
    EXPECT_EQ(inputEvent.mouseX, 300);
    EXPECT_EQ(inputEvent.mouseY, 200);
    EXPECT_EQ(inputEvent.keyChar, 'b');

    inputEvent.keyHit = 0;
    VX_poll();
    EXPECT_EQ(inputEvent.keyHit, 0);
    VX_close();
}

TEST_F(Events, KeyCodes) {
    struct Case {
        const char* key;
        uint8_t ch, code2;
        uint16_t kind;
    };
    const Case cases[] = {
        {"a", 'a', 255, KeyNone},   {"X", 'X', 255, KeyNone},       {"Enter", 13, 255, KeyNone},
        {"Esc", 0, 255, KeyEsc},    {"Backspace", 8, 255, KeyNone}, {"Ctrl+A", 1, 255, KeyNone},
        {"Up", 0, 72, KeyUp},       {"Down", 0, 80, KeyDown},       {"Left", 0, 75, KeyLeft},
        {"Right", 0, 77, KeyRight}, {"PgUp", 0, 73, KeyPgUp},       {"PgDn", 0, 81, KeyPgDn},
        {"Home", 0, 71, KeyHome},   {"End", 0, 79, KeyEnd},         {"Ins", 0, 82, KeyIns},
        {"Del", 0, 83, KeyDel},     {"F1", 0, 59, KeyNone},         {"Alt+O", 0, 24, KeyNone},
    };
    HeadlessRun run("vga");
    open(run);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(run.push_keys(c.key));
        VX_poll();
        EXPECT_EQ(inputEvent.keyHit, 1);
        EXPECT_EQ(inputEvent.keyChar, c.ch);
        EXPECT_EQ(inputEvent.keyCode2, c.code2);
        EXPECT_EQ(inputEvent.keyKind, c.kind);
        inputEvent.keyHit = 0;
    }
    // Extended second codes between the table's keys, and characters above
    // 127, are no kind and never the quit key.
    for (const pc::Keystroke k :
         {pc::Keystroke{0, 74}, pc::Keystroke{0, 76}, pc::Keystroke{0, 78}, pc::Keystroke{0, 84},
          pc::Keystroke{0, 255}, pc::Keystroke{0xE9, 0}, pc::Keystroke{0x9A, 0}}) {
        ASSERT_TRUE(pc::kbd_push(k));
        VX_poll();
        EXPECT_EQ(inputEvent.keyHit, 1);
        EXPECT_EQ(inputEvent.keyKind, KeyNone);
        EXPECT_EQ(inputEvent.keyChar, k.ch);
        EXPECT_EQ(inputEvent.keyCode2, k.ch == 0 ? k.scan : 255);
        inputEvent.keyHit = 0;
    }
    // Every key keeps its physical key's scan code; a key whose character
    // the code page lacks is the key alone, never the quit key.
    for (const pc::Keystroke k :
         {pc::Keystroke{'c', 46}, pc::Keystroke{0xE3, 25}, pc::key_only(46), pc::key_only(44)}) {
        ASSERT_TRUE(pc::kbd_push(k));
        VX_poll();
        EXPECT_EQ(inputEvent.keyHit, 1);
        EXPECT_EQ(inputEvent.keyChar, k.ch);
        EXPECT_EQ(inputEvent.keyCode2, 255);
        EXPECT_EQ(inputEvent.keyScan, k.scan);
        EXPECT_EQ(inputEvent.keyKind, k.keyOnly ? KeyNoChar : KeyNone);
        inputEvent.keyHit = 0;
    }
    VX_close();
}

TEST_F(Events, FirstPollWithNoKeyDoesNotQuit) {
    // The zeroed event looks like an extended key with second code 0; only a
    // key actually read may end the program.
    HeadlessRun run("vga");
    open(run);
    inputEvent.keyChar = 0;
    inputEvent.keyCode2 = 0;
    VX_poll();
    EXPECT_EQ(inputEvent.keyHit, 0);
    VX_close();
}

// Ends the program from inside a wait; an expanded-memory handle held on
// purpose makes the shutdown print its warning, which shows that VX_close ran
// before the exit.
void quit_during_wait(const char* script, bool pushExtendedZero) {
    ::dup2(2, 1);
    HeadlessRun run("vga", script);
    VX_open(run.argc(), run.argv());
    uint16_t handle = 0;
    VX_ems_alloc(1, &handle);
    if (pushExtendedZero) {
        pc::kbd_push({0, 0});
    }
    VX_wait_event(4);
    std::fputs("wait returned\n", stderr);
}

TEST_F(Events, QuitKeyDuringAWaitShutsDownAndExits0) {
    EXPECT_EXIT(quit_during_wait("key Ctrl+Z\n", false), ::testing::ExitedWithCode(0),
                "WARNING  !!!");
    EXPECT_EXIT(quit_during_wait("", true), ::testing::ExitedWithCode(0),
                "\n\\*\\*\\*\\*\\* WARNING  !!! \\*\\*\\*\\*\\*\nYou have called CloseGraphics");
}

// Steps the pointer through a list of button states, one per poll.
std::vector<int> buttonSteps;
std::size_t stepAt = 0;
int polls = 0;
HeadlessRun* stepRun = nullptr;
void step_pointer() {
    ++polls;
    if (stepAt < buttonSteps.size()) {
        stepRun->set_pointer(50, 60, buttonSteps[stepAt++]);
    }
}

TEST_F(Events, WaitEventTakesExactlyTheAskedButtons) {
    HeadlessRun run("vga");
    open(run);
    stepRun = &run;
    struct Case {
        int16_t state;
        std::vector<int> steps;
        int pollsUntilReturn;
    };
    const Case cases[] = {
        {4, {0, 1, 2, 3, 5, 6, 7, 4}, 8},
        {4, {1, 0, 4}, 3},
        {0, {0, 0, 1}, 3},
        {2, {4, 1, 2}, 3},
    };
    for (const Case& c : cases) {
        buttonSteps = c.steps;
        stepAt = 0;
        polls = 0;
        pollHookBefore = step_pointer;
        VX_wait_event(c.state);
        pollHookBefore = nullptr;
        EXPECT_EQ(polls, c.pollsUntilReturn) << "state " << c.state;
        EXPECT_EQ(inputEvent.mouseButtons, c.steps.back());
        EXPECT_EQ(inputEvent.keyHit, 0);
    }
    // A key ends the wait whatever the buttons.
    run.set_pointer(50, 60, 1);
    ASSERT_TRUE(run.push_keys("q"));
    VX_wait_event(4);
    EXPECT_EQ(inputEvent.keyHit, 1);
    EXPECT_EQ(inputEvent.keyChar, 'q');
    stepRun = nullptr;
    VX_close();
}

TEST_F(Events, WaitReleaseReturnsTheNewButtons) {
    HeadlessRun run("vga", "press\nwait 100\nrelease\n");
    open(run);
    EXPECT_EQ(VX_wait_release(0), 4);
    EXPECT_EQ(VX_wait_release(4), 0);
    VX_close();
}

TEST_F(Events, CaretDrawnTwiceLeavesTheScreenAsItWas) {
    HeadlessRun run("vga");
    open(run);
    caretX = 100;
    caretY = 200;
    for (const uint8_t style : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(style));
        caretStyle = style;
        MoveTo(5, 6);
        VX_draw_caret();
        EXPECT_EQ(PenX(), 5);
        EXPECT_EQ(PenY(), 6);
        // XOR of caretColour (14) over the desktop (7).
        if (style == 0) {
            EXPECT_EQ(run.pixel(100, 200), 7 ^ 14);
            EXPECT_EQ(run.pixel(100 + charWidth - 1, 200), 7 ^ 14);
            EXPECT_EQ(run.pixel(100, 199), 7);
        } else {
            EXPECT_EQ(run.pixel(99, 200), 7 ^ 14);
            EXPECT_EQ(run.pixel(99, 200 - lineHeight + 1), 7 ^ 14);
            EXPECT_EQ(run.pixel(100, 199), 7);
        }
        VX_draw_caret();
        const Rect around{95, 180, 112, 204};
        EXPECT_EQ(run.count(around, 7), (112 - 95 + 1) * (204 - 180 + 1));
    }
    VX_close();
}

TEST_F(Events, CaretBlinksEverySixthTickAndComesOff) {
    HeadlessRun run("vga");
    open(run);
    caretX = 40;
    caretY = 50;
    caretStyle = 0;
    lastBlink = VX_ticks();
    blinkOn = 1;
    const uint32_t start = VX_ticks();
    while (caretShown == 0) {
        VX_poll();
        ASSERT_LT(VX_ticks() - start, 20u);
    }
    EXPECT_GE(VX_ticks() - start, 6u);
    EXPECT_EQ(run.pixel(40, 50), 7 ^ 14);
    while (caretShown == 1) {
        VX_poll();
    }
    EXPECT_EQ(run.pixel(40, 50), 7);
    while (caretShown == 0) {
        VX_poll();
    }
    blinkOn = 0;
    VX_caret_off();
    EXPECT_EQ(caretShown, 0);
    EXPECT_EQ(run.pixel(40, 50), 7);
    VX_caret_off(); // already off: draws nothing
    EXPECT_EQ(run.pixel(40, 50), 7);
    VX_close();
}

// The tick counter starts again from 0 at midnight: a last blink taken just
// before it must not stop the caret for the rest of the day.
TEST_F(Events, CaretKeepsBlinkingAfterMidnight) {
    HeadlessRun run("vga");
    open(run);
    caretX = 40;
    caretY = 50;
    lastBlink = VX_ticks() + 1'500'000; // a tick count from late the day before
    blinkOn = 1;
    const uint32_t start = VX_ticks();
    while (caretShown == 0) {
        VX_poll();
        ASSERT_LT(VX_ticks() - start, 20u);
    }
    const uint32_t first = lastBlink;
    EXPECT_EQ(run.pixel(40, 50), 7 ^ 14);
    while (caretShown == 1) {
        VX_poll();
    }
    EXPECT_GE(lastBlink - first, 6u); // then every sixth tick again
    blinkOn = 0;
    VX_caret_off();
    VX_close();
}

TEST_F(Events, DelayAndBeep) {
    ::setenv("ZONKLE_TONE_LOG", path("tones.log").c_str(), 1);
    HeadlessRun run("vga");
    open(run);
    for (const auto& [ms, waited] : {std::pair<int16_t, uint64_t>{0, 1}, {-7, 1}, {250, 250}}) {
        const uint64_t before = run.clock_ms();
        VX_delay(ms);
        EXPECT_EQ(run.clock_ms() - before, waited) << ms;
    }
    VX_beep(880, 40);
    VX_close();
    EXPECT_EQ(read_file("tones.log"), "880 40\n");
}

} // namespace
