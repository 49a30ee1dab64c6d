// Pull-down menus on their own: geometry, keyboard and mouse choice, the
// title bar and its close box, sub-menu placement.
#include <string>

#include "menu_fixture.h"
#include "support/tone_log.h"

namespace {

using namespace menu_test;

// "Name", a separator, "Extension" (disabled) and "Date-Time" at (100, 100):
// box (100, 100) to (192, 172); row i's band runs from y 104 + 16 (i - 1)
// to 104 + 16 i.
struct SortMenu {
    MenuList list{};
    SortMenu() {
        fill_list(&list, {"Name", "_", "Extension", "Date-Time"});
        // Entries count from 1, as in VX_menu_set_text, so 3 is "Extension".
        list.enabled[3] = 0;
        list.left = 100;
        list.top = 100;
    }
    // Each test declares its SortMenu after the Kit, so the list is freed while the Kit still
    // exists.
    ~SortMenu() { VX_menu_free(&list); }
};

// The rectangle a highlight covers in row i of a SortMenu, one pixel inside the box at either
// side. Row 4 has its top at 104 + 48 = 152 and its bottom at 167.
Rect row(int16_t i) {
    const int16_t top = static_cast<int16_t>(104 + 16 * (i - 1));
    return Rect{101, top, 191, static_cast<int16_t>(top + 15)};
}

TEST(PullDown, BoxSeparatorAndGreyedItem) {
    Kit kit;
    SortMenu s;
    // Text pixels of row 3 with the item enabled, then disabled.
    auto row3_text = [&] { return kit.run().count(Rect{110, 136, 181, 151}, colours.popupText); };
    // The enabled row is drawn first to get a pixel count that the greyed one can be measured
    // against.
    s.list.enabled[3] = 1;
    VX_pull_draw(&s.list, true);
    const int plainText = row3_text();
    VX_pop_rect(&kitStatus);
    s.list.enabled[3] = 0;
    const Frame before = frame();
    VX_pull_draw(&s.list, true);
    // The longest entries have 9 characters: 72 pixels of text and 20 of side margins make the
    // width of 92. Four rows of 16 and two margins of 4 make the height of 72.
    EXPECT_EQ(s.list.box, (Rect{100, 100, 192, 172}));
    EXPECT_EQ(s.list.right, 192);
    EXPECT_EQ(s.list.firstShown, 1);
    EXPECT_EQ(s.list.lastShown, 4);
    // One save above the resting depth of 1: the screen under the box, given back by the pop.
    EXPECT_EQ(saveDepth, 2);
    EXPECT_EQ(kit.run().pixel(100, 130), colours.frameColour);
    EXPECT_EQ(kit.run().pixel(150, 128), colours.frameColour) << "separator line";
    EXPECT_EQ(kit.run().pixel(195, 175), colours.shadowColour);
    // The checkerboard in popupBack takes about half of the greyed text.
    const int greyText = row3_text();
    // Wide bounds, because the letters' pixels do not fall evenly on the checkerboard.
    EXPECT_GT(greyText, plainText / 4);
    EXPECT_LT(greyText, plainText);
    VX_pop_rect(&kitStatus);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(saveDepth, 1);
}

TEST(PullDown, TitleWiderThanItemsSetsTheWidth) {
    Kit kit;
    MenuList list{};
    fill_list(&list, {"One", "Two"});
    VX_menu_set_title(&list, "A title wider than items");
    list.left = 100;
    list.top = 100;
    VX_pull_draw(&list, false);
    // The title's 24 characters set the width although VX_pull_title is not called: VX_pull_draw
    // already allows for them.
    EXPECT_EQ(list.box.right - list.box.left, 24 * 8 + 2 * colours.hMargin);
    VX_menu_free(&list);
}

TEST(PullDown, KeptOnTheScreenWithItsShadow) {
    Kit kit;
    MenuList list{};
    fill_list(&list, {"Right edge"});
    list.left = 600;
    list.top = 470;
    VX_pull_draw(&list, true);
    EXPECT_EQ(list.box.right + shadowDX, screenRect.right);
    EXPECT_EQ(list.box.bottom + shadowDY, screenRect.bottom);
    // The list's own position is updated with the box, so code that places something beside it
    // afterwards reads where it really is.
    EXPECT_EQ(list.left, list.box.left);
    // The box was moved and not clipped: the ten characters keep their full 80 pixels.
    EXPECT_EQ(list.box.right - list.box.left, 80 + 2 * colours.hMargin);
    EXPECT_EQ(list.right, list.box.right);
    VX_pop_rect(&kitStatus);
    VX_menu_free(&list);
}

// Enter and Right choose; the other closing keys give -1. Down from row 1 skips the separator and
// the disabled row and lands on 4, a second Down wraps to 1, and Up from 1 wraps to 4. The letter
// of the disabled "Extension" leaves Enter nothing to choose, until n goes back to "Name".
TEST(PullDown, KeyboardChoice) {
    struct Case {
        std::string script;
        int16_t choice;
        int16_t current;
    };
    const Case cases[] = {
        {"key Enter", 1, 1},         {"key Right", 1, 1},
        {"key Home", -1, 1},         {"key End", -1, 1},
        {"key PgUp", -1, 1},         {"key PgDn", -1, 1},
        {"key Esc", -1, 1},          {"key Left", -1, 1},
        {"key Ins", -1, 1},          {"key Ctrl+B", -1, 1},
        {"key d\nkey Enter", 4, 4},  {"key Down\nkey Enter", 4, 4},
        {"key Up\nkey Enter", 4, 4}, {"key Down\nkey Down\nkey Right", 1, 1},
        {"key e\nkey Enter", -1, 1}, {"key e\nkey n\nkey Enter", 1, 1},
        {"key q\nkey Esc", -1, 1},   {"key q\nkey Home", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Kit kit(c.script);
        SortMenu s;
        // In this mode drawing the pull-down also moves the pointer onto it, which the next check
        // relies on.
        menuMouseMode = 0;
        const Frame before = frame();
        VX_pull_draw(&s.list, true);
        EXPECT_EQ(mouse(), std::make_pair(int16_t{100}, int16_t{108}));
        const Frame drawn = frame();
        int16_t choice = 0;
        VX_pull_choose(&choice, &s.list);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(s.list.current, c.current);
        EXPECT_EQ(inputEvent.keyHit, 1) << "the closing key is left pending";
        if (choice > 0) {
            EXPECT_EQ(s.list.highlight, row(choice)) << "the chosen row stays highlighted";
            // A highlight inverts by XOR with MaxColor(), so applying it twice restores the row.
            EXPECT_EQ(kit.run().pixel(150, row(choice).top + 1), colours.popupBack ^ MaxColor());
            // For row 4 this is y 164, within its band of 152 to 167.
            EXPECT_EQ(mouse(), std::make_pair(int16_t{107}, int16_t(100 + 4 + 16 * choice - 4)));
            // Needed before the comparison with the drawn frame, as a choice leaves its row
            // inverted; a cancel does not.
            VX_menu_unhighlight(&s.list);
        }
        EXPECT_EQ(frame(), drawn);
        VX_pop_rect(&kitStatus);
        EXPECT_EQ(frame(), before);
        EXPECT_TRUE(kit.script_done());
    }
}

TEST(PullDown, HotLetterOnlyMovesTheHighlight) {
    Kit kit("key d\n");
    SortMenu s;
    menuMouseMode = 0;
    VX_pull_draw(&s.list, true);
    int16_t choice = 0;
    // The exception shows that the choice was still waiting for input after the letter: the script
    // ran out before it returned.
    EXPECT_THROW(VX_pull_choose(&choice, &s.list), zk::test::ScriptExhausted);
    EXPECT_EQ(s.list.current, 4);
}

TEST(PullDown, MouseChoice) {
    struct Case {
        // By row(), y 110 lies in row 1 (104 to 119), 128 in the separator (120 to 135), 144 in
        // the disabled row (136 to 151) and 160 in row 4 (152 to 167); 102 is in the top margin.
        int x, y;         // where the left button goes down
        std::string then; // the steps after
        int16_t choice;
    };
    // The press is in the script ahead of the steps.
    const Case cases[] = {
        {120, 110, "release", 1},
        {120, 160, "release", 4},
        {120, 110, "move 120 160\nrelease", 4},
        // Held over the separator, then onto a row: the row is chosen.
        {120, 128, "move 120 144\nmove 120 112\nrelease", 1},
        // Let go over the separator, a disabled row or the top margin:
        // nothing is chosen, and a pointer that then only moves onto a row
        // does not choose it.
        {120, 128, "release\nmove 120 144\nmove 120 112", -1},
        {120, 144, "release\nmove 120 160", -1},
        {120, 110, "move 300 300\nrelease", -1},
        {10, 10, "release", -1},
        {120, 102, "release\nmove 120 106", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + ": " + c.then);
        Kit kit("move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\npress\n" + c.then);
        SortMenu s;
        VX_pull_draw(&s.list, true);
        const Frame drawn = frame();
        // Reads on to the scripted press, so the choice starts with the left button already held
        // and is decided by where it is let go.
        until_buttons(4);
        int16_t choice = 0;
        VX_pull_choose(&choice, &s.list);
        EXPECT_EQ(choice, c.choice);
        if (choice > 0) {
            EXPECT_EQ(s.list.current, choice);
            EXPECT_EQ(s.list.highlight, row(choice));
            VX_menu_unhighlight(&s.list);
        } else {
            // A release that chooses nothing also leaves the current row as it was, whatever rows
            // the pointer crossed.
            EXPECT_EQ(s.list.current, 1);
        }
        EXPECT_EQ(frame(), drawn) << "no row is left inverted";
        VX_pop_rect(&kitStatus);
    }
}

using zk::test::ToneLog;

TEST(PullDown, CloseBoxBeepsFlashesAndCancels) {
    ToneLog tones;
    // Title bar from y 80 to 100; the "!" box is (100, 80) to (108, 100).
    Kit kit("click 103 90\n");
    SortMenu s;
    VX_menu_set_title(&s.list, "Sort");
    const Frame before = frame();
    VX_pull_draw(&s.list, true);
    // Comes after VX_pull_draw because the bar sits on the finished box: same left and right
    // edges, its bottom at the box's top.
    VX_pull_title(&s.list, true);
    EXPECT_EQ(s.list.titleBar, (Rect{100, 80, 192, 100}));
    EXPECT_EQ(s.list.closeBox, (Rect{100, 80, 108, 100}));
    EXPECT_EQ(s.list.rightBox, (Rect{184, 80, 192, 100}));
    // The title bar has a save of its own on top of the box's, hence the two pops at the end, the
    // bar's first.
    EXPECT_EQ(saveDepth, 3);
    const Frame drawn = frame();
    const uint64_t start = kit.run().clock_ms();
    int16_t choice = 0;
    VX_pull_run(&s.list, &choice, true);
    EXPECT_EQ(choice, -1);
    EXPECT_EQ(tones.text(), "444 50\n");
    EXPECT_GE(kit.run().clock_ms() - start, 1050u);
    EXPECT_EQ(frame(), drawn) << "the box flashes twice and ends as it was";
    VX_pop_rect(&kitStatus);
    VX_pop_rect(&kitStatus);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(saveDepth, 1);
}

// VX_pull_run tells three endings apart: a row number for a choice, -1 for a cancel by key or
// close box, and 0 for a click that chose nothing. Without a title, the click at 103 90 that hits
// the close box in the test above is just a click elsewhere.
TEST(PullDown, RunEndsOnAChoiceOrAClickElsewhere) {
    struct Case {
        std::string script;
        int16_t mode;
        int16_t choice;
    };
    const Case cases[] = {
        {"click 120 160", 1, 4}, {"click 400 400", 1, 0}, {"click 120 160 right", 1, 0},
        {"key Enter", 1, 1},     {"key Esc", 1, -1},      {"key Down\nkey Enter", 0, 4},
        {"click 103 90", 1, 0},  {"key Enter", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Kit kit(c.script);
        SortMenu s; // untitled: no close box
        menuMouseMode = c.mode;
        VX_pull_draw(&s.list, true);
        // Preset to a value that is no result, since 0 is a valid one here.
        int16_t choice = 99;
        VX_pull_run(&s.list, &choice, true);
        EXPECT_EQ(choice, c.choice);
        // The box is still on the screen after the run; taking it down is up to the caller.
        EXPECT_EQ(saveDepth, 2);
        EXPECT_TRUE(kit.script_done());
        VX_pop_rect(&kitStatus);
    }
}

TEST(PullDown, SubMenuBesideTheParentRow) {
    Kit kit;
    SortMenu parent;
    VX_pull_draw(&parent.list, true);
    MenuList child{};
    fill_list(&child, {"Up", "Down"});

    menuMouseMode = 0;
    // With no row to line up with, the sub-menu goes to the parent's top right corner, (192, 100),
    // and the pointer to (199, 112).
    VX_pull_beside(&parent.list, &child); // nothing highlighted
    EXPECT_EQ(child.left, parent.list.box.right);
    EXPECT_EQ(child.top, parent.list.box.top);
    EXPECT_EQ(mouse(), std::make_pair(int16_t(child.left + 7), int16_t(child.top + 4 + 8)))
        << "the pointer goes to the sub-menu's first row";

    Rect r;
    VX_highlight_item(4, &parent.list, &r);
    VX_pull_beside(&parent.list, &child);
    EXPECT_EQ(child.left, row(4).right);
    // Raised by the margin so that first rows line up: row 4 starts at 152, the sub-menu at 148,
    // and its own first row at 152 again.
    EXPECT_EQ(child.top, row(4).top - colours.vMargin);
    EXPECT_EQ(mouse(), std::make_pair(int16_t(child.left + 7), int16_t(child.top + 4 + 8)));
    VX_menu_free(&child);
    VX_pop_rect(&kitStatus);
}

TEST(PullDown, ListsOfAnySizeAreDrawnAndChosenSafely) {
    // No entries, one, 26 that fit the height, and 70 that do not: 70 rows of 16 need 1120 pixels.
    // The 79 characters of an entry take 632 pixels before margins, so the width is strained as
    // well.
    for (int16_t n : {int16_t{0}, int16_t{1}, int16_t{26}, int16_t{70}}) {
        SCOPED_TRACE(n);
        Kit kit("key Up\nkey Enter\n");
        MenuList list{};
        fill_long_list(&list, n);
        list.left = 50;
        list.top = 40;
        menuMouseMode = 0;
        const Frame before = frame();
        VX_pull_draw(&list, true);
        int16_t choice = 0;
        VX_pull_choose(&choice, &list);
        // With 70 entries the wrap has to reach a row that did not fit on the screen at first; an
        // empty list gives -1, like a cancel.
        EXPECT_EQ(choice, n == 0 ? -1 : n) << "Up from the first item wraps to the last";
        if (choice > 0)
            VX_menu_unhighlight(&list);
        VX_pop_rect(&kitStatus);
        EXPECT_EQ(saveDepth, 1);
        EXPECT_EQ(frame(), before);
        VX_menu_free(&list);
    }
}

} // namespace
