// Raster ops, colour masking, fill patterns, pen size and clipping.
#include "support/kit_fixture.h"

using zk::test::KitTest;

namespace {

// The raster ops on colour numbers, as the kit documents them.
uint8_t expected(int op, int dst, int src, int max) {
    // Worked out in int, so the inverting ops give negative values or high bits until the mask at
    // the end.
    int v = 0;
    switch (op) {
    case 0:
        v = src;
        break;
    case 1:
        v = dst | src;
        break;
    case 2:
        v = dst ^ src;
        break;
    case 3:
        v = dst & ~src;
        break;
    case 4:
        v = ~src;
        break;
    case 5:
        v = dst | ~src;
        break;
    case 6:
        v = dst ^ ~src;
        break;
    case 7:
        v = dst & src;
        break;
    }
    // The mask brings the result back to the mode's colours. Op 4 with src 3 and max 15: ~3 is -4,
    // and -4 & 15 is 12.
    return static_cast<uint8_t>(v & max);
}

} // namespace

TEST_F(KitTest, EveryRasterOpOnColourPairsInTwoSixteenAnd256Colours) {
    struct Mode {
        int16_t code;
        std::vector<std::pair<int, int>> pairs; // dst, src
    };
    std::vector<Mode> modes{{1, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
                            {4, {{0, 15}, {5, 3}, {12, 10}, {15, 15}, {9, 6}}},
                            {6, {{0, 255}, {200, 77}, {15, 240}, {128, 129}}}};
    for (const auto& mode : modes) {
        // Each mode starts the kit anew on its own device, and MaxColor must be read after that:
        // 1, 15 or 255 for these three.
        start(mode.code);
        int max = MaxColor();
        for (int op = 0; op < 8; ++op) {
            for (auto [dst, src] : mode.pairs) {
                clear(static_cast<int16_t>(dst));
                // The op and the pen colour have to be set after clear, which itself sets op 0,
                // the solid pattern and its own pen colour.
                SetRasterOp(static_cast<int16_t>(op));
                SetPenColor(static_cast<int16_t>(src));
                PaintRect(Rect{3, 3, 6, 4});
                EXPECT_EQ(gfx::frame_pixel(4, 4), expected(op, dst, src, max))
                    << "mode " << mode.code << " op " << op << " dst " << dst << " src " << src;
                // Column 7 is the first one past the right edge, 6, which still belongs to the
                // rectangle.
                EXPECT_EQ(gfx::frame_pixel(7, 4), dst & max) << "outside the rectangle";
                // Lines and text go through the same ops.
                clear(static_cast<int16_t>(dst));
                SetRasterOp(static_cast<int16_t>(op));
                SetPenColor(static_cast<int16_t>(src));
                MoveTo(10, 10);
                LineTo(20, 10);
                EXPECT_EQ(gfx::frame_pixel(15, 10), expected(op, dst, src, max))
                    << "line op " << op;
            }
        }
    }
}

TEST_F(KitTest, ColourNumbersAreMaskedToTheMode) {
    // Colour 15 keeps only the bits the mode has: 15 & 1 = 1 and 15 & 3 = 3, while the 16- and
    // 256-colour modes keep all of 15.
    for (auto [code, white] : {std::pair<int16_t, int>{1, 1}, {2, 3}, {4, 15}, {6, 15}}) {
        start(code);
        clear(0);
        SetPenColor(15);
        PaintRect(Rect{0, 0, 0, 0});
        EXPECT_EQ(gfx::frame_pixel(0, 0), white) << code;
        EXPECT_EQ(gfx::palette()[gfx::frame_pixel(0, 0)], 0xFFFFFFu) << "15 is white in " << code;
    }
}

TEST_F(KitTest, PaletteOfEachColourCount) {
    start(4);
    EXPECT_EQ(gfx::palette()[6], 0xAA5500u);
    EXPECT_EQ(gfx::palette()[9], 0x5555FFu);
    start(2);
    EXPECT_EQ(gfx::palette()[1], 0x55FFFFu);
    EXPECT_EQ(gfx::palette()[2], 0xFF55FFu);
    start(1);
    EXPECT_EQ(gfx::palette()[0], 0x000000u);
    EXPECT_EQ(gfx::palette()[1], 0xFFFFFFu);
    start(7);
    EXPECT_EQ(gfx::palette()[14], 0xFFFF55u);
    // An inverted colour looks as it does in 16-colour modes.
    for (int c = 0; c < 16; ++c) {
        // For c = 6, entry 249 (6 ^ 255) must equal entry 9 (6 ^ 15), so XOR highlights keep their
        // look with 256 colours.
        EXPECT_EQ(gfx::palette()[c ^ 255], gfx::palette()[c ^ 15]) << c;
    }
}

// The pen op has to be set second, because SetRasterOp covers lines and fills too. The fill then
// replaces 5 by 3, while the space is still XORed.
TEST_F(KitTest, PenRasterOpLeavesTextAndImagesAlone) {
    clear(5);
    SetRasterOp(2);    // XOR for everything...
    SetPenRasterOp(0); // ...but replace for lines and fills
    SetPenColor(3);
    PaintRect(Rect{0, 0, 9, 9});
    EXPECT_EQ(gfx::frame_pixel(1, 1), 3);
    SetBackColor(3);
    SetTextAlign(0, 2);
    MoveTo(20, 0);
    DrawChar(' '); // a space is all back colour
    // The pixel lies in the space's cell, which starts at x 20, and outside the filled square. Its
    // value is 5 ^ 3 = 6.
    EXPECT_EQ(gfx::frame_pixel(21, 1), 5 ^ 3);
}

TEST_F(KitTest, InvertRectXorsWithMaxColourAndUndoesItself) {
    for (int16_t code : {int16_t{1}, int16_t{4}, int16_t{6}}) {
        start(code);
        clear(1);
        SetRasterOp(1); // InvertRect ignores the raster op
        InvertRect(Rect{2, 2, 5, 5});
        // From colour 1 this gives 0, 14 and 254 in the three modes. Had the OR op been used, 16
        // colours would give 15.
        EXPECT_EQ(gfx::frame_pixel(3, 3), 1 ^ MaxColor());
        EXPECT_EQ(gfx::frame_pixel(6, 3), 1);
        InvertRect(Rect{2, 2, 5, 5});
        EXPECT_EQ(count_colour(1), static_cast<int>(gfx::frame_pixels().size()));
    }
}

TEST_F(KitTest, CheckerboardSolidAndEmptyPatterns) {
    clear(0);
    SetPenColor(14);
    SetBackColor(1);
    SetFillPattern(3);
    // Edges included, this is 16 columns by 14 rows, 224 pixels. The odd left and top show that
    // the pattern is tied to the screen and not to the rectangle: 11 + 7 is even, so the corner
    // takes the pen colour.
    Rect r{11, 7, 26, 20};
    PaintRect(r);
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) {
            ASSERT_EQ(gfx::frame_pixel(x, y), (x + y) % 2 == 0 ? 14 : 1) << x << "," << y;
        }
    }
    // Pattern 1 is all pen colour and pattern 0 all back colour, so each of the two fills covers
    // the whole rectangle.
    FillRect(r, 1);
    EXPECT_EQ(count_in(r, 14), 16 * 14);
    FillRect(r, 0);
    EXPECT_EQ(count_in(r, 1), 16 * 14);
    // FillRect does not change the current pattern.
    PaintRect(r);
    EXPECT_EQ(count_in(r, 14), 16 * 14 / 2);
}

