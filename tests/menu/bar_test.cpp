// The menu bar alone and together with the confirmation pull-downs, driven
// the way the memo program's command loop drives them.
#include <array>
#include <optional>
#include <string>

#include "menu_fixture.h"

namespace {

using namespace menu_test;

// Entry pick rectangles of the memo bar on a 640 x 480 screen with the 8 x 16
// font: labels from x 15, each followed by two blanks.
constexpr Rect kChoose{15, 7, 63, 28};
constexpr Rect kRandom{79, 7, 127, 28};
constexpr Rect kExit{143, 7, 175, 28};
constexpr Rect kPrint{191, 7, 231, 28};

// The memo bar as the command loop draws it; returns the screen with it.
Frame draw_bar(MemoMenus& m) {
    VX_bar_draw(&m.bar, false);
    return frame();
}

// One pick on the bar, as the command loop makes it.
int16_t pick(MemoMenus& m) {
    int16_t choice = 0;
    VX_bar_choose(&choice, &m.bar);
    return choice;
}

TEST(MenuBar, DrawnBarEndsShortOfTheScreenEdgeAndShowsItsEntries) {
    Kit kit;
    MemoMenus m;
    VX_bar_draw(&m.bar, false);
    EXPECT_EQ(m.bar.right, 629);
    EXPECT_EQ(m.bar.box, (Rect{5, 5, 629, 29}));
    EXPECT_EQ(saveDepth, 1);
    EXPECT_EQ(menuMouseMode, 1);
    EXPECT_EQ(kit.run().pixel(5, 15), colours.frameColour);
    EXPECT_EQ(kit.run().pixel(629, 15), colours.frameColour);
    EXPECT_EQ(kit.run().pixel(300, 15), colours.popupBack);
    EXPECT_EQ(kit.run().pixel(632, 32), colours.shadowColour);
    // The C of "Choose" is in the hot letter colour.
    EXPECT_GT(kit.run().count(Rect{15, 9, 22, 24}, colours.hotLetter), 0);
}

TEST(MenuBar, NarrowBarIsWidenedToHoldItsEntries) {
    Kit kit;
    MemoMenus m;
    m.bar.right = 0;
    VX_bar_draw(&m.bar, true);
    EXPECT_GE(m.bar.right, 5 + 4 * 16 + 6 * 8 + 6 * 8 + 4 * 8 + 5 * 8);
    EXPECT_EQ(saveDepth, 2);
    VX_pop_rect(&kitStatus);
    EXPECT_EQ(saveDepth, 1);
}

TEST(MenuBar, KeysPickWrapOrCancel) {
    struct Case {
        std::string script;
        int16_t start;
        int16_t choice;
        Rect picked;
    };
    const Case cases[] = {
        {"key x", 1, 3, kExit},
        {"key X", 1, 3, kExit},
        {"key p", 1, 4, kPrint},
        {"key c", 2, 1, kChoose},
        {"key q", 1, -1, {}},
        {"key Esc", 1, -2, {}},
        {"key PgUp", 1, -2, {}},
        {"key Ctrl+A", 1, -2, {}},
        {"key Enter", 1, -1, {}},
        {"key Up", 1, -1, {}},
        {"key Left", 1, 4, kPrint},
        {"key Right", 4, 1, kChoose},
        {"key Right", 1, 2, kRandom},
        {"key Left", 2, 1, kChoose},
        // Keys as layouts give them: the key and the character on it.
        {"key C=с", 2, 1, kChoose},
        {"key X=Ч", 1, 3, kExit},
        {"key P=π", 1, 4, kPrint},
        {"key ;=ж", 1, -1, {}},
        {"key Q=x", 1, 3, kExit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Kit kit(c.script);
        MemoMenus m;
        m.bar.current = c.start;
        const Frame before = draw_bar(m);
        const int16_t choice = pick(m);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(menuMouseMode, 0);
        EXPECT_EQ(inputEvent.keyHit, 0);
        if (choice > 0) {
            EXPECT_EQ(m.bar.highlight, c.picked);
            EXPECT_EQ(m.bar.dropX, c.picked.left);
            EXPECT_EQ(m.bar.current, choice);
            EXPECT_EQ(kit.run().pixel(c.picked.left + 1, 27), colours.popupBack ^ MaxColor());
            VX_menu_unhighlight(&m.bar);
        } else {
            EXPECT_EQ(m.bar.dropX, -1);
        }
        EXPECT_EQ(frame(), before);
    }
}

TEST(MenuBar, MousePressPicksTheEntryUnderThePointer) {
    struct Case {
        int x, y;
        int16_t choice;
        Rect picked;
    };
    for (const Case c : {Case{150, 15, 3, kExit}, Case{15, 7, 1, kChoose}, Case{231, 28, 4, kPrint},
                         Case{70, 15, -1, {}}, Case{150, 6, -1, {}}, Case{400, 15, -1, {}}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Kit kit("move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\npress\nrelease\n");
        MemoMenus m;
        const Frame before = draw_bar(m);
        const int16_t choice = pick(m);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(menuMouseMode, 1);
        if (choice > 0) {
            EXPECT_EQ(m.bar.highlight, c.picked);
            EXPECT_NE(frame(), before);
            VX_menu_unhighlight(&m.bar);
        } else {
            EXPECT_EQ(m.bar.dropX, -1);
            EXPECT_EQ(m.bar.highlight, Rect{});
            VX_menu_unhighlight(&m.bar); // nothing to remove: nothing changes
        }
        EXPECT_EQ(frame(), before);
    }
}

TEST(MenuBar, PullDownHangsUnderThePickedEntry) {
    Kit kit("key x\nkey Enter\n");
    MemoMenus m;
    draw_bar(m);
    ASSERT_EQ(pick(m), 3);
    VX_bar_drop(&m.bar, &m.exitMenu);
    EXPECT_EQ(m.exitMenu.left, 143);
    EXPECT_EQ(m.exitMenu.top, 29);
    VX_pull_draw(&m.exitMenu, true);
    EXPECT_EQ(m.exitMenu.box, (Rect{143, 29, 195, 53}));
    EXPECT_EQ(saveDepth, 2);
    // In keyboard mode the pointer goes to the pull-down's top row.
    EXPECT_EQ(mouse(), std::make_pair(int16_t{143}, int16_t{37}));
    VX_pop_rect(&kitStatus);
    VX_menu_unhighlight(&m.bar);
}

TEST(MenuBar, ConfirmationWithKeysAndMouse) {
    // A second pick right after the confirmation.
    struct Then {
        bool keyConsumed; // the command loop takes the key that ended the first
        int16_t choice;
        Rect highlight;
        Confirm confirmed;
        bool rowShown; // the opening shows row 1 highlighted at its first poll
    };
    struct Case {
        std::string script;
        int16_t follow;
        int16_t pulled;
        bool keyLeft; // the key that ended the follow is still pending
        std::optional<Then> then{};
    };
    const Case cases[] = {
        {"key x\nkey Enter", 0, 1, true},
        {"key x\nkey Down\nkey Enter", 0, 1, true},
        {"key x\nkey x\nkey Enter", 0, 1, true},
        {"key x\nkey Esc", -99, 99, true},
        {"key x\nkey Right", -2, 99, true},
        {"key x\nkey Left", -2, 99, true},
        // A click on the entry leaves the pull-down open until the next
        // press or key: on its row it goes in, on the entry or outside it
        // closes, on another entry it hands that entry the press.
        {"click 150 15\nclick 150 45", 0, 1, false},
        {"click 150 15\nkey Enter", 0, 1, true},
        {"click 150 15\nkey Esc", -99, 99, true},
        {"click 150 15\nkey Right", -2, 99, true},
        {"click 150 15\nclick 150 15", -3, 99, false},
        {"click 150 15\nclick 400 400", -3, 99, false},
        {"click 150 15\nclick 30 15", -1, 99, false},
        // Let go anywhere but on the entry: closed, as with keys.
        {"move 150 15\npress\nmove 300 300\nrelease", -3, 99, false},
        // Opened by a key, a click on the entry closes it.
        {"key x\nclick 150 15", -3, 99, false},
        {"key x\nclick 400 400", -3, 99, false},
        {"key x\nclick 30 15", -1, 99, false},
        {"drag 150 15 150 40", 0, 1, false},
        {"move 150 15\npress\nmove 30 15\nrelease", -1, 99, false},
        {"move 150 15\npress\nmove 150 45\nmove 300 300\nrelease", 0, -1, false},
        // A press held for a while: the follow sees it first, then the
        // pull-down's own tracking.
        {"key x\nmove 150 45\npress\nwait 20\nrelease", 0, 1, false},
        // A pending Right opens the neighbour.
        {"key x\nkey Right\nkey Enter", -2, 99, true, Then{false, 4, kPrint, {0, 1}, false}},
        // Reopening with keys starts on the last choice.
        {"key x\nkey Enter\nkey x\nkey Esc", 0, 1, true, Then{true, 3, kExit, {-99, 99}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Kit kit(c.script);
        MemoMenus m;
        const Frame before = draw_bar(m);
        ASSERT_EQ(pick(m), 3);
        const Confirm got = confirm(m, m.exitMenu);
        EXPECT_EQ(got.follow, c.follow);
        EXPECT_EQ(got.pulled, c.pulled);
        EXPECT_EQ(inputEvent.keyHit, c.keyLeft ? 1 : 0);
        EXPECT_EQ(saveDepth, 1);
        EXPECT_EQ(frame(), before);
        if (c.then) {
            const Then& t = *c.then;
            if (t.keyConsumed)
                inputEvent.keyHit = 0;
            const int16_t choice = pick(m);
            ASSERT_EQ(choice, t.choice);
            EXPECT_EQ(m.bar.highlight, t.highlight);
            FirstPollFrame::arm();
            const Confirm second = confirm(m, choice == 4 ? m.printMenu : m.exitMenu);
            pollHookAfter = nullptr;
            EXPECT_EQ(second.follow, t.confirmed.follow);
            EXPECT_EQ(second.pulled, t.confirmed.pulled);
            if (t.rowShown) {
                ASSERT_TRUE(FirstPollFrame::taken);
                EXPECT_EQ(FirstPollFrame::pixel(150, 40), colours.popupBack ^ MaxColor());
            }
            EXPECT_EQ(frame(), before);
        }
        EXPECT_TRUE(kit.script_done());
    }
}

TEST(MenuBar, KeyboardFollowMovesThePointerDownARowPerStep) {
    // The pull-down puts the pointer at (143, 37); going in moves it one row
    // down, a sideways arrow (which also steps the pull-down) two.
    struct Case {
        std::string key;
        int16_t follow;
        int16_t y;
    };
    for (const Case& c :
         {Case{"Enter", 0, 57}, Case{"Down", 0, 57}, Case{"x", 0, 57}, Case{"Right", -2, 77},
          Case{"Left", -2, 77}, Case{"Esc", -99, 37}, Case{"q", -99, 37}}) {
        SCOPED_TRACE(c.key);
        Kit kit("key x\nkey " + c.key + "\n");
        MemoMenus m;
        draw_bar(m);
        ASSERT_EQ(pick(m), 3);
        VX_bar_drop(&m.bar, &m.exitMenu);
        VX_pull_draw(&m.exitMenu, true);
        int16_t result = 99;
        VX_bar_follow(&m.bar, &m.exitMenu, &result);
        EXPECT_EQ(result, c.follow);
        EXPECT_EQ(inputEvent.keyHit, 1);
        EXPECT_EQ(mouse(), std::make_pair(int16_t{143}, c.y));
        VX_pop_rect_replace(&kitStatus);
        VX_menu_unhighlight(&m.bar);
    }
}

TEST(MenuBar, BarsOfAnySizeArePickedSafelyAndLeaveNoTrace) {
    // 70 entries of 79 characters reach far beyond 16-bit coordinates.
    struct Case {
        int16_t n;
        std::array<int16_t, 4> choices; // Left, Right, Right, a click at x 300
    };
    for (const Case& c :
         {Case{0, {-1, -1, -1, -1}}, Case{1, {1, 1, 1, 1}}, Case{70, {70, 1, 2, 1}}}) {
        const int16_t n = c.n;
        SCOPED_TRACE(n);
        Kit kit("key Left\nkey Right\nkey Right\nclick 300 15\n");
        MenuList bar{};
        fill_long_list(&bar, n);
        bar.left = shadowDX;
        bar.top = shadowDY;
        bar.right = screenRect.right;
        const Frame before = frame();
        VX_bar_draw(&bar, true);
        EXPECT_GE(bar.box.right, bar.box.left);
        EXPECT_EQ(saveDepth, 2);
        for (const int16_t want : c.choices) {
            int16_t choice = 0;
            VX_bar_choose(&choice, &bar);
            EXPECT_EQ(choice, want);
            if (choice > 0)
                VX_menu_unhighlight(&bar);
        }
        VX_pop_rect(&kitStatus);
        EXPECT_EQ(saveDepth, 1);
        EXPECT_EQ(frame(), before);
        VX_menu_free(&bar);
    }
}

} // namespace
