// The chooser dialog driven by scripted keys and pointer steps: list box
// paging and scrolling, marks, the button bar and the dialog's ways out.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>

#include "chooser_fixture.h"
#include "gfx/driver.h"
#include "gfx/gfx.h"
#include "pc/clock.h"
#include "vx/menu/menulist.h"

namespace chooser_test {
namespace {

// geometry() and run() both place the dialog here, so points measured on a trial drawing still hit
// the same parts when the real dialog runs.
constexpr int16_t kX = 40;
constexpr int16_t kY = 40;
constexpr const char* kTitle = "Memo Files";

// What the dialog draws for a listing, learnt by drawing it once and taking
// it down again.
struct Geometry {
    Rect listRect;
    ScrollBar bar;
    Rect rowBox;
    Rect keyBox;
    // Indexed from 1 like the menu items, so element 0 stays unused. Without options the bar has
    // three buttons and element 4 keeps its zero point.
    std::array<Point, 5> buttons{}; // centres of buttons 1..4
};

struct DialogResult {
    int16_t index = 0;
    int16_t count = 0;
};

class ChooserDialog : public ::testing::Test {
  protected:
    // The two-digit numbers make name order equal to number order, so in a listing sorted by name
    // row j of the first page is file j.
    void files(int n) { touch_numbered("f%02d.zk", 1, n); }

    // Needs a started kit and the test's files already in place. The numbers hold only for a later
    // run with the same files, display mode, selection mode and options, since these decide the
    // sizes and the buttons.
    Geometry geometry(uint8_t multiSelect = 0, uint8_t allowOptions = 0) {
        OwnedList scanned;
        int16_t status = 0;
        VX_scan_files("*.zk", &scanned.list, &status);
        // The list box shows at most 8 rows: 20 files give 8, 5 files give 5.
        const int16_t rows = scanned.list.entryCount > 8 ? 8 : scanned.list.entryCount;
        Geometry g;
        MenuList rowMenu{};
        MenuList keyBar{};
        VX_draw_file_list(kX, kY, &rowMenu, &scanned.list, kTitle, "", 1, rows, &g.listRect,
                          &g.bar);
        // Must follow the drawing of the list, which fills in listRect: the bar hangs from that
        // rectangle.
        VX_key_bar(g.listRect, &keyBar, multiSelect, allowOptions, 1);
        g.rowBox = rowMenu.box;
        g.keyBox = keyBar.box;
        for (int i = 1; i <= keyBar.count; ++i) {
            // itemPos is relative to the bar's box, while clicks use screen coordinates. With the
            // vga layout checked in KeyBarLayout, button 1 lies at 40 + 10 + 12 = 62 across and
            // 150 + 4 + 10 = 164 down.
            g.buttons[i] = Point{static_cast<int16_t>(keyBar.box.left + keyBar.itemPos[i].x + 12),
                                 static_cast<int16_t>(keyBar.box.top + keyBar.itemPos[i].y + 10)};
        }
        // Pops to a depth instead of popping a number of entries, because the key bar takes one or
        // two entries depending on whether it needs the widening strip.
        VX_pop_to(1);
        VX_menu_free(&rowMenu);
        VX_menu_free(&keyBar);
        return g;
    }

    // Centre of row j of the list box.
    static Point row(const Geometry& g, int j) {
        // Rows count from 1, so row 4 is centred three and a half line heights below the top
        // margin. The margins and the line height are globals of the running kit, so the point
        // fits only the display mode then active.
        return Point{static_cast<int16_t>(g.rowBox.left + 40),
                     static_cast<int16_t>(g.rowBox.top + colours.vMargin + (j - 1) * lineHeight +
                                          lineHeight / 2)};
    }

    // Point on the tick of row j (the foot of its short stroke).
    static Point tick(const Geometry& g, int j) {
        // j * lineHeight, not j - 1, gives the lower edge of row j, where the foot of the stroke
        // is.
        return Point{static_cast<int16_t>(g.rowBox.left + colours.hMargin - 13),
                     static_cast<int16_t>(g.rowBox.top + colours.vMargin + j * lineHeight)};
    }

    // Runs the dialog on *.zk and checks that it leaves the screen and the
    // save stack as it found them.
    DialogResult run(uint8_t multiSelect, uint8_t allowOptions, const char* filter = "") {
        // Needs a started kit whose script ends the dialog. The listing is left in owned for the
        // test to inspect, so tests that run the dialog repeatedly free it before the next run. A
        // script with steps left over fails too, which catches a dialog that closed too early.
        const auto before = Kit::screen();
        const int16_t depth = saveDepth;
        DialogResult r;
        VX_file_dialog(kTitle, "", kX, kY, filespec, path, filter, multiSelect, 1, 1, 1,
                       allowOptions, &owned.list, &r.index, &r.count);
        EXPECT_EQ(saveDepth, depth);
        EXPECT_TRUE(Kit::screen() == before) << "the screen was not restored";
        EXPECT_TRUE(kit->script_done()) << "script steps left over";
        return r;
    }