// Column 5 as an example: on a 1-bit, 5 & 8 = 0 and then 0 | 8 = 8; on a 0-bit, 5 & 15 = 5 and
// then 5 | 0 = 5.
TEST_F(KitTest, TwoPassGreyingSetsOnlyThePatternPixels) {
    // AND with back colour 15, then OR with back colour 0: the 1-bits take
    // the colour and the 0-bits keep whatever the screen held.
    clear(0);
    for (int16_t x = 0; x < 16; ++x) {
        SetPenColor(x);
        PaintRect(Rect{x, 0, x, 15});
    }
    SetFillPattern(3);
    SetRasterOp(7);
    SetPenColor(8);
    SetBackColor(15);
    PaintRect(Rect{0, 0, 15, 15});
    SetRasterOp(1);
    SetBackColor(0);
    PaintRect(Rect{0, 0, 15, 15});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(gfx::frame_pixel(x, y), (x + y) % 2 == 0 ? 8 : x) << x << "," << y;
        }
    }
}

TEST_F(KitTest, PenSizeOnLinesAndFrames) {
    clear(0);
    SetPenColor(2);
    SetPenSize(3, 3);
    MoveTo(10, 10);
    LineTo(20, 10);
    // a 3 x 3 pen centred on each of the 11 pixels
    EXPECT_EQ(count_colour(2), 13 * 3);
    // The pen reaches one pixel beyond the line on each side, so x runs 9..21 and y 9..11. As the
    // count in this box equals the total, nothing lies outside it.
    EXPECT_EQ(count_in(Rect{9, 9, 21, 11}, 2), 13 * 3);
    EXPECT_EQ(PenX(), 20);

    clear(0);
    SetPenColor(2);
    SetPenSize(2, 0); // made odd: 3 x 1
    FrameRect(Rect{10, 10, 29, 29});
    // inside the rectangle: rows of 1, columns of 3
    EXPECT_EQ(count_colour(2), 20 + 20 + 3 * 18 * 2);
    EXPECT_EQ(gfx::frame_pixel(12, 15), 2);
    EXPECT_EQ(gfx::frame_pixel(13, 15), 0);
    EXPECT_EQ(gfx::frame_pixel(9, 15), 0);

    // An XOR line with a wide pen touches each pixel once.
    clear(0);
    SetRasterOp(2);
    SetPenColor(7);
    SetPenSize(5, 5);
    MoveTo(30, 30);
    LineTo(60, 45);
    int drawn = count_colour(7);
    EXPECT_EQ(drawn, count_not(0));
    // LineTo left the pen at the far end, so it has to go back for the same line to be drawn again
    // and cancel the first.
    MoveTo(30, 30);
    LineTo(60, 45);
    EXPECT_EQ(count_not(0), 0);
}

