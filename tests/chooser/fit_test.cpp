// The chooser in every display mode. Where its list box fits it is drawn
// exactly where it always was (frame hashes taken from the placement before
// the chooser was fitted to small screens).
#include <string>
#include <vector>

#include "chooser_fixture.h"
#include "support/poll_shot.h"
#include "vx/menu/menulist.h"

namespace chooser_test {
namespace {

using zk::test::PollShot;

struct Shot {
    const char* display;
    int files;
    bool options; // the dialog with every setting: multi-select, "Opt"
    uint64_t hash;
};

uint64_t shot_of(const Shot& s) {
    TempFolder folder{kMadeCurrent, "zk-chooser"};
    touch_numbered("memo%02d.zk", 1, s.files);
    Kit kit("key Esc\n", s.display);
    PollShot::arm();
    if (s.options) {
        OwnedList owned;
        run_memo_dialog("*.zk", owned);
    } else {
        char result[kChosenNameSize] = {};
        int16_t status = 0;
        VX_choose_file("Zonkle Memo Files", "*.zk", result, &status);
    }
    PollShot::disarm();
    EXPECT_TRUE(PollShot::taken);
    EXPECT_EQ(saveDepth, 1);
    return zk::test::frame_hash(PollShot::pixels);
}

TEST(ChooserThatFits, IsDrawnWhereItWas) {
    const Shot shots[] = {
        {"cga2", 3, false, 0x62f0e471e88c2484ull},    {"cga2", 3, true, 0xc02172d5e203a9fbull},
        {"cga2", 12, false, 0x60c401bfaddd7b6bull},   {"cga2", 12, true, 0x53be1f2d9745c9f8ull},
        {"cga4", 3, false, 0x40177ab2b4ecfb84ull},    {"cga4", 3, true, 0x1a17e3d05add3b1cull},
        {"ega", 3, false, 0x0d62f2fa4518c239ull},     {"ega", 3, true, 0x0d07a14753fdca0full},
        {"ega", 12, false, 0x6c71723ef5483f00ull},    {"ega", 12, true, 0x1260bbfe0b15d42aull},
        {"vga", 3, false, 0x59671196df3a5f51ull},     {"vga", 3, true, 0x175f855b61854497ull},
        {"vga", 12, false, 0x2a755788667e5e5bull},    {"vga", 12, true, 0x7c2daaa7bcf93de9ull},
        {"mcga", 3, false, 0x2efa0d6d1b3c3b71ull},    {"mcga", 3, true, 0xf1a6f50f0e8302b5ull},
        {"vga256", 3, false, 0x59671196df3a5f51ull},  {"vga256", 3, true, 0x175f855b61854497ull},
        {"vga256", 12, false, 0x2a755788667e5e5bull}, {"vga256", 12, true, 0x7c2daaa7bcf93de9ull},
        {"svga", 3, false, 0x5d5a51e57bf0cd11ull},    {"svga", 3, true, 0xdc6119e122831957ull},
        {"svga", 12, false, 0xaa0d7205e33164dbull},   {"svga", 12, true, 0x6e7dd002edfd4569ull},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(std::string(s.display) + " " + std::to_string(s.files) + " files" +
                     (s.options ? " with options" : ""));
        EXPECT_EQ(shot_of(s), s.hash);
    }
}

} // namespace
} // namespace chooser_test