    // A fresh kit; the previous one is closed first.
    void start(const std::string& script = "", const std::string& display = "vga") {
        // Without this reset the new kit would be built while the old one still exists, because
        // the assignment below destroys the old one only after make_unique has returned.
        kit.reset();
        kit = std::make_unique<Kit>(script, display);
    }

    // Ends in a newline so that steps can be joined with + into one script.
    static std::string click(Point p) {
        return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }

    // Members are destroyed in reverse order: the listing is freed first, then the kit is closed,
    // and the folder goes last.
    TempFolder folder{kMadeCurrent, "zk-chooser"};
    std::unique_ptr<Kit> kit;
    OwnedList owned;
    // Writable buffers, since the dialog takes the pattern and path as work texts. GoogleTest
    // builds a new fixture for every test, so changes do not carry over to the next one.
    char filespec[80] = "*.zk";
    char path[80] = "";
};

TEST_F(ChooserDialog, PagingKeysWithTwentyEntries) {
    files(20);
    struct Case {
        const char* keys;
        int16_t top;
    };
    // With 20 entries and 8 rows the last page starts at 20 - 8 + 1 = 13. PgDn goes from 1 to 9,
    // and a second one would reach 17 but stops at 13; PgUp from there gives 13 - 8 = 5. A lone
    // PgDn gives 9, so "End PgDn" ending at 13 shows that End itself moved the page.
    const Case cases[] = {
        {"PgDn", 9},
        {"PgDn PgDn", 13},
        {"PgDn PgDn End", 13},
        {"PgDn PgDn End PgUp", 5},
        {"PgDn PgDn End PgUp Home", 1},
        {"End PgDn", 13},
        {"PgUp", 1},
    };
    for (const Case& c : cases) {
        start(std::string("key ") + c.keys + " Esc\n");
        // Drops the previous case's listing; on the first pass the list is still empty.
        VX_filelist_free(&owned.list);
        const DialogResult r = run(0, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(owned.list.topEntry, c.top) << c.keys;
        EXPECT_EQ(owned.list.pageRows, 8);
    }
}

TEST_F(ChooserDialog, PagingWithFewEntries) {
    struct Case {
        int files;
        int16_t rows;
        int16_t top;
        uint8_t scrollBar;
    };
    // The cases sit around the page size: 8 files just fit and need no scroll bar, while 9 need
    // one and can scroll by a single row, so PgDn stops at 9 - 8 + 1 = 2.
    for (const Case& c : {Case{1, 1, 1, 0}, Case{8, 8, 1, 0}, Case{9, 8, 2, 1}}) {
        TempFolder inner{kMadeCurrent, "zk-chooser"};
        files(c.files);
        start("key PgDn Esc\n");
        // geometry() only draws and takes down again, so the scripted keys are still waiting when
        // run() starts.
        EXPECT_EQ(geometry().bar.vertical, c.scrollBar) << c.files << " files";
        VX_filelist_free(&owned.list);
        run(0, 0);
        EXPECT_EQ(owned.list.entryCount, c.files);
        EXPECT_EQ(owned.list.pageRows, c.rows);
        EXPECT_EQ(owned.list.topEntry, c.top) << c.files << " files";
    }
}

TEST_F(ChooserDialog, ScrollBarClicksWithTwentyEntries) {
    files(20);
    start();
    const Geometry g = geometry();
    ASSERT_EQ(g.bar.vertical, 1);
    // Two pixels above the trough's end, which is below the thumb while the list is on an early
    // page.
    const Point troughBelow{static_cast<int16_t>(g.bar.vTrough.left + 10),
                            static_cast<int16_t>(g.bar.vTrough.bottom - 2)};
    const Point downArrow{static_cast<int16_t>(g.bar.downBox.left + 10),
                          static_cast<int16_t>(g.bar.downBox.bottom - 8)};
    struct Case {
        std::string steps;
        int16_t top;
    };
    // PgDn puts the top at 9, and each arrow click adds 1: three clicks give 12, while five would
    // give 14 and stop at 13, the last page.
    const Case cases[] = {
        {click(troughBelow), 13}, // a page step would end at 16: straight to the last page
        {"key PgDn\n" + click(downArrow), 10},
        {"key PgDn\n" + click(downArrow) + click(troughBelow), 10}, // would pass the end
        {"key PgDn\n" + click(downArrow) + click(downArrow) + click(downArrow), 12},
        {"key PgDn\n" + click(downArrow) + click(downArrow) + click(downArrow) + click(downArrow) +
             click(downArrow),
         13},
    };
    for (const Case& c : cases) {
        start();
        // Added after start() because the steps contain points that were measured on an earlier
        // kit of the same display mode.
        kit->run().add_script(c.steps + "key Esc\n");
        VX_filelist_free(&owned.list);
        run(0, 0);
        EXPECT_EQ(owned.list.topEntry, c.top) << c.steps;
    }
}

// Virtual time every pass of the dialog's loop adds, as slower work would.
uint32_t workPerPass = 0;
// Runs as pollHookBefore, and takes its amount from the variable above. It moves the clock on
// without any script step, so a test can tell timing by the clock from timing by loop passes.
void add_work() {
    pc::delay_ms(workPerPass);
}

TEST_F(ChooserDialog, AClickOnAnArrowStepsOnceInEveryDisplayMode) {
    files(20);
    for (const char* display : {"cga2", "cga4", "ega", "vga", "mcga", "vga256", "svga"}) {
        SCOPED_TRACE(display);
        start("", display);
        // Measured anew for each mode, since fonts, margins and screen size differ and the arrow
        // lies elsewhere.
        const Geometry g = geometry();
        ASSERT_EQ(g.bar.vertical, 1);
        const Point down{static_cast<int16_t>((g.bar.downBox.left + g.bar.downBox.right) / 2),
                         static_cast<int16_t>((g.bar.downBox.top + g.bar.downBox.bottom) / 2)};
        // An arrow off the screen could not be clicked, and the failure below would then look like
        // a scrolling fault.
        ASSERT_LT(down.x, screenRect.right);
        kit->run().add_script(click(down) + "key Esc\n");
        VX_filelist_free(&owned.list);
        run(0, 0);
        // The list starts at 1, so one step gives 2; a click that repeated would give 3 or more.
        EXPECT_EQ(owned.list.topEntry, 2);
    }
}

TEST_F(ChooserDialog, AHeldButtonStepsByTheClockNotByTheLoop) {
    // One step at the press, one 400 ms after it, then one every 60 ms: a
    // hold of 1000 ms makes 1 + 1 + (1000 - 400) / 60 = 12 steps, a click
    // or a hold under 400 ms one. However much work a pass of the loop does.
    files(40);
    // Forty entries put the last page at 33, so no case below is cut short by the end of the list.
    start();
    const Geometry g = geometry();
    const Point down{static_cast<int16_t>(g.bar.downBox.left + 10),
                     static_cast<int16_t>(g.bar.downBox.bottom - 8)};
    const Point below{static_cast<int16_t>(g.bar.vTrough.left + 10),
                      static_cast<int16_t>(g.bar.vTrough.bottom - 2)};
    // Moves before pressing, so that the press lands on p, and keeps the button down for ms of the
    // script's time.
    auto held = [](Point p, int ms) {
        return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\npress\nwait " +
               std::to_string(ms) + "\nrelease\n";
    };
    struct Case {
        std::string steps;
        int16_t top;
    };
    // The top is 1 plus the steps made. Holding the arrow for 1000 ms makes 12 steps, giving 13; a
    // click before and after it gives 1 + 1 + 12 + 1 = 15. In the trough a step is a page: 300 ms
    // gives 1 + 8 = 9, and 405 ms just includes the repeat at 400 ms but not the one at 460 ms,
    // giving 17.
    const Case cases[] = {
        {click(down), 2},       {held(down, 300), 2},
        {held(down, 1000), 13}, {click(down) + held(down, 1000) + click(down), 15},
        {held(below, 300), 9}, // a page of 8 rows
        {held(below, 405), 17},
    };
    // The same tops are expected with and without 20 ms of extra work, which is the point of the
    // test.
    for (const uint32_t work : {0u, 20u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.steps + " with " + std::to_string(work) + " ms a pass");
            start(c.steps + "key Esc\n");
            workPerPass = work;
            pollHookBefore = add_work;
            VX_filelist_free(&owned.list);
            run(0, 0);
            // The hook is global and would otherwise go on adding time in later cases and tests.
            pollHookBefore = nullptr;
            EXPECT_EQ(owned.list.topEntry, c.top);
        }
    }
}

TEST_F(ChooserDialog, DraggingTheThumbScrollsTheList) {
    files(20);
    start();
    const Geometry g = geometry();
    const Rect trough = g.bar.vTrough;
    const Rect thumb = g.bar.vThumb;
    const int span = trough.bottom - trough.top;
    // The drag grabs the thumb at its middle, so the thumb's top is the pointer's y less this half
    // height.
    const int up = (thumb.bottom - thumb.top) / 2;
    const int x = thumb.left + 8;
    const int y = (thumb.top + thumb.bottom) / 2;
    struct Case {
        int to;
        int16_t top;
    };
    const int middle = trough.top + span / 2;
    // Follows the steps from pointer to entry, with whole-number division at both: the thumb's top
    // as a percentage of the trough, then that share of 20 entries. In a trough of 100 pixels with
    // a thumb of 40, a centre 50 pixels down gives 30 percent and entry 6. Below 5 percent the
    // result would be 0, so it is raised to 1, the first entry.
    const auto top_for = [&](int centre) {
        const int pos = (centre - up - trough.top) * 100 / span;
        return static_cast<int16_t>(std::max(1, pos * 20 / 100));
    };
    // The outer two targets lie 40 pixels beyond the trough's ends, so the thumb has to stop at
    // the last page (13) and the first (1).
    for (const Case& c :
         {Case{trough.bottom + 40, 13}, Case{middle, top_for(middle)}, Case{trough.top - 40, 1}}) {
        start("move " + std::to_string(x) + " " + std::to_string(y) + "\npress\nwait 10\nmove " +
              std::to_string(x) + " " + std::to_string(c.to) + "\nwait 10\nrelease\nkey Esc\n");
        VX_filelist_free(&owned.list);
        run(0, 0);
        EXPECT_EQ(owned.list.topEntry, c.top) << "dragged to y " << c.to;
    }
}

// Thumb percentages of long listings are worked out in 32 bits: the last
// page of 400 entries puts the thumb at the far end of its trough.
TEST_F(ChooserDialog, ThumbOfALongListingReachesTheEnd) {
    start();
    int16_t status = 0;
    VX_filelist_alloc(400, &owned.list, &status);
    ASSERT_EQ(status, 0);
    // The names are written straight into the allocated slots, counted from 1, so the test needs
    // no 400 files on disk.
    for (int i = 1; i <= 400; ++i) {
        std::snprintf(owned.list.names[i].get(), kFileNameSize, "n%03d.zk", i);
    }
    // The last page starts at 400 - 8 + 1 = 393. The position is 393 * 100 / 400 = 98 and the size
    // 8 * 100 / 400 = 2; the product 39300 no longer fits in 16 signed bits.
    owned.list.topEntry = 393;
    MenuList rowMenu{};
    ScrollBar bar;
    Rect listRect;
    VX_draw_file_list(kX, kY, &rowMenu, &owned.list, kTitle, "", 1, 8, &listRect, &bar);
    EXPECT_EQ(bar.vPos, 98);
    EXPECT_EQ(bar.vSize, 2);
    // The three pixels of slack allow for the percentages being rounded down.
    EXPECT_GE(bar.vThumb.top, bar.vTrough.bottom - 3);
    EXPECT_LE(bar.vThumb.bottom, bar.vTrough.bottom);
    VX_pop_to(1);
    VX_menu_free(&rowMenu);
}

TEST_F(ChooserDialog, UpOnTheFirstRowWrapsToTheLastShown) {
    files(20);
    start("key Up Enter\n");
    const DialogResult r = run(0, 0);
    EXPECT_EQ(r.count, 1);
    // The wrap stays within the shown page: row 8, not entry 20, and the list does not scroll.
    EXPECT_EQ(r.index, 8);
    EXPECT_EQ(owned.list.topEntry, 1);
    EXPECT_EQ(marked_names(owned.list), std::vector<std::string>{"f08.zk"});
}

TEST_F(ChooserDialog, ChooseFileReturnsTheNameOrNothing) {
    struct Case {
        int files;
        const char* script;
        int16_t status;
        const char* name;
    };
    const Case cases[] = {
        {1, "key Enter\n", 0, "f01.zk"},
        {3, "key Down Down Enter\n", 0, "f03.zk"},
        {3, "key Esc\n", -1, ""},
        {0, "", -1, ""}, // nothing matches: nothing shown
    };
    for (const Case& c : cases) {
        // A folder for each case, so that the last one, with 0 files, does not find those of the
        // earlier cases.
        TempFolder inner{kMadeCurrent, "zk-chooser"};
        files(c.files);
        Kit k(c.script);
        const auto before = Kit::screen();
        // Both results start with values that no case expects, so a call that leaves either
        // untouched fails, also when nothing is chosen.
        char result[kChosenNameSize] = "junk";
        int16_t status = 5;
        VX_choose_file("Zonkle Memo Files", "*.zk", result, &status);
        EXPECT_EQ(status, c.status) << c.script;
        EXPECT_STREQ(result, c.name) << c.script;
        EXPECT_EQ(saveDepth, 1);
        EXPECT_TRUE(Kit::screen() == before);
        EXPECT_TRUE(k.script_done());
    }
}

TEST_F(ChooserDialog, ClickingARowPicksItInSingleSelect) {
    files(5);
    // Also when the dialog was opened from the keyboard: the click, not the
    // row last highlighted by keys, decides.
    for (const int16_t mode : {int16_t{1}, int16_t{0}}) {
        start();
        const Geometry g = geometry();
        kit->run().add_script(click(row(g, 4)));
        // Set after start() and geometry(), so that neither can change the mode before the dialog
        // opens.
        menuMouseMode = mode;
        VX_filelist_free(&owned.list);
        const DialogResult r = run(0, 0);
        EXPECT_EQ(r.count, 1) << "mouse mode " << mode;
        EXPECT_EQ(r.index, 4) << "mouse mode " << mode;
        EXPECT_EQ(marked_names(owned.list), std::vector<std::string>{"f04.zk"});
    }
}

TEST_F(ChooserDialog, MultiSelectTicksUnticksAndEndsWithCtrlEnter) {
    files(5);
    start();
    const Geometry g = geometry(1);
    const Point t2 = tick(g, 2);
    const Point t3 = tick(g, 3);
    // The first click on row 2 ticks it and the second unticks it, while row 3 stays ticked. The
    // waits give the dialog time to redraw before each shot.
    kit->run().add_script(click(row(g, 2)) + "wait 5\nshot ticked.png\n" + click(row(g, 2)) +
                          click(row(g, 3)) + "wait 5\nshot unticked.png\nkey Ctrl+Enter\n");
    const DialogResult r = run(1, 0);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.index, kListUnhandled); // the code of Ctrl+Enter, the last event
    EXPECT_EQ(marked_names(owned.list), std::vector<std::string>{"f03.zk"});
    const auto& palette = gfx::palette();
    const auto ticked = zk::test::read_png("ticked.png");
    // A shot holds colours, not colour numbers, so the expected number goes through the palette
    // first.
    EXPECT_EQ(ticked.at(t2.x, t2.y), palette[colours.tickColour]);
    EXPECT_EQ(ticked.at(t3.x, t3.y), palette[colours.popupBack]);
    const auto unticked = zk::test::read_png("unticked.png");
    EXPECT_EQ(unticked.at(t2.x, t2.y), palette[colours.popupBack]) << "tick not erased";
    EXPECT_EQ(unticked.at(t3.x, t3.y), palette[colours.tickColour]);
}

TEST_F(ChooserDialog, EscReturnsNothingEvenWithMarks) {
    files(5);
    for (const char* way : {"key Esc\n", "esc button"}) {
        start();
        const Geometry g = geometry(1);
        // "esc button" is no script step but a label for the case: it is replaced by a click on
        // button 2, whose place is known only after geometry().
        const std::string out = std::strcmp(way, "key Esc\n") == 0 ? way : click(g.buttons[2]);
        kit->run().add_script("key Enter Down Enter\n" + out);
        VX_filelist_free(&owned.list);
        const DialogResult r = run(1, 0);
        EXPECT_EQ(r.count, 0) << way;
        // The marks stay in the listing after Esc, so a caller has to go by the count of 0 and not
        // by the marks.
        EXPECT_EQ(marked_names(owned.list), (std::vector<std::string>{"f01.zk", "f02.zk"}));
    }
}

TEST_F(ChooserDialog, EnterButtonEndsMultiSelect) {
    files(5);
    start();
    const Geometry g = geometry(1);
    // In multiple selection the Enter key only marks the row and the dialog stays open; button 1
    // is what ends it here.
    kit->run().add_script("key Down Enter\n" + click(g.buttons[1]));
    const DialogResult r = run(1, 0);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(marked_names(owned.list), std::vector<std::string>{"f02.zk"});
}

TEST_F(ChooserDialog, FilteredEntriesStayMarkedAndCannotBeUnmarked) {
    files(5);
    // Row 1 is already marked through the filter "f01", so the first Enter must not toggle it off.
    // The second marks row 2, and the count of 2 includes the filtered entry.
    start("key Enter Down Enter Ctrl+Enter\n");
    const DialogResult r = run(1, 0, "f01");
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(marked_names(owned.list), (std::vector<std::string>{"f01.zk", "f02.zk"}));
    EXPECT_EQ(owned.list.filterMarked[1], 1);
}

// Enter on a row the filter disabled picks nothing, and leaves no highlight
// bar behind when the highlight moves on.
TEST_F(ChooserDialog, EnterOnADisabledRowLeavesNoHighlightBehind) {
    files(5);
    start();
    const Geometry g = geometry(1);
    kit->run().add_script("key Enter Down\nwait 5\nshot moved.png\nkey Esc\n");
    const DialogResult r = run(1, 0, "f01");
    EXPECT_EQ(r.count, 0);
    const auto shot = zk::test::read_png("moved.png");
    const auto& palette = gfx::palette();
    const int x = g.rowBox.right - 3; // right of the names
    EXPECT_EQ(shot.at(x, row(g, 1).y), palette[colours.popupBack]) << "row 1 still highlighted";
    // The highlighted background is the popup colour XORed with MaxColor(): with a highest colour
    // of 15, colour 7 would show as 8.
    EXPECT_EQ(shot.at(x, row(g, 2).y), palette[colours.popupBack ^ MaxColor()]);
}

TEST_F(ChooserDialog, WithoutOptionsThereIsNoOptButtonAndNoOptionKeys) {
    files(3);
    start();
    // Single and multiple selection: the key bar's first and last keys.
    struct Bar {
        uint8_t multi;
        uint8_t options;
        int16_t count;
        std::string_view first;
        std::string_view last;
    };
    for (const Bar& b : {Bar{0, 0, 3, "enter", "move "}, Bar{1, 1, 4, "^ent ", "Opt"}}) {
        MenuList keyBar{};
        VX_key_bar(Rect{40, 40, 200, 150}, &keyBar, b.multi, b.options, 1);
        EXPECT_EQ(keyBar.count, b.count);
        EXPECT_EQ(VX_menu_text(&keyBar, 1), b.first);
        // The item at the bar's count is its last one, as items count from 1. Trailing blanks are
        // part of a text, so "move" without its blank would not match.
        EXPECT_EQ(VX_menu_text(&keyBar, b.count), b.last);
        VX_pop_to(1);
        VX_menu_free(&keyBar);
    }
    // Ctrl+O and Alt+O fall through to the list; Esc then ends the dialog.
    kit->run().add_script("key Ctrl+O Alt+O Esc\n");
    const DialogResult r = run(0, 0);
    EXPECT_EQ(r.count, 0);
    // No menu comes up: Enter after either key still picks the first row.
    for (const char* key : {"Ctrl+O", "Alt+O"}) {
        start(std::string("key ") + key + " Enter\n");
        VX_filelist_free(&owned.list);
        const DialogResult picked = run(0, 0);
        EXPECT_EQ(picked.count, 1) << key;
        EXPECT_EQ(picked.index, 1) << key;
    }
}

// The key bar on vga (8 x 16 font, margins 10 and 4): two buttons a line,
// hung from the list box's bottom edge; a bar narrower than the list box is
// widened to it by a framed strip that joins the list box.
TEST_F(ChooserDialog, KeyBarLayout) {
    struct Case {
        Rect listRect;
        uint8_t multiSelect;
        uint8_t allowOptions;
        int16_t depth; // saveDepth afterwards: the strip takes an entry of its own
        bool framed;
    };
    const Case cases[] = {
        {{40, 40, 200, 150}, 0, 1, 3, true},
        {{40, 40, 200, 150}, 1, 0, 3, true},
        {{40, 40, 150, 150}, 0, 1, 2, false}, // the bar is wider than the list box
    };
    start();
    for (const Case& c : cases) {
        MenuList keyBar{};
        VX_key_bar(c.listRect, &keyBar, c.multiSelect, c.allowOptions, 1);
        // The same box is expected in every case: three buttons need two lines just as four do,
        // and the strip that widens the bar is not part of it.
        EXPECT_EQ(keyBar.box, (Rect{40, 150, 174, 219}));
        EXPECT_EQ(keyBar.itemPos[1], (Point{10, 4}));
        EXPECT_EQ(keyBar.itemPos[2], (Point{80, 4}));
        EXPECT_EQ(keyBar.itemPos[3], (Point{10, 29}));
        if (c.allowOptions != 0) {
            EXPECT_EQ(keyBar.itemPos[4], (Point{80, 29}));
        }
        // Depth 1 is the bare screen, the bar adds one entry and the strip another. The bar ends
        // at x 174, so a list box ending at 200 needs the strip and one ending at 150 does not.
        EXPECT_EQ(saveDepth, c.depth);
        const int16_t side = c.framed ? colours.frameColour : colours.popupBack;
        EXPECT_EQ(kit->pixel(40, 200), side);
        EXPECT_EQ(kit->pixel(120, 150), colours.popupBack) << "no edge between list and bar";
        if (c.framed) {
            // The strip's right edge lies exactly under the list box's edge at x 200, and the
            // pixel just inside it is plain popup background.
            EXPECT_EQ(kit->pixel(200, 200), colours.frameColour);
            EXPECT_EQ(kit->pixel(199, 200), colours.popupBack);
            EXPECT_EQ(kit->pixel(120, 219), colours.frameColour);
        }
        VX_pop_to(1);
        VX_menu_free(&keyBar);
    }
}

TEST_F(ChooserDialog, OptButtonOpensTheOptionsMenu) {
    files(3);
    start();
    // Options must be allowed here too, or the bar would have no button 4 to measure.
    const Geometry g = geometry(0, 1);
    kit->run().add_script(click(g.buttons[4]) + "key s Enter n Enter d Enter Esc\n");
    run(0, 1);
    // The new order is in the listing itself, so it can still be checked after the dialog has
    // closed.
    EXPECT_EQ(names_of(owned.list), (std::vector<std::string>{"f03.zk", "f02.zk", "f01.zk"}));
}

TEST_F(ChooserDialog, MoveRedrawsTheDialogAtTheOutlinesPlace) {
    files(3);
    start();
    const Geometry g = geometry();
    const Point move = g.buttons[3];
    const int dx = 300, dy = 150;
    // Button 3 is pressed and held while the pointer travels by dx and dy, and the release sets
    // the dialog down. The box is expected to shift by the same amount.
    kit->run().add_script("move " + std::to_string(move.x) + " " + std::to_string(move.y) +
                          "\npress\nwait 20\nmove " + std::to_string(move.x + dx) + " " +
                          std::to_string(move.y + dy) +
                          "\nwait 20\nrelease\nwait 5\nshot moved.png\nkey Esc\n");
    const DialogResult r = run(0, 0);
    EXPECT_EQ(r.count, 0);
    const auto shot = zk::test::read_png("moved.png");
    const auto& palette = gfx::palette();
    // Five pixels down the left edge is on the frame, and three pixels in from both edges is
    // inside it. The same spots at the old place must show the desktop again.
    EXPECT_EQ(shot.at(g.listRect.left + dx, g.listRect.top + dy + 5), palette[colours.frameColour]);
    EXPECT_EQ(shot.at(g.listRect.left + dx + 3, g.listRect.top + dy + 3),
              palette[colours.popupBack]);
    EXPECT_EQ(shot.at(g.listRect.left + 3, g.listRect.top + 3), palette[colours.desktopColour]);
    EXPECT_EQ(shot.at(g.listRect.left, g.listRect.top + 5), palette[colours.desktopColour]);
}

TEST_F(ChooserDialog, AWorkTextThatMatchesNothingIsNotValid) {
    files(2);
    struct Case {
        const char* filespec;
        const char* path;
    };
    // Sixty characters still fit the 80-byte path buffer, so the text reaches the dialog whole and
    // it is the dialog that turns it down.
    const std::string longPath(60, 'd');
    for (const Case& c :
         {Case{"*.txt", ""}, Case{"*.zk", "missing/"}, Case{"*.zk", longPath.c_str()}}) {
        start("key Enter\n"); // acknowledges the message box
        std::snprintf(filespec, sizeof filespec, "%s", c.filespec);
        std::snprintf(path, sizeof path, "%s", c.path);
        // run() also checks that the script was used up, so these cases fail if no message box
        // came up to take the Enter.
        const DialogResult r = run(0, 1);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.index, -1);
        EXPECT_EQ(owned.list.entryCount, 0) << "nothing is allocated";
    }
}

