// The mouse state, cursor level, limits and cursor shapes.
#include "support/kit_fixture.h"

#include <array>
#include <vector>

#include "gfx/devices.h"

using zk::test::KitTest;

namespace {

// Builds one cursor record: a 10-byte header, then 16 rows of two bytes, 10 + 2 * 16 = 42 in all.
// Byte 0 carries the width and byte 9 the bits per pixel, which the malformed-record test alters.
// The rows are all alike, high byte first.
std::array<uint8_t, 42> record(uint16_t rowBits) {
    std::array<uint8_t, 42> r{16, 0, 16, 0, 0, 0, 2, 0, 1, 1};
    for (int i = 0; i < 16; ++i) {
        r[10 + 2 * i] = static_cast<uint8_t>(rowBits >> 8);
        r[11 + 2 * i] = static_cast<uint8_t>(rowBits);
    }
    return r;
}

// Works on the composed picture, where the cursor is drawn. The frame beneath must be all
// background, or its own pixels are counted as well.
int changed_pixels(const std::vector<uint32_t>& rgb, uint32_t background) {
    int n = 0;
    for (uint32_t px : rgb) {
        n += px != background;
    }
    return n;
}

} // namespace

// The driver feeds the pointer from inside on_mouse_read, so 123, 45 can come back only if
// ReadMouse calls the driver before it copies the state out.
TEST_F(KitTest, ReadMouseAsksTheDriverThenReportsTheFedPointer) {
    StartMouse(gfx::kInputMouse);
    driver.feedOnRead = true;
    driver.feedX = 123;
    driver.feedY = 45;
    driver.feedButtons = 4 + 1;
    int16_t x = 0, y = 0, level = 0, buttons = 0;
    ReadMouse(&x, &y, &level, &buttons);
    EXPECT_EQ(driver.reads, 1);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(buttons, 5);
    EXPECT_EQ(level, -1) << "hidden until the first ShowCursor";
}

TEST_F(KitTest, CursorLevelNestsAndNeverRisesAboveZero) {
    StartMouse(gfx::kInputMouse);
    int16_t level = 0;
    auto read_level = [&] {
        // ReadMouse takes null for the values the caller does not want.
        ReadMouse(nullptr, nullptr, &level, nullptr);
        return level;
    };
    EXPECT_EQ(read_level(), -1);
    ShowCursor();
    EXPECT_EQ(read_level(), 0);
    // A show at level 0 is dropped, not saved up. Were it counted, the two hides below would end
    // at -1 instead of -2.
    ShowCursor();
    EXPECT_EQ(read_level(), 0);
    HideCursor();
    HideCursor();
    EXPECT_EQ(read_level(), -2);
    ShowCursor();
    EXPECT_EQ(read_level(), -1);
    ShowCursor();
    EXPECT_EQ(read_level(), 0);
}

TEST_F(KitTest, LimitAndMoveMouseClampAndWarp) {
    StartMouse(gfx::kInputMouse);
    LimitMouse(100, 50, 10, 20); // corners in any order
    gfx::feed_pointer(500, 0, 0);
    int16_t x = 0, y = 0;
    // The limits sort to x 10..100 and y 20..50, so the fed 500, 0 is pulled to 100, 20.
    ReadMouse(&x, &y, nullptr, nullptr);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 20);
    // The driver is warped to the clamped place: x 5 is raised to 10, while y 30 is already in
    // range.
    MoveMouse(5, 30);
    EXPECT_EQ(driver.warps, 1);
    EXPECT_EQ(driver.warpX, 10);
    EXPECT_EQ(driver.warpY, 30);
    ReadMouse(&x, &y, nullptr, nullptr);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 30);
    SetMouseSpeed(24, 16); // stored only
}