TEST_F(KitTest, LinesIncludeBothEndsAndMoveThePen) {
    clear(0);
    SetPenColor(4);
    MoveTo(5, 5);
    LineRel(10, 4);
    EXPECT_EQ(gfx::frame_pixel(5, 5), 4);
    EXPECT_EQ(gfx::frame_pixel(15, 9), 4);
    // The longer axis sets the count: 10 steps in x and both ends make 11 pixels, one to a column.
    EXPECT_EQ(count_colour(4), 11);
    Point p;
    GetPen(&p);
    EXPECT_EQ(p, (Point{15, 9}));
    // Moving draws nothing: the pen goes from 15, 9 to 0, 10, and the line up to 0, 0 then covers
    // rows 0..10.
    MoveRel(-15, 1);
    EXPECT_EQ(PenX(), 0);
    EXPECT_EQ(PenY(), 10);
    LineTo(0, 0); // vertical
    EXPECT_EQ(count_in(Rect{0, 0, 0, 10}, 4), 11);
}

TEST_F(KitTest, DrawingIsClippedAtEveryEdge) {
    struct Case {
        Rect r;
        int inside;
    };
    // The second number is what is left on a 640 x 480 screen, edges included: x -5..4 leaves
    // columns 0..4, so 5 * 10.
    const Case cases[] = {
        {{-5, 10, 4, 19}, 5 * 10},
        {{635, 10, 650, 19}, 5 * 10},
        {{10, -3, 19, 2}, 10 * 3},
        {{10, 470, 19, 500}, 10 * 10},
        {{-20, -20, 700, 500}, 640 * 480},
        {{700, 10, 800, 20}, 0},
        {{10, -40, 20, -1}, 0},
        {{-32768, -32768, 32767, 32767}, 640 * 480},
    };
    for (const auto& c : cases) {
        clear(0);
        SetPenColor(9);
        PaintRect(c.r);
        EXPECT_EQ(count_colour(9), c.inside) << c.r.left << "," << c.r.top;
        // Only the PaintRect above has its count checked. From here the other drawing calls are
        // run on the same corners, out to the int16_t limits, to show that they get through such
        // coordinates.
        clear(0);
        SetPenColor(9);
        SetPenSize(3, 3);
        FrameRect(c.r);
        SetPenSize(1, 1);
        InvertRect(c.r);
        MoveTo(c.r.left, c.r.top);
        LineTo(c.r.right, c.r.bottom);
        SetFillPattern(3);
        FillRect(c.r, 3);
        SetTextAlign(0, 2);
        MoveTo(c.r.left, c.r.top);
        DrawString("clipped text");
        Point tri[] = {{c.r.left, c.r.top}, {c.r.right, c.r.top}, {c.r.left, c.r.bottom}};
        PaintPoly(tri);
        FramePoly(tri);
        SetFillPattern(1);
    }
    // A line that runs off the left edge keeps its on-screen part.
    clear(0);
    SetPenColor(9);
    MoveTo(-50, 5);
    LineTo(50, 5);
    // Columns 0..50 remain, 51 of them; the clipped start must not shift the line.
    EXPECT_EQ(count_colour(9), 51);
}

TEST_F(KitTest, VirtualRectMapsTheScreenOntoTheView) {
    clear(0);
    SetPenColor(3);
    // The view is 320 x 240, half the screen each way, so the full-screen rectangle below shrinks
    // to it and ends exactly at 419, 339.
    SetVirtualRect(Rect{100, 100, 419, 339});
    PaintRect(Rect{0, 0, 639, 479});
    EXPECT_EQ(count_colour(3), 320 * 240);
    EXPECT_EQ(gfx::frame_pixel(100, 100), 3);
    EXPECT_EQ(gfx::frame_pixel(419, 339), 3);
    VirtualOff();
    PaintRect(Rect{0, 0, 9, 9});
    // This corner is outside the view and was still 0, so it can take colour 3 only if the mapping
    // is really off.
    EXPECT_EQ(gfx::frame_pixel(0, 0), 3);
}

TEST_F(KitTest, DrawingChangesTheFrameGeneration) {
    uint64_t g = gfx::frame_generation();
    PaintRect(Rect{0, 0, 1, 1});
    EXPECT_NE(gfx::frame_generation(), g);
}
