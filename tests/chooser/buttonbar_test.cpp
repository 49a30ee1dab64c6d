// Button bars: bounds, drawing with hot letters, and clicks that press and
// release buttons.
#include "chooser_fixture.h"
#include "gfx/gfx.h"
#include "vx/menu/menulist.h"

namespace chooser_test {
namespace {

// Draws a bar of two buttons at a fixed place and checks its bounds, its colours and how clicks
// change it. Each test first calls build to fill the bar, then the kit's bounds, draw or click
// function, and reads the result from the bar's fields or from the screen. The expected button
// rectangles are worked out here from the same positions and margins, so a change of the drawn
// size must be made in both places.
class ChooserButtonBar : public ::testing::Test {
  protected:
    // Items count from 1, and their positions are relative to the bar's corner: "esc" starts at
    // 110, 124 and "Opt" at 180, 124.
    void build(const char* title) {
        VX_menu_alloc(2, &bar, &kitStatus);
        VX_menu_set_text(&bar, 1, "esc");
        VX_menu_set_text(&bar, 2, "Opt");
        VX_menu_set_title(&bar, title);
        bar.itemPos[1] = Point{10, 24};
        bar.itemPos[2] = Point{80, 24};
        bar.layout = 3;
        bar.left = 100;
        bar.top = 100;
        bar.shadow = 0;
    }
    // The button's rectangle as drawn.
    Rect button(int i) const {
        const int16_t x = static_cast<int16_t>(bar.left + bar.itemPos[i].x);
        const int16_t y = static_cast<int16_t>(bar.top + bar.itemPos[i].y);
        const auto cols = static_cast<int16_t>(VX_menu_text(&bar, static_cast<int16_t>(i)).size());
        // The width is the label's cells plus a margin at either side; with a 16 pixel line the
        // height is 5 + 16 = 21.
        return Rect{x, y, static_cast<int16_t>(x + 2 * colours.hMargin + cols * charWidth),
                    static_cast<int16_t>(y + 5 + lineHeight)};
    }
    int count_in(const Rect& r, int16_t colour) const { return kit.run().count(r, colour); }
    // The pointer state goes back to 0 after the handler has run, so that a second call counts as
    // a new press and not as the first one still held.
    void click_at(int x, int y) {
        inputEvent.keyHit = 0;
        kit.run().set_pointer(x, y, 4);
        VX_button_bar_click(&bar);
        kit.run().set_pointer(x, y, 0);
    }
    // This runs before the members are destroyed, so the menu is freed while the kit is still
    // open.
    void TearDown() override { VX_menu_free(&bar); }

    Kit kit;
    MenuList bar{};
};

TEST_F(ChooserButtonBar, BoundsTakeInButtonsAndTitle) {
    build("");
    VX_button_bar_bounds(&bar);
    // With 8 x 16 cells this is 180 + 24 + 20 = 224, so the untitled box ends at 234 across and at
    // 164 down.
    const int16_t optRight = static_cast<int16_t>(100 + 80 + StringWidth("Opt") + 2 * 10);
    EXPECT_EQ(bar.box, (Rect{100, 100, static_cast<int16_t>(optRight + 10),
                             static_cast<int16_t>(100 + 24 + lineHeight + 4 + 4 + lineHeight)}));
    build("A title much wider than both buttons together");
    VX_button_bar_bounds(&bar);
    EXPECT_EQ(bar.box.right,
              100 + 10 + StringWidth("A title much wider than both buttons together"));
    EXPECT_EQ(bar.box.bottom, 100 + 24 + lineHeight + 4 + 4); // a titled bar is a line shorter
}

TEST_F(ChooserButtonBar, OnlyTheCapitalOfALabelIsAHotLetter) {
    build("");
    VX_button_bar_draw(&bar, 1);
    // Drawing the bar adds one entry to the save stack, which stands at 1 when nothing is up.
    EXPECT_EQ(saveDepth, 2);
    EXPECT_EQ(count_in(button(1), colours.hotLetter), 0); // "esc"
    EXPECT_GT(count_in(button(2), colours.hotLetter), 0); // the O of "Opt"
    EXPECT_GT(count_in(button(1), colours.buttonText), 0);
    EXPECT_EQ(kit.pixel(button(1).left, button(1).top), colours.frameColour);
}

TEST_F(ChooserButtonBar, ClicksPressAndReleaseButtons) {
    build("");
    VX_button_bar_draw(&bar, 1);
    // The look with both buttons up, against which each later state is compared.
    const auto up = Kit::screen();
    const Rect esc = button(1);
    click_at(esc.left + 6, esc.top + 6);
    EXPECT_EQ(bar.pressed[1], 1);
    EXPECT_EQ(bar.pressed[2], 0);
    EXPECT_NE(Kit::screen(), up) << "no pressed look";
    click_at(esc.left + 6, esc.top + 6);
    EXPECT_EQ(bar.pressed[1], 0);
    EXPECT_EQ(Kit::screen(), up) << "the released button does not look as before";
    click_at(esc.right + 5, esc.top + 6); // between the buttons
    EXPECT_EQ(bar.pressed[1] + bar.pressed[2], 0);
    EXPECT_EQ(Kit::screen(), up);
    // A pressed button is drawn pressed.
    bar.pressed[2] = 1;
    VX_button_bar_draw(&bar, 0);
    const Rect opt = button(2);
    EXPECT_NE(kit.pixel(opt.left + 5, opt.top + 4), colours.buttonFace);
}

} // namespace
} // namespace chooser_test
