// Scroll bars, thumbs, bevels and text boxes, on the headless screen.
#include "chooser_fixture.h"
#include "gfx/gfx.h"

namespace chooser_test {
namespace {

// A view whose vertical trough is (301, 123)-(321, 227): 104 pixels long.
constexpr Rect kView{100, 100, 300, 250};
constexpr Rect kTrough{301, 123, 321, 227};

// What VX_scroll_event reports, each output preset to 9 so that one it
// leaves alone shows.
struct ScrollOut {
    int16_t dx = 9, dy = 9;
    uint8_t reserved = 9, dragged = 9, other = 9, outside = 9, inView = 9;
};
ScrollOut scroll(ScrollBar& bar) {
    ScrollOut o;
    VX_scroll_event(&bar, &o.dx, &o.dy, &o.reserved, &o.dragged, &o.other, &o.outside, &o.inView);
    return o;
}

class ChooserWidgets : public ::testing::Test {
  protected:
    ScrollBar drawn(uint8_t horizontal, int32_t pos = 25, int32_t size = 40) {
        ScrollBar bar;
        bar.pageStep = 8;
        bar.vPos = pos;
        bar.vSize = size;
        bar.hPos = 25;
        bar.hSize = 50;
        VX_draw_scrollbars(kView, 1, horizontal, &bar);
        return bar;
    }
    Kit kit;
};

TEST_F(ChooserWidgets, VerticalBarLayout) {
    const ScrollBar bar = drawn(0);
    EXPECT_EQ(bar.vTrough, kTrough);
    EXPECT_EQ(bar.upBox, (Rect{301, 100, 321, 123}));
    EXPECT_EQ(bar.downBox, (Rect{301, 227, 321, 250}));
    EXPECT_EQ(bar.view, kView);
    EXPECT_EQ(bar.vertical, 1);
    EXPECT_EQ(bar.horizontal, 0);
    // Raised arrow boxes: light left face, dark right face, arrows in arrowColour.
    EXPECT_EQ(kit.pixel(303, 112), 15);
    EXPECT_EQ(kit.pixel(319, 112), 0);
    EXPECT_EQ(kit.pixel(311, 112), scrollStyle.arrowColour);
    EXPECT_EQ(kit.pixel(311, 238), scrollStyle.arrowColour);
}

TEST_F(ChooserWidgets, ThumbSizeAndPlace) {
    struct Case {
        int16_t pos;
        int16_t size;
        Rect thumb;
        int16_t face;
    };
    const int16_t end = scrollStyle.thumbEndColour;
    const int16_t middle = scrollStyle.thumbColour;
    const Case cases[] = {
        {0, 50, {302, 123, 320, 175}, end},   {25, 40, {302, 149, 320, 190}, middle},
        {0, 100, {302, 123, 320, 227}, end},  // fills the trough
        {30, 150, {302, 123, 320, 227}, end}, // over 100 % as well
        {80, 40, {302, 186, 320, 227}, end},  // pulled back flush with the far end
        {100, 10, {302, 217, 320, 227}, end},
    };
    for (const Case& c : cases) {
        VX_panel(kTrough);
        Rect thumb;
        VX_draw_vthumb(kTrough, &thumb, c.pos, c.size);
        EXPECT_EQ(thumb, c.thumb) << "pos " << c.pos << " size " << c.size;
        const int cy = (c.thumb.top + c.thumb.bottom) / 2;
        EXPECT_EQ(kit.pixel(311, cy), c.face) << "pos " << c.pos << " size " << c.size;
        EXPECT_EQ(kit.pixel(302 + 4, cy), scrollStyle.outlineColour); // face frame
    }
    Rect untouched{1, 2, 3, 4};
    VX_draw_vthumb(kTrough, &untouched, 10, 0);
    EXPECT_EQ(untouched, (Rect{1, 2, 3, 4}));
}

TEST_F(ChooserWidgets, KeysGiveSteps) {
    struct Case {
        uint16_t kind;
        uint8_t ch;
        int16_t dx;
        int16_t dy;
        uint8_t other;
    };
    const Case cases[] = {
        {KeyUp, 0, 0, -1, 0},   {KeyDown, 0, 0, 1, 0},  {KeyPgUp, 0, 0, -8, 0},
        {KeyPgDn, 0, 0, 8, 0},  {KeyLeft, 0, -1, 0, 0}, {KeyRight, 0, 1, 0, 0},
        {KeyHome, 0, 0, 0, 1},  {KeyEnd, 0, 0, 0, 1},   {KeyEsc, 0, 0, 0, 1},
        {KeyNone, 13, 0, 0, 1},
    };
    ScrollBar bar = drawn(0); // no horizontal bar: Left and Right still give dx
    for (const Case& c : cases) {
        inputEvent.keyHit = 1;
        inputEvent.keyKind = c.kind;
        inputEvent.keyChar = c.ch;
        const auto [dx, dy, reserved, dragged, other, outside, inView] = scroll(bar);
        EXPECT_EQ(dx, c.dx) << "kind " << c.kind;
        EXPECT_EQ(dy, c.dy) << "kind " << c.kind;
        EXPECT_EQ(other, c.other) << "kind " << c.kind;
        EXPECT_EQ(reserved + dragged + outside + inView, 0);
        EXPECT_EQ(inputEvent.keyHit, 1) << "the key is not consumed";
    }
    inputEvent.keyHit = 0;
}

TEST_F(ChooserWidgets, PressesGiveSteps) {
    struct Case {
        int16_t x;
        int16_t y;
        int16_t dx;
        int16_t dy;
        uint8_t dragged;
        uint8_t outside;
        uint8_t inView;
    };
    // Vertical thumb (302, 149)-(320, 190); horizontal thumb (161, 252)-(238, 270).
    const Case cases[] = {
        {311, 110, 0, -1, 0, 0, 0}, // up arrow
        {311, 240, 0, 1, 0, 0, 0},  // down arrow
        {311, 135, 0, -8, 0, 0, 0}, // trough above the thumb
        {311, 149, 0, -8, 0, 0, 0}, // the thumb's top edge row pages up
        {311, 190, 0, 8, 0, 0, 0},  // its bottom edge row pages down
        {311, 210, 0, 8, 0, 0, 0},  // trough below
        {311, 170, 0, 0, 1, 0, 0},  // the thumb itself: a drag
        {110, 260, -1, 0, 0, 0, 0}, // left arrow
        {290, 260, 1, 0, 0, 0, 0},  // right arrow
        {150, 260, -8, 0, 0, 0, 0}, // trough left of the horizontal thumb
        {161, 260, -8, 0, 0, 0, 0}, // its leading edge column
        {238, 260, 8, 0, 0, 0, 0},  // its trailing edge column
        {250, 260, 8, 0, 0, 0, 0},  // trough right of it
        {200, 260, 0, 0, 1, 0, 0},  // the horizontal thumb
        {200, 200, 0, 0, 0, 0, 1},  // in the view
        {400, 400, 0, 0, 0, 1, 0},  // elsewhere
    };
    for (const Case& c : cases) {
        ScrollBar bar = drawn(1);
        ASSERT_EQ(bar.hThumb, (Rect{161, 252, 238, 270}));
        ASSERT_EQ(bar.vThumb, (Rect{302, 149, 320, 190}));
        inputEvent.keyHit = 0;
        inputEvent.mouseButtons = 4;
        inputEvent.mouseX = c.x;
        inputEvent.mouseY = c.y;
        const auto [dx, dy, reserved, dragged, other, outside, inView] = scroll(bar);
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(dx, c.dx) << at;
        EXPECT_EQ(dy, c.dy) << at;
        EXPECT_EQ(dragged, c.dragged) << at;
        EXPECT_EQ(outside, c.outside) << at;
        EXPECT_EQ(inView, c.inView) << at;
        EXPECT_EQ(other + reserved, 0) << at;
    }
    // With neither key nor button nothing is reported.
    ScrollBar bar = drawn(1);
    inputEvent.mouseButtons = 0;
    const auto [dx, dy, reserved, dragged, other, outside, inView] = scroll(bar);
    EXPECT_EQ(dx + dy + reserved + dragged + other + outside + inView, 0);
}

// Drags of both thumbs: vertical thumb (302, 149)-(320, 190) in the trough
// (301, 123)-(321, 227), horizontal thumb (161, 252)-(238, 270) in the trough
// (123, 251)-(277, 271). The thumb's centre follows the pointer within the
// trough; beyond it the pointer is pulled back.
TEST(ChooserThumbDrag, ThumbFollowsThePointerWithinItsTrough) {
    struct Case {
        const char* what;
        const char* steps;
        bool vertical;
        Rect thumb;
        int32_t pos;
        int16_t face;
        Point pointer;
    };
    const Case cases[] = {
        {"above the trough", "move 311 170\npress\nmove 311 150\nmove 311 60\n", true,
         Rect{302, 123, 320, 164}, 0, scrollStyle.thumbEndColour, Point{306, 143}},
        {"to the middle", "move 311 170\npress\nmove 311 180\nmove 311 190\n", true,
         Rect{302, 170, 320, 211}, (170 - 123) * 100 / 104, scrollStyle.thumbColour,
         Point{311, 190}},
        {"below the trough", "move 311 170\npress\nmove 311 400\n", true, Rect{302, 186, 320, 227},
         (186 - 123) * 100 / 104, scrollStyle.thumbEndColour, Point{306, 206}},
        {"past the right end", "move 200 260\npress\nmove 600 262\n", false,
         Rect{200, 252, 277, 270}, (200 - 123) * 100 / 154, scrollStyle.thumbEndColour,
         Point{238, 256}},
        {"left a little", "move 200 260\npress\nmove 190 250\n", false, Rect{152, 252, 229, 270},
         (152 - 123) * 100 / 154, scrollStyle.thumbColour, Point{190, 250}},
    };
    for (const Case& c : cases) {
        Kit kit(std::string(c.steps) + "wait 30\nrelease\n");
        ScrollBar bar;
        bar.pageStep = 8;
        bar.vPos = 25;
        bar.vSize = 40;
        bar.hPos = 25;
        bar.hSize = 50;
        VX_draw_scrollbars(kView, 1, 1, &bar);
        VX_wait_event(4);
        const auto [dx, dy, reserved, dragged, other, outside, inView] = scroll(bar);
        EXPECT_EQ(dragged, 1) << c.what;
        EXPECT_EQ(c.vertical ? bar.vThumb : bar.hThumb, c.thumb) << c.what;
        EXPECT_EQ(c.vertical ? bar.vPos : bar.hPos, c.pos) << c.what;
        const Rect& t = c.thumb;
        EXPECT_EQ(kit.pixel((t.left + t.right) / 2, (t.top + t.bottom) / 2), c.face) << c.what;
        int16_t x = 0, y = 0, level = 0, buttons = 0;
        ReadMouse(&x, &y, &level, &buttons);
        EXPECT_EQ((Point{x, y}), c.pointer) << c.what;
        EXPECT_EQ(buttons, 0);
    }
}

TEST_F(ChooserWidgets, BevelOutlinesInBlackWhenAskedForNoOutline) {
    SetFillPattern(1);
    SetPenColor(5);
    PaintRect(Rect{180, 180, 260, 250});
    Rect outer;
    VX_bevel(4, 15, 8, -1, Rect{200, 200, 240, 230}, &outer);
    EXPECT_EQ(outer, (Rect{196, 196, 244, 234}));
    EXPECT_EQ(kit.pixel(220, 196), 0); // outer edges
    EXPECT_EQ(kit.pixel(196, 215), 0);
    EXPECT_EQ(kit.pixel(244, 215), 0);
    EXPECT_EQ(kit.pixel(220, 234), 0);
    EXPECT_EQ(kit.pixel(220, 198), 15); // top face light
    EXPECT_EQ(kit.pixel(198, 215), 15); // left face light
    EXPECT_EQ(kit.pixel(242, 215), 8);  // right face dark
    EXPECT_EQ(kit.pixel(220, 232), 8);  // bottom face dark
    EXPECT_EQ(kit.pixel(220, 215), 5);  // inside untouched
    EXPECT_EQ(kit.pixel(190, 190), 5);  // outside untouched
}

TEST_F(ChooserWidgets, TextBoxAtThePen) {
    MoveTo(50, 60);
    Rect box;
    int16_t status = 9;
    VX_text_box(2, 10, 10, 10, -1, -1, 1, &box, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(box, (Rect{50, 60, static_cast<int16_t>(50 + 20 + 10 * charWidth),
                         static_cast<int16_t>(60 + 10 + 2 * lineHeight)}));
    EXPECT_EQ(saveDepth, 2);
    EXPECT_EQ(PenX(), 60);
    EXPECT_EQ(PenY(), 60 + lineHeight + 5);
    EXPECT_EQ(kit.pixel(box.left, box.top + 5), colours.frameColour);
    EXPECT_EQ(kit.pixel(box.left + 5, box.top + 5), colours.popupBack);
    VX_pop_rect(&status);
    EXPECT_EQ(kit.pixel(box.left + 5, box.top + 5), colours.desktopColour);
}

TEST_F(ChooserWidgets, TextBoxWithAFullSaveStackDrawsNothing) {
    int16_t status = 0;
    while (saveDepth < 60) {
        VX_push_rect(Rect{0, 0, 3, 3}, &status);
        ASSERT_EQ(status, 0);
    }
    const auto before = Kit::screen();
    MoveTo(50, 60);
    Rect box;
    VX_text_box(2, 10, 10, 10, 4, 2, 1, &box, &status);
    EXPECT_EQ(status, -10);
    EXPECT_EQ(Kit::screen(), before);
}

} // namespace
} // namespace chooser_test