TEST_F(ChooserDialog, TitleWiderThanTheNamesWidensTheBox) {
    files(3);
    start();
    OwnedList list;
    int16_t status = 0;
    VX_scan_files("*.zk", &list.list, &status);
    const char* title = "A title far wider than any eight-three name";
    MenuList rows{};
    ScrollBar bar;
    Rect narrow;
    VX_draw_file_list(kX, kY, &rows, &list.list, "", "", 1, 3, &narrow, &bar);
    // Taken down and freed before the second drawing, which uses the same menu and the same place.
    VX_pop_to(1);
    VX_menu_free(&rows);
    Rect wide;
    VX_draw_file_list(kX, kY, &rows, &list.list, title, "", 1, 3, &wide, &bar);
    VX_pop_to(1);
    VX_menu_free(&rows);
    EXPECT_EQ(wide.right - wide.left, StringWidth(title) + 2 * colours.hMargin);
    // Confirms that the names alone need less room than the title, without which the width check
    // above would prove nothing.
    EXPECT_LT(narrow.right - narrow.left, StringWidth(title));
    // Both boxes start at kY, so the difference of their bottom edges is the height the title
    // adds.
    EXPECT_EQ(wide.bottom - narrow.bottom, 2 * colours.vMargin + lineHeight);
}