// The button state indexes the cursor table, and the entry found there is the number of the shape
// to draw.
TEST_F(KitTest, DefinedShapesFollowTheButtonStateThroughTheTable) {
    clear(0);
    StartMouse(gfx::kInputMouse);
    FollowMouse(1);
    ShowCursor();
    // shape 4: a solid 16 x 16 block (mask all 0, image all 1); hot spot 0,0
    auto clearMask = record(0x0000);
    auto solid = record(0xFFFF);
    DefineCursor(4, 0, 0, clearMask.data(), solid.data());
    // shape 2: nothing visible (mask all 1, image all 0)
    auto keep = record(0xFFFF);
    auto none = record(0x0000);
    DefineCursor(2, 0, 0, keep.data(), none.data());
    const int16_t table[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    SetCursorTable(table);
    std::vector<uint32_t> rgb(640 * 480);
    const uint32_t black = gfx::palette()[0];

    // State 4 picks table[4] = 4, the block of 16 * 16 = 256 pixels. With hot spot 0,0 it covers
    // 200..215 both ways, hence the two corners checked.
    gfx::feed_pointer(200, 200, 4);
    gfx::compose_rgb(rgb);
    EXPECT_EQ(changed_pixels(rgb, black), 256) << "left button: the solid block";
    EXPECT_EQ(rgb[200 * 640 + 200], gfx::palette()[15]);
    EXPECT_EQ(rgb[215 * 640 + 215], gfx::palette()[15]);

    gfx::feed_pointer(200, 200, 2);
    gfx::compose_rgb(rgb);
    EXPECT_EQ(changed_pixels(rgb, black), 0) << "middle button: the invisible shape";

    gfx::feed_pointer(200, 200, 1);
    gfx::compose_rgb(rgb);
    int arrow = changed_pixels(rgb, black);
    // Shape 1 is not defined here, so the built-in one shows. The loose bounds only tell it from
    // an empty shape and from the full block.
    EXPECT_GT(arrow, 10) << "right button: the built-in arrow";
    EXPECT_LT(arrow, 256);

    // a table that maps every state to shape 4
    const int16_t all4[8] = {4, 4, 4, 4, 4, 4, 4, 4};
    SetCursorTable(all4);
    // Columns 632..639 and rows 470..479 are left on the screen: 8 by 10.
    gfx::feed_pointer(632, 470, 0); // partly off the screen
    gfx::compose_rgb(rgb);
    EXPECT_EQ(changed_pixels(rgb, black), 8 * 10);

    StopMouse();
    gfx::compose_rgb(rgb);
    EXPECT_EQ(changed_pixels(rgb, black), 0);
}

TEST_F(KitTest, PointerMovesChangeTheGenerationOnlyWhileVisible) {
    StartMouse(gfx::kInputMouse);
    uint64_t g = gfx::frame_generation();
    gfx::feed_pointer(10, 10, 0);
    EXPECT_EQ(gfx::frame_generation(), g);
    ShowCursor();
    // Taken again because ShowCursor may itself have changed the generation.
    g = gfx::frame_generation();
    gfx::feed_pointer(11, 10, 0);
    EXPECT_NE(gfx::frame_generation(), g);
}

TEST_F(KitTest, PointerStartsAtTheCentreConfinedToTheScreen) {
    StartMouse(gfx::kInputMouse);
    int16_t x = 0, y = 0;
    ReadMouse(&x, &y, nullptr, nullptr);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    // Each axis is clamped by itself: -20 becomes 0, and 900 becomes the last row, 480 - 1.
    gfx::feed_pointer(-20, 900, 0);
    ReadMouse(&x, &y, nullptr, nullptr);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 479);
}

// Every bad call offers the solid block or its mask. One that got through to the shown shape would
// make the count 256, which the upper bound rules out.
TEST_F(KitTest, MalformedCursorRecordsAndFollowOffKeepTheArrow) {
    clear(0);
    StartMouse(gfx::kInputMouse);
    ShowCursor();
    auto solid = record(0xFFFF);
    auto clearMask = record(0x0000);
    auto wide = clearMask;
    wide[0] = 17; // wider than 16
    DefineCursor(0, 0, 0, wide.data(), solid.data());
    auto deep = solid;
    deep[9] = 4; // not one bit per pixel
    DefineCursor(0, 0, 0, clearMask.data(), deep.data());
    DefineCursor(16, 0, 0, clearMask.data(), solid.data()); // no such shape
    DefineCursor(0, 0, 0, nullptr, solid.data());
    std::vector<uint32_t> rgb(640 * 480);
    gfx::feed_pointer(100, 100, 0);
    gfx::compose_rgb(rgb);
    int arrow = changed_pixels(rgb, gfx::palette()[0]);
    EXPECT_GT(arrow, 10);
    EXPECT_LT(arrow, 256);
    // with FollowMouse off the shape stays that of button state 0
    DefineCursor(4, 0, 0, clearMask.data(), solid.data());
    FollowMouse(0);
    gfx::feed_pointer(100, 100, 4);
    gfx::compose_rgb(rgb);
    EXPECT_EQ(changed_pixels(rgb, gfx::palette()[0]), arrow);
    // No new pointer event is needed: the state 4 fed while following was off counts at the next
    // compose.
    FollowMouse(1);
    gfx::compose_rgb(rgb);
    EXPECT_EQ(changed_pixels(rgb, gfx::palette()[0]), 256);
}

// The input kind overrules the level, so ShowCursor alone does not bring up a pointer.
TEST_F(KitTest, KeysOnlyInputShowsNoPointer) {
    clear(0);
    StartMouse(gfx::kInputNone);
    ShowCursor();
    std::vector<uint32_t> rgb(640 * 480);
    gfx::compose_rgb(rgb);
    EXPECT_EQ(changed_pixels(rgb, gfx::palette()[0]), 0);
}

TEST_F(KitTest, PointInRectIncludesTheEdges) {
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(PointInRect(Point{10, 20}, r));
    EXPECT_TRUE(PointInRect(Point{30, 40}, r));
    EXPECT_FALSE(PointInRect(Point{31, 40}, r));
    EXPECT_FALSE(PointInRect(Point{10, 19}, r));
    Rect s;
    // The corners come in swapped, and SetRect must store them as left, top, right, bottom.
    SetRect(&s, 30, 40, 10, 20);
    EXPECT_EQ(s, r);
}
