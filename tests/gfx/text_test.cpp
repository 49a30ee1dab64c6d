// Text placement, opaque cells, glyphs, and the port state.
#include "support/kit_fixture.h"

#include <string>

#include "gfx/font_data.h"

using zk::test::KitTest;

// The tops in the table come from the cell heights: with cells of 16, 14 and 8 rows, 100 - 16 =
// 84, 100 - 14 = 86 and 100 - 8 = 92. For alignment 2 the cell starts on the pen's own row.
TEST_F(KitTest, CellSitsAboveThePenForAlignment0And1AndBelowFor2) {
    struct Case {
        int16_t code, vertical, top;
    };
    // pen at y = 100: alignments 0 and 1 fill the cell height rows above it
    for (Case c : {Case{4, 0, 84}, Case{4, 1, 84}, Case{4, 2, 100}, Case{3, 0, 86}, Case{3, 2, 100},
                   Case{1, 1, 92}, Case{1, 2, 100}}) {
        start(c.code);
        clear(0);
        int16_t h = GetPort()->fontCellHeight;
        SetPenColor(1);
        SetBackColor(MaxColor());
        SetTextAlign(0, c.vertical);
        MoveTo(40, 100);
        DrawString("  "); // two blank cells: all back colour
        uint8_t back = static_cast<uint8_t>(MaxColor());
        EXPECT_EQ(count_colour(back), 16 * h) << c.code << "/" << c.vertical;
        // The same number as on the whole screen, so no back colour lies outside x 40..55 and the
        // expected rows.
        EXPECT_EQ(count_in(Rect{40, c.top, 55, static_cast<int16_t>(c.top + h - 1)}, back), 16 * h)
            << c.code << "/" << c.vertical;
        EXPECT_EQ(PenX(), 56);
        EXPECT_EQ(PenY(), 100);
    }
}

TEST_F(KitTest, GlyphOneBitsTakeThePenAndZeroBitsTheBackColour) {
    clear(0);
    SetPenColor(14);
    SetBackColor(1);
    SetTextAlign(0, 2);
    MoveTo(8, 32);
    DrawChar('A');
    for (int r = 0; r < 16; ++r) {
        // A glyph is 16 bytes, one to a row, found at code * 16. The top bit is the leftmost
        // pixel, so shifting left by c brings column c under 0x80.
        uint8_t bits = gfx::kFont8x16[static_cast<std::size_t>('A') * 16 + r];
        for (int c = 0; c < 8; ++c) {
            ASSERT_EQ(gfx::frame_pixel(8 + c, 32 + r), (bits << c) & 0x80 ? 14 : 1)
                << r << "," << c;
        }
    }
    EXPECT_GT(count_colour(14), 10);
}

TEST_F(KitTest, BuiltinFontsHaveTheCodePage437Pictures) {
    // a few glyphs that plain ASCII fonts lack must not be blank
    for (int code : {0x01, 0x03, 0x10, 0xB0, 0xC9, 0xDB, 0xE1, 0xFE}) {
        for (const uint8_t* font :
             {gfx::kFont8x8.data(), gfx::kFont8x14.data(), gfx::kFont8x16.data()}) {
            int h = font == gfx::kFont8x8.data() ? 8 : font == gfx::kFont8x14.data() ? 14 : 16;
            int ink = 0;
            for (int r = 0; r < h; ++r) {
                // Counts rows that have any bit set, not pixels.
                ink += font[code * h + r] != 0;
            }
            EXPECT_GT(ink, 0) << "code " << code << " height " << h;
        }
    }
    // the full block is solid
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(gfx::kFont8x16[0xDB * 16 + r], 0xFF);
    }
}

// The text starts at -300 and its 127 cells of 8 end just before x 716, so columns 0..715 are
// filled. One more character would give 724 columns and fail the count.
TEST_F(KitTest, AtMost127CharactersAreDrawnAndMeasured) {
    start(7);
    clear(0);
    SetBackColor(2);
    SetTextAlign(0, 2);
    MoveTo(-300, 0); // 127 cells end at x 715, a 128th would reach 723
    std::string text(200, ' ');
    EXPECT_EQ(StringWidth(text), 127 * 8);
    EXPECT_EQ(StringWidth("abc"), 24);
    EXPECT_EQ(CharWidth('W'), 8);
    DrawString(text);
    EXPECT_EQ(count_colour(2), 716 * 16);
    EXPECT_EQ(PenX(), -300 + 127 * 8);
}

TEST_F(KitTest, HorizontalAlignmentCentresAndRightAligns) {
    clear(0);
    SetBackColor(3);
    // Four cells are 32 wide, so centring on 100 starts them at 84. Right-aligned text ends at 99,
    // the column before the pen.
    SetTextAlign(1, 2);
    MoveTo(100, 0);
    DrawString("    ");
    EXPECT_EQ(count_in(Rect{84, 0, 115, 15}, 3), 32 * 16);
    SetTextAlign(2, 2);
    MoveTo(100, 20);
    DrawString("  ");
    EXPECT_EQ(count_in(Rect{84, 20, 99, 35}, 3), 16 * 16);
}

TEST_F(KitTest, PortStateRoundTrip) {
    SetPenColor(3);
    SetBackColor(4);
    SetFillPattern(3);
    SetRasterOp(2);
    SetPenRasterOp(1);
    SetPenSize(5, 3);
    SetTextAlign(1, 2);
    MoveTo(33, 44);
    SetVirtualRect(Rect{0, 0, 319, 239});
    alignas(8) uint8_t saved[kPortStateSize];
    GetPortState(saved);

    SetPenColor(9);
    SetBackColor(10);
    SetFillPattern(0);
    SetRasterOp(0);
    SetPenSize(1, 1);
    SetTextAlign(0, 0);
    MoveTo(1, 2);
    VirtualOff();
    SetPortState(saved);

    EXPECT_EQ(PenX(), 33);
    EXPECT_EQ(PenY(), 44);
    // The restored state draws as the saved one: half-size mapping, pattern 3,
    // pen op OR, pen and back colours.
    VirtualOff();
    clear(0);
    SetPortState(saved);
    PaintRect(Rect{0, 0, 639, 479});
    // Pattern 3 gives half of the view to each colour, 38400 pixels. OR onto a screen of 0 leaves
    // 3 and 4 as they are.
    EXPECT_EQ(count_in(Rect{0, 0, 319, 239}, 3), 320 * 240 / 2);
    EXPECT_EQ(count_in(Rect{0, 0, 319, 239}, 4), 320 * 240 / 2);
    EXPECT_EQ(count_colour(0), 640 * 480 - 320 * 240);
}