namespace chooser_test {
namespace {

struct Drawn {
    Rect listRect;
    ScrollBar bar;
    std::vector<uint8_t> pixels; // of listRect
};

Drawn draw_list(Kit& kit, FileList* list, int16_t x, const char* title) {
    Drawn d;
    MenuList rows{};
    VX_draw_file_list(x, static_cast<int16_t>(3 * lineHeight), &rows, list, title, "", 1,
                      kChooserPageRows, &d.listRect, &d.bar);
    d.pixels = kit.run().pixels(d.listRect);
    VX_pop_to(1);
    VX_menu_free(&rows);
    return d;
}

bool inside(const Rect& r, const Rect& in) {
    return r.left >= in.left && r.right <= in.right && r.top >= in.top && r.bottom <= in.bottom;
}

// From mid-screen on a 320-pixel screen the list box with its scroll bar
// would pass the right edge: it moves left just far enough and is drawn
// pixel for pixel as it is where it fits. A title wider than the screen
// is cut, the box keeps the screen's width and its whole scroll bar.
TEST(ChooserOnSmallScreens, ListBoxMovesLeftWithItsWholeScrollBar) {
    for (const char* display : {"cga4", "mcga"}) {
        SCOPED_TRACE(display);
        TempFolder folder{kMadeCurrent, "zk-chooser"};
        touch_numbered("memo%02d.zk", 1, 12);
        Kit kit("", display);
        OwnedList owned;
        int16_t status = 0;
        VX_scan_files("*.zk", &owned.list, &status);
        VX_sort_by_name(&owned.list, 1);

        const Drawn mid = draw_list(kit, &owned.list, screenCentreX, "Zonkle Memo Files");
        // Drawn near the left edge with the same place in the 8-pixel fill
        // patterns, it fits where it is asked to be.
        const auto phase = static_cast<int16_t>(mid.listRect.left % 8);
        const Drawn edge = draw_list(kit, &owned.list, phase, "Zonkle Memo Files");
        EXPECT_EQ(mid.listRect.right, screenRect.right);
        EXPECT_GT(mid.listRect.left, 0);
        EXPECT_EQ(edge.listRect.left, phase);
        EXPECT_EQ(mid.listRect.right - mid.listRect.left, edge.listRect.right - phase);
        for (const Rect& r : {mid.bar.upBox, mid.bar.downBox, mid.bar.vTrough})
            EXPECT_TRUE(inside(r, mid.listRect));
        EXPECT_EQ(mid.pixels, edge.pixels);
        const int width = mid.listRect.right - mid.listRect.left + 1;
        for (std::size_t i = static_cast<std::size_t>(width) - 1; i < mid.pixels.size();
             i += static_cast<std::size_t>(width))
            EXPECT_EQ(mid.pixels[i], colours.frameColour) << "the right frame, row " << i / width;

        const Drawn wide = draw_list(kit, &owned.list, screenCentreX, std::string(79, 'T').c_str());
        EXPECT_EQ(wide.listRect.left, 0);
        EXPECT_EQ(wide.listRect.right, screenRect.right);
        for (const Rect& r : {wide.bar.upBox, wide.bar.downBox, wide.bar.vTrough})
            EXPECT_TRUE(inside(r, wide.listRect));
        EXPECT_EQ(wide.bar.upBox.right, mid.bar.upBox.right);
        EXPECT_EQ(saveDepth, 1);
    }
}

} // namespace
} // namespace chooser_test

namespace chooser_test {
namespace {

// The list box's geometry with the margins of every display (10 across, 4
// down) and an 8-pixel character: the box holds the longest name, the
// heading and a page of rows, a wider title or subtitle widens it, a longer
// listing adds the bar, and a box passing the screen's right edge moves left
// or, wider than the screen, loses its heading's right part but not its bar.
TEST(ListBoxGeometry, FitsItsContentAndTheScreen) {
    struct Case {
        const char* what;
        const char* display;
        ListBoxContent in;
        ListBoxGeometry want;
    };
    const auto titled = [](ListBoxContent c, int16_t title, int16_t subtitle = -1) {
        c.titled = true;
        c.titleWidth = title;
        c.subtitled = subtitle >= 0;
        c.subtitleWidth = subtitle < 0 ? int16_t{0} : subtitle;
        return c;
    };
    const Case cases[] = {
        {"three names, untitled",
         "vga",
         {10, 48, 8, 3, 12},
         {{10, 48, 152, 113}, {}, 3, 0, 25, 52, false}},
        {"a longer listing, titled",
         "vga",
         titled({10, 48, 8, 20, 12}, 40),
         {{10, 48, 174, 217}, {10, 76, 142, 212}, 8, 24, 25, 76, true}},
        {"a wide title and a wider subtitle",
         "vga",
         titled({10, 48, 8, 3, 12}, 200, 300),
         {{10, 48, 330, 153}, {}, 3, 40, 25, 92, false}},
        {"past the right edge",
         "cga4",
         titled({160, 24, 8, 12, 12}, 100),
         {{155, 24, 319, 121}, {155, 44, 287, 116}, 8, 16, 170, 44, true}},
        {"wider than the screen",
         "cga4",
         titled({160, 24, 8, 12, 12}, 600),
         {{0, 24, 319, 121}, {0, 44, 287, 116}, 8, 16, 15, 44, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kit kit("", c.display);
        const ListBoxGeometry g = list_box_geometry(c.in);
        EXPECT_EQ(g.box, c.want.box);
        EXPECT_EQ(g.scrolling, c.want.scrolling);
        if (c.want.scrolling) {
            EXPECT_EQ(g.scrollArea, c.want.scrollArea);
        }
        EXPECT_EQ(g.rows, c.want.rows);
        EXPECT_EQ(g.headerHeight, c.want.headerHeight);
        EXPECT_EQ(g.rowsLeft, c.want.rowsLeft);
        EXPECT_EQ(g.rowsTop, c.want.rowsTop);
    }
}

} // namespace
} // namespace chooser_test