// Random keys and clicks over the dialog and its buttons, then Esc until it
// ends: no crash, no hang, the screen and the save stack as they were. With
// options allowed no text is typed: a file pattern that matches nothing
// keeps the options menu coming back until it is corrected.
TEST_F(ChooserDialog, AnyKeyOrPointerSequenceEndsCleanly) {
    files(20);
    const std::vector<std::string> editing{"Up",  "Down",   "PgUp",  "PgDn",  "Home",
                                           "End", "Left",   "Right", "Enter", "Tab",
                                           "Ins", "Ctrl+O", "Alt+O"};
    std::vector<std::string> typing = editing;
    typing.insert(typing.end(), {"a", "Space", "Del", "Backspace", "Ctrl+Enter"});
    start();
    const Geometry g = geometry(1, 1);
    // The fixed seed makes every run of the test produce the same scripts, so a failing round can
    // be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        // Options change every round and multiple selection every two, so four rounds in a row
        // cover all four combinations.
        const uint8_t allowOptions = round % 2 == 1 ? 1 : 0;
        const uint8_t multiSelect = (round / 2) % 2 == 1 ? 1 : 0;
        const auto& keys = allowOptions != 0 ? editing : typing;
        std::string script;
        for (int step = 0; step < 40; ++step) {
            if (random() % 3 != 0) {
                script += "key " + keys[random() % keys.size()] + "\n";
            } else {
                // Covers from 20 pixels outside the list box's corner to 239 right of it and 279
                // below it, so some clicks miss the dialog. The cast keeps the sum signed.
                const int x = g.listRect.left - 20 + static_cast<int>(random() % 260);
                const int y = g.listRect.top - 20 + static_cast<int>(random() % 300);
                script += "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
            }
        }
        // Eight Escs leave enough to close an open menu before the dialog itself. The dialog may
        // also end before the script does, so leftover steps are not checked here as run() would.
        script += "release\nkey Esc Esc Esc Esc Esc Esc Esc Esc\n";
        start(script);
        VX_filelist_free(&owned.list);
        const auto before = Kit::screen();
        int16_t index = 0;
        int16_t count = 0;
        char spec[80] = "*.zk";
        char dir[80] = "";
        try {
            VX_file_dialog(kTitle, "", kX, kY, spec, dir, "", multiSelect, 1, 1, 1, allowOptions,
                           &owned.list, &index, &count);
        } catch (const zk::test::ScriptExhausted&) {
            // The script ran out while the dialog still wanted input. The checks below are
            // skipped, and the next round begins with a fresh kit.
            ADD_FAILURE() << "the dialog did not end, round " << round << "\n" << script;
            continue;
        }
        EXPECT_EQ(saveDepth, 1) << "round " << round;
        EXPECT_TRUE(Kit::screen() == before) << "round " << round;
        EXPECT_EQ(owned.list.entryCount, 20);
        EXPECT_GE(owned.list.topEntry, 1);
        // 13 is the first entry of the last page, 20 - 8 + 1, so no sequence may scroll past it.
        EXPECT_LE(owned.list.topEntry, 13);
    }
}

// Every display mode: long aliased names, a scrolled and marked list, a
// re-sort through the options menu; the screen comes back as it was.
TEST(ChooserModes, EveryDisplayRestoresTheScreen) {
    for (const char* display : {"cga2", "cga4", "ega", "vga", "mcga", "vga256", "svga"}) {
        TempFolder folder{kMadeCurrent, "zk-chooser"};
        // The ten-letter stems do not fit eight-three names, unlike the short names of the other
        // tests.
        touch_numbered("memoname%02d.zkx", 1, 20);
        Kit kit("key PgDn Down Enter Ctrl+O s Enter d Enter d Enter Esc\n", display);
        const auto before = Kit::screen();
        OwnedList owned;
        run_memo_dialog("*.zkx", owned);
        EXPECT_EQ(saveDepth, 1) << display;
        EXPECT_TRUE(Kit::screen() == before) << display;
        EXPECT_TRUE(kit.script_done()) << display;
        // Exactly one entry is still marked after the list has been sorted anew, so re-sorting
        // neither drops nor multiplies the mark.
        EXPECT_EQ(marked_names(owned.list).size(), 1u) << display;
    }
}

} // namespace
} // namespace chooser_test
