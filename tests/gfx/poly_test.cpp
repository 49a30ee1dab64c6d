// Polygon fills touch exactly the pixels of the shape, edges included.
#include "support/kit_fixture.h"

#include <vector>

using zk::test::KitTest;

namespace {

struct PolyCase {
    const char* name;
    std::vector<Point> points;
    int pixels;
};

// Bevel faces around the inner rectangle (10,10)-(20,20), 4 pixels wide, and
// the arrow triangles of a 21-pixel wide arrow box whose face is 13 wide.
const std::vector<PolyCase>& cases() {
    static const std::vector<PolyCase> c{
        {"top bevel", {{6, 6}, {24, 6}, {20, 10}, {10, 10}}, 19 + 17 + 15 + 13 + 11},
        {"right bevel", {{20, 10}, {24, 6}, {24, 24}, {20, 20}}, 19 + 17 + 15 + 13 + 11},
        {"bottom bevel", {{10, 20}, {20, 20}, {24, 24}, {6, 24}}, 19 + 17 + 15 + 13 + 11},
        {"left bevel", {{6, 6}, {10, 10}, {10, 20}, {6, 24}}, 19 + 17 + 15 + 13 + 11},
        {"up arrow", {{7, 15}, {10, 8}, {13, 15}}, 1 + 1 + 3 + 3 + 5 + 5 + 7 + 7},
        {"down arrow", {{7, 8}, {10, 15}, {13, 8}}, 1 + 1 + 3 + 3 + 5 + 5 + 7 + 7},
        {"rectangle", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 20},
        {"point", {{5, 5}}, 1},
        {"L shape", {{0, 0}, {3, 0}, {3, 5}, {6, 5}, {6, 7}, {0, 7}}, 4 * 8 + 3 * 3},
    };
    return c;
}

} // namespace

TEST_F(KitTest, PaintPolyTouchesExactlyTheExpectedPixels) {
    for (const auto& c : cases()) {
        clear(0);
        SetPenColor(7);
        PaintPoly(c.points);
        EXPECT_EQ(count_colour(7), c.pixels) << c.name;
        // XOR: each pixel is combined once, so a second fill clears it all.
        SetRasterOp(2);
        PaintPoly(c.points);
        EXPECT_EQ(count_not(0), 0) << c.name;
        SetRasterOp(0);
    }
}

TEST_F(KitTest, UpArrowRowsAreSymmetricSpans) {
    clear(0);
    SetPenColor(15);
    Point tri[] = {{7, 15}, {10, 8}, {13, 15}};
    PaintPoly(tri);
    const int half[] = {0, 0, 1, 1, 2, 2, 3, 3}; // rows 8..15
    for (int y = 8; y <= 15; ++y) {
        int h = half[y - 8];
        EXPECT_EQ(count_in(Rect{0, static_cast<int16_t>(y), 30, static_cast<int16_t>(y)}, 15),
                  2 * h + 1)
            << y;
        EXPECT_EQ(gfx::frame_pixel(10 - h, y), 15) << y;
        EXPECT_EQ(gfx::frame_pixel(10 + h, y), 15) << y;
    }
}

TEST_F(KitTest, BevelFacesTileTheRing) {
    clear(0);
    SetPenColor(7);
    for (int i = 0; i < 4; ++i) {
        PaintPoly(cases()[static_cast<std::size_t>(i)].points);
    }
    // the ring between (6,6)-(24,24) and the inside (11,11)-(19,19) is covered
    EXPECT_EQ(count_colour(7), 19 * 19 - 9 * 9);
    EXPECT_EQ(count_in(Rect{11, 11, 19, 19}, 7), 0);
}

TEST_F(KitTest, FramePolyDrawsTheOutlineOnly) {
    clear(0);
    SetPenColor(5);
    Point box[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    FramePoly(box);
    EXPECT_EQ(count_colour(5), 20 - 3 * 2);
    EXPECT_EQ(gfx::frame_pixel(2, 1), 0);
    // with XOR the shared corners are not undone
    clear(0);
    SetRasterOp(2);
    SetPenColor(5);
    FramePoly(box);
    EXPECT_EQ(count_colour(5), 14);
}

TEST_F(KitTest, PaintPolyUsesTheFillPattern) {
    clear(0);
    SetPenColor(4);
    SetBackColor(2);
    SetFillPattern(3);
    Point box[] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}};
    PaintPoly(box);
    EXPECT_EQ(count_colour(4), 32);
    EXPECT_EQ(count_colour(2), 32);
}
