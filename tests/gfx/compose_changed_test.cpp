// Composing only what changed must leave exactly the pixels a whole compose
// gives, whatever was drawn and wherever the pointer went, and must cover no
// more than it has to when only a little changed.
#include <array>
#include <functional>
#include <vector>

#include "gfx/devices.h"
#include "gfx/driver.h"
#include "support/kit_fixture.h"

namespace {

using zk::test::KitTest;

// The reference picture: a full compose into a fresh buffer, so nothing from earlier partial
// composes can reach it.
std::vector<uint32_t> whole() {
    std::vector<uint32_t> rgb(gfx::frame_pixels().size());
    gfx::compose_rgb(rgb);
    return rgb;
}

// One buffer is carried through all steps and only ever patched, so a spot missed in one step
// stays wrong and is caught. The steps build on each other, and their order matters: the pointer
// is hidden before it is moved unseen.
TEST_F(KitTest, ComposingTheChangeGivesTheWholeComposeAfterEveryDrawing) {
    StartMouse(gfx::kInputMouse);
    ShowCursor();
    std::vector<uint32_t> rgb(gfx::frame_pixels().size());
    ASSERT_TRUE(gfx::compose_rgb_changed(rgb, false));
    const std::array<int16_t, 8> arrows{0, 0, 0, 0, 0, 0, 0, 0};
    struct Step {
        const char* name;
        std::function<void()> draw;
    };
    const Step steps[] = {
        {"a filled box",
         [] {
             plot(5, 5, 3), PaintRect(Rect{10, 20, 200, 90});
         }},
        {"an XOR line over the pointer",
         [] {
             // The pointer goes to 100, 100 first, so that the line from x 90 to 130 at y 105 runs
             // through its shape.
             gfx::feed_pointer(100, 100, 0);
             SetPenColor(9);
             SetRasterOp(2);
             MoveTo(90, 105);
             LineRel(40, 0);
             SetRasterOp(0);
         }},
        {"text", [] { MoveTo(300, 300), DrawString("changed text"); }},
        {"an inverted rectangle",
         [] {
             // Reaches past the right and bottom edges of the 640 by 480 screen, so the changed
             // area has to be clipped.
             InvertRect(Rect{600, 400, 700, 500});
         }},
        {"the pointer moved far", [] { gfx::feed_pointer(630, 470, 0); }},
        {"the pointer hidden", [] { HideCursor(); }},
        {"moved while hidden, then shown",
         [] {
             gfx::feed_pointer(3, 3, 0);
             ShowCursor();
         }},
        {"a button changes the shape", [] { gfx::feed_pointer(3, 3, 1); }},
        {"a different shape table", [&arrows] { SetCursorTable(arrows.data()); }},
        {"whole rows", [] { clear(4); }},
        {"the mouse stopped", [] { StopMouse(); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.draw();
        // The returned area doesn't matter here; the pixels are what must match.
        gfx::compose_rgb_changed(rgb, false);
        ASSERT_EQ(rgb, whole());
    }
}

TEST_F(KitTest, ComposingTheChangeCoversOnlyWhatChanged) {
    StartMouse(gfx::kInputMouse);
    ShowCursor();
    gfx::feed_pointer(400, 50, 0);
    std::vector<uint32_t> rgb(gfx::frame_pixels().size());
    // The first compose has no earlier picture to build on and covers the whole screen.
    EXPECT_EQ(gfx::compose_rgb_changed(rgb, false), (gfx::PixelRect{0, 0, 640, 480}));
    EXPECT_FALSE(gfx::compose_rgb_changed(rgb, false)) << "nothing changed";
    // A caret blink away from the still pointer: its line only.
    SetRasterOp(2);
    SetPenColor(15);
    MoveTo(100, 300);
    // Draws from row 300 up to row 285: one column of 16 pixels.
    LineRel(0, -15);
    const auto blink = gfx::compose_rgb_changed(rgb, false);
    ASSERT_TRUE(blink);
    EXPECT_TRUE(blink->x <= 100 && blink->y <= 285 && blink->x + blink->w >= 101 &&
                blink->y + blink->h >= 301);
    // Leaves some room around the 16 pixels drawn, but far too little for an area that also takes
    // in the pointer near 400, 50.
    EXPECT_LE(blink->w * blink->h, 64) << blink->w << " x " << blink->h;
    gfx::feed_pointer(410, 50, 0);
    // Old and new place are joined: the 16-pixel-wide shape covered 400..415 and now covers
    // 410..425, together 26 columns.
    EXPECT_EQ(gfx::compose_rgb_changed(rgb, false), (gfx::PixelRect{400, 50, 26, 16}));
    // With true the whole screen is composed even though nothing changed since the last call.
    EXPECT_EQ(gfx::compose_rgb_changed(rgb, true), (gfx::PixelRect{0, 0, 640, 480})) << "all";
    EXPECT_EQ(rgb, whole());
}

} // namespace
