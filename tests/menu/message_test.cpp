// The message box: its size and place, what closes it, the wait for the
// button, and dragging it by its title bar.
#include <cstdio>
#include <string>

#include "menu_fixture.h"

namespace {

using namespace menu_test;

constexpr std::string_view k23 = "Twenty-three characters";
constexpr std::string_view k40 = "A message of exactly forty characters!!!";

TEST(MessageBox, WidthAndPlaceFollowTheLongerLine) {
    static_assert(k23.size() == 23 && k40.size() == 40);
    struct Case {
        std::string_view text;
        int left, right;
    };
    // 23 characters: as wide as the answer line, centred on it. 40: as wide
    // as the message, the answer line led by 8 blanks.
    for (const Case c : {Case{k23, 227, 431}, Case{k40, 167, 507}}) {
        SCOPED_TRACE(c.text);
        Kit kit("key Enter\n");
        const Frame before = frame();
        FirstPollFrame::arm();
        VX_message(c.text);
        pollHookAfter = nullptr;
        ASSERT_TRUE(FirstPollFrame::taken);
        for (int y : {250, 262, 225})
            EXPECT_EQ(FirstPollFrame::pixel(c.left, y), colours.frameColour) << y;
        EXPECT_EQ(FirstPollFrame::pixel(c.right, 250), colours.frameColour);
        EXPECT_EQ(FirstPollFrame::pixel(c.left - 1, 250), colours.desktopColour);
        EXPECT_EQ(FirstPollFrame::pixel(c.right + 1, 250), colours.shadowColour);
        EXPECT_EQ(FirstPollFrame::pixel(c.left + 9, 225), colours.titleBack);
        EXPECT_EQ(FirstPollFrame::pixel(c.left + 9, 218), colours.desktopColour);
        EXPECT_EQ(FirstPollFrame::pixel(c.left, 219), colours.frameColour) << "title bar top";
        EXPECT_EQ(frame(), before);
        EXPECT_EQ(saveDepth, 1);
    }
}

TEST(MessageBox, EveryWayOfClosingOnlyAcknowledges) {
    struct Case {
        std::string script;
        int16_t mode;
    };
    const Case cases[] = {
        {"key Enter", 1},
        {"key Esc", 1},
        {"key Right", 1},
        {"key Left", 1},
        {"key a\nkey Enter", 1},
        {"key Enter", 0},
        {"key PgDn", 0},
        {"click 330 250", 1},
        {"click 330 250 right", 1},
        {"click 10 10", 1},
        {"click 600 250 middle", 1},
        {"click 330 250", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Kit kit(c.script + "\n");
        menuMouseMode = c.mode;
        const Frame before = frame();
        VX_message(k23);
        EXPECT_EQ(frame(), before);
        EXPECT_EQ(saveDepth, 1);
        EXPECT_EQ(inputEvent.keyHit, 0);
        int16_t x = 0, y = 0, level = 0, buttons = 0;
        ReadMouse(&x, &y, &level, &buttons);
        EXPECT_EQ(buttons & 4, 0);
    }
}

TEST(MessageBox, AClickOnTheAnswerLineOrAKeyAcknowledgesAMoveNever) {
    // The 23-character box: (227, 239) to (431, 263), its answer line's band
    // y 243 to 259, margins above and below it.
    struct Case {
        std::string script;
        bool acknowledged;
        int16_t mode = 1; // 0: the box opens for the keys, the pointer put on its row
    };
    const Case cases[] = {
        {"click 330 261", false}, // the bottom margin
        {"click 330 241", false}, // the top margin
        {"click 330 261\nclick 330 261\nmove 330 250\nmove 300 251", false},
        {"click 330 261\nmove 330 250\nclick 330 250", true},
        {"move 330 261\npress\nmove 330 250\nrelease", true}, // margin to answer line
        {"move 330 261\nmove 330 250\nmove 300 251", false},
        {"click 330 261 right\nkey Enter", true}, // any other button, as before
        // A letter does nothing here; the pointer then leaves the row it was
        // put on.
        {"key a\nclick 330 261\nmove 330 250\nmove 300 251", false, 0},
        {"key a\nclick 330 261\nmove 330 250\nclick 330 250", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Kit kit(c.script + "\n");
        menuMouseMode = c.mode;
        const Frame before = frame();
        if (c.acknowledged) {
            VX_message(k23);
            EXPECT_EQ(frame(), before);
            EXPECT_EQ(saveDepth, 1);
        } else {
            // Still open, waiting, when the steps run out.
            EXPECT_THROW(VX_message(k23), zk::test::ScriptExhausted);
            VX_pop_to(1);
        }
    }
}

TEST(MessageBox, WaitsUntilTheButtonIsUp) {
    // The left button is already down over the answer line when the box
    // opens. Taking that press as a click would close the box at the release
    // and leave the Enter unread.
    Kit kit("move 330 250\npress\nwait 300\nrelease\nkey Enter\n");
    until_buttons(4);
    const Frame before = frame();
    VX_message(k23);
    EXPECT_TRUE(kit.script_done());
    EXPECT_EQ(frame(), before);
}

TEST(MessageBox, DraggedByItsTitleBarAndRestoredAtBothPlaces) {
    const std::string shot = std::string(ZK_BINARY_DIR) + "/menu_message_drag.png";
    std::remove(shot.c_str());
    // The title bar runs from y 219 to 239 over x 227 to 431.
    Kit kit("drag 300 229 350 300\nshot " + shot + "\nkey Enter\n");
    const Frame before = frame();
    VX_message(k23);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(saveDepth, 1);
    const zk::test::PngImage seen = zk::test::read_png(shot);
    const uint32_t frameRgb = 0xFF5555; // colour 12
    EXPECT_EQ(colours.frameColour, 12);
    EXPECT_EQ(seen.at(277, 320), frameRgb) << "box at its new place";
    EXPECT_EQ(seen.at(481, 320), frameRgb);
    EXPECT_EQ(seen.at(227, 250), 0xAAAAAAu) << "old place shows the desktop again";
    EXPECT_EQ(seen.at(431, 250), 0xAAAAAAu);
    std::remove(shot.c_str());
}

TEST(MessageBox, DragStaysOnTheScreen) {
    Kit kit("drag 300 229 5 5\nkey Enter\n");
    const Frame before = frame();
    VX_message(k23);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(saveDepth, 1);
}

TEST(MessageBox, LongTextsAreCutAndJoined) {
    const std::string a(50, 'a'), b(50, 'b');
    Kit kit("key Enter\nkey Enter\nkey Enter\n");
    const Frame before = frame();
    // The same mode for all three, so that none starts with the keyboard
    // highlight.
    menuMouseMode = 1;
    FirstPollFrame::arm();
    VX_message_with(a, b);
    const Frame joined = FirstPollFrame::seen;
    EXPECT_EQ(frame(), before);
    menuMouseMode = 1;
    FirstPollFrame::arm();
    VX_message((a + b).substr(0, 79));
    EXPECT_EQ(FirstPollFrame::seen, joined);
    menuMouseMode = 1;
    FirstPollFrame::arm();
    VX_message(a + b + a + b);
    EXPECT_EQ(FirstPollFrame::seen, joined);
    pollHookAfter = nullptr;
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(saveDepth, 1);
}

} // namespace
