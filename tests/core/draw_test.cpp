// The drawing helpers, checked pixel by pixel on the headless screen.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "support/headless_run.h"
#include "support/kit_fixture.h"
#include "vx/core/vx.h"
#include "vx/menu/menulist.h"
#include "vx/save/savestack.h"

namespace {

using zk::test::HeadlessRun;

// Tests of the drawing calls that read the result back from the headless screen as colour numbers.
// A test calls open() first, since the reading helpers go through the run it creates. It then sets
// pen, colours and pattern, makes one drawing call, and compares px, grab or count with values
// worked out by hand or with a picture taken earlier. Pen position, colours, fill pattern and
// raster op are shared global state, so helpers that paint also change what the next call draws
// with.
class Draw : public zk::test::KitFolder {
  protected:
    // The order matters: the kit is closed while its run still exists, then the run goes, and the
    // base class cleans up last.
    void TearDown() override {
        VX_close();
        run_.reset();
        KitFolder::TearDown();
    }
    HeadlessRun& open(const char* device = "vga") {
        run_ = std::make_unique<HeadlessRun>(device);
        VX_open(run_->argc(), run_->argv());
        return *run_;
    }
    uint8_t px(int x, int y) const { return run_->pixel(x, y); }
    // The pixels come row by row with the right and bottom edges included, so {200, 284, 216, 300}
    // gives 17 x 17 values. The tests index them in that order.
    std::vector<uint8_t> grab(const Rect& r) const { return run_->pixels(r); }
    // Every pixel of r is inside, and every pixel of the ring just around it
    // outside.
    void expect_filled(const Rect& r, int inside, int outside) const {
        // Both edges count: {21, 70, 119, 85} is 99 x 16 = 1584 pixels.
        auto area = [](const Rect& e) { return (e.right - e.left + 1) * (e.bottom - e.top + 1); };
        auto at = [](int l, int t, int rr, int b) {
            return Rect{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(rr),
                        static_cast<int16_t>(b)};
        };
        EXPECT_EQ(run_->count(r, inside), area(r));
        // The strips above and below include the corners, while the side strips span only r's own
        // rows, so no ring pixel is counted twice.
        for (const Rect& e : {at(r.left - 1, r.top - 1, r.right + 1, r.top - 1),
                              at(r.left - 1, r.bottom + 1, r.right + 1, r.bottom + 1),
                              at(r.left - 1, r.top, r.left - 1, r.bottom),
                              at(r.right + 1, r.top, r.right + 1, r.bottom)}) {
            EXPECT_EQ(run_->count(e, outside), area(e));
        }
    }
    // Equal edges make a rectangle of one pixel. It is painted with the current pattern and raster
    // op, and the pen colour stays changed.
    static void dot(int x, int y, int16_t colour) {
        SetPenColor(colour);
        PaintRect(Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
                       static_cast<int16_t>(y)});
    }
    // Which pixels of r a fill pattern sets, as a plain fill shows them.
    std::vector<bool> pattern_bits(const Rect& r, int16_t pattern) {
        // This paints over r, so callers take the mask before they draw anything they want to
        // keep. The bits are in grab order and can share an index with a grab of the same
        // rectangle.
        SetFillPattern(pattern);
        SetRasterOp(0);
        SetPenColor(15);
        SetBackColor(0);
        PaintRect(r);
        std::vector<bool> bits;
        for (uint8_t v : grab(r)) {
            // Pen 15 is cut down to what the device can show: 15 & 1 = 1 on a two-colour screen,
            // 15 on a sixteen-colour one.
            bits.push_back(v == (15 & MaxColor()));
        }
        SetFillPattern(1);
        return bits;
    }

    // Null until open() is called; px, grab and expect_filled use it without a check.
    std::unique_ptr<HeadlessRun> run_;
};

TEST_F(Draw, LabelMarksTheFirstCapital) {
    open();
    struct Case {
        const char* text;
        int hot; // index of the hot letter, -1 = none
    };
    int16_t y = 40;
    // Only the first capital is hot: in "a-zQR" that is Q at index 3, and R stays plain. With no
    // capital, as in "exit", the whole label takes the second colour.
    for (const Case c : {Case{"Choose", 0}, Case{"eXit", 1}, Case{"exit", -1}, Case{"a-zQR", 3}}) {
        SCOPED_TRACE(c.text);
        y = static_cast<int16_t>(y + 30);
        SetBackColor(1);
        MoveTo(50, y);
        VX_draw_label(c.text, 11, 15);
        const auto len = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(PenX(), 50 + 8 * len);
        EXPECT_EQ(PenY(), y);
        for (int k = 0; k < len; ++k) {
            std::set<uint8_t> ink;
            for (int yy = y - 16; yy < y; ++yy) {
                for (int x = 50 + 8 * k; x < 58 + 8 * k; ++x) {
                    // The background is 1, so any other colour in the 8 x 16 cell is ink. A
                    // desktop pixel (7) showing through would fail the check too.
                    if (px(x, yy) != 1) {
                        ink.insert(px(x, yy));
                    }
                }
            }
            const uint8_t want = k == c.hot ? 11 : 15;
            if (c.text[k] != '-') {
                EXPECT_EQ(ink, std::set<uint8_t>{want}) << "cell " << k;
            }
        }
    }
}

TEST_F(Draw, TwoColourLabelDimsTheHotLetter) {
    open("cga2");
    // The expected picture below uses 0 as the background and 1 as the only ink, so these two must
    // hold first.
    ASSERT_EQ(colourCount, 2);
    ASSERT_EQ(colours.popupBack, 0);
    const int16_t x = 40, y = 100;
    const Rect whole{x, static_cast<int16_t>(y - lineHeight), static_cast<int16_t>(x + 48), y};
    const Rect hotArea{x, static_cast<int16_t>(y - lineHeight), static_cast<int16_t>(x + 8), y};

    // The expected picture is built from parts: the pattern's mask, then the plain text on a
    // cleared area. The area is cleared again so that the label cannot borrow pixels from the
    // plain text.
    const auto mask = pattern_bits(whole, 3);
    SetPenColor(0);
    PaintRect(whole);
    SetBackColor(0);
    SetPenColor(1);
    MoveTo(x, y);
    DrawString("Choose");
    const auto plain = grab(whole);
    SetPenColor(0);
    PaintRect(whole);

    SetBackColor(0);
    MoveTo(x, y);
    VX_draw_label("Choose", 1, 1);
    EXPECT_EQ(PenX(), x + 48);
    const auto shown = grab(whole);
    std::size_t i = 0;
    int dimmed = 0;
    for (int yy = whole.top; yy <= whole.bottom; ++yy) {
        for (int xx = whole.left; xx <= whole.right; ++xx, ++i) {
            const bool inHot = xx <= hotArea.right;
            // In the hot cell the pixels set by pattern 3 turn to background; all others must
            // match the plain text.
            const uint8_t want = inHot && mask[i] ? 0 : plain[i];
            ASSERT_EQ(shown[i], want) << xx << "," << yy;
            dimmed += inHot && mask[i] && plain[i] != 0;
        }
    }
    // If the pattern met no lit pixel, the comparison above would pass without any dimming, so at
    // least one must have been hit.
    EXPECT_GT(dimmed, 0);
}

TEST_F(Draw, GreyTextSetsExactlyThePatternPixels) {
    open();
    const int16_t x = 200, y = 300;
    const Rect area{x, static_cast<int16_t>(y - 16), static_cast<int16_t>(x + 16), y};
    const Rect ring{static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 17),
                    static_cast<int16_t>(x + 17), static_cast<int16_t>(y + 1)};
    for (int16_t pattern : {int16_t{3}, int16_t{1}, int16_t{0}, int16_t{7}}) {
        SCOPED_TRACE(pattern);
        // Taken before the noise is laid down, because it paints over the area. It also leaves
        // raster op 0 and pattern 1, which dot() then paints with.
        const auto mask = pattern_bits(area, pattern);
        std::vector<uint8_t> noise;
        for (int yy = area.top; yy <= area.bottom; ++yy) {
            for (int xx = area.left; xx <= area.right; ++xx) {
                auto v = static_cast<int16_t>((xx * 5 + yy * 3) % 15);
                // The noise runs from 0 to 14 without 9, the colour drawn below, so a 9 can only
                // come from the call under test.
                v = v == 9 ? int16_t{14} : v;
                dot(xx, yy, v);
                noise.push_back(static_cast<uint8_t>(v));
            }
        }
        const auto before = grab(ring);
        MoveTo(x, y);
        VX_grey_text("AB", pattern, 9);
        EXPECT_EQ(PenX(), x);
        EXPECT_EQ(PenY(), y);
        const auto after = grab(area);
        for (std::size_t i = 0; i < after.size(); ++i) {
            ASSERT_EQ(after[i], mask[i] ? 9 : noise[i]) << i;
        }
        // Nothing outside the area changes.
        const auto ringAfter = grab(ring);
        // The ring is 19 pixels wide, from 199 to 217. Index 20 is column 1 of row 1, which is
        // (200, 284), the area's own corner, and is skipped here.
        const int w = ring.right - ring.left + 1;
        for (std::size_t i = 0; i < ringAfter.size(); ++i) {
            const int xx = ring.left + static_cast<int>(i) % w;
            const int yy = ring.top + static_cast<int>(i) / w;
            if (xx == ring.left || xx == ring.right || yy == ring.top || yy == ring.bottom) {
                ASSERT_EQ(ringAfter[i], before[i]) << xx << "," << yy;
            }
        }
    }
}

TEST_F(Draw, NoticeCentresOrRefuses) {
    open();
    struct Case {
        Rect rect;
        int16_t penY;
        int16_t style;
        int16_t status;
        int16_t x, baseline; // where the text lands when drawn
    };
    // Centring "Hello" gives 100 + (200 - 40) / 2 = 180. A pen less than 16 below the top moves to
    // top + 20, so 105 becomes 120; in the box ending at 115 that would fall outside, and bottom -
    // 1 = 114 is used.
    const Case cases[] = {
        // "Hello" is 40 pixels wide: exactly the width, drawn at the left edge.
        {{100, 100, 140, 200}, 150, 2, 0, 100, 150},
        // One pixel narrower than the text.
        {{100, 100, 139, 200}, 150, 2, -2, 0, 0},
        // Centred.
        {{100, 100, 300, 200}, 150, 3, 0, 180, 150},
        // Pen inside the top text row: moved to the first full row.
        {{100, 100, 300, 200}, 105, 0, 0, 180, 120},
        {{100, 100, 300, 200}, 100, 2, 0, 180, 120},
        // Exactly one line down is already a full row.
        {{100, 100, 300, 200}, 116, 2, 0, 180, 116},
        // A box too low for the first full row: the last row but one.
        {{100, 100, 300, 115}, 105, 2, 0, 180, 114},
        // Pen line outside the box, or a negative style.
        {{100, 100, 300, 200}, 99, 2, -1, 0, 0},
        {{100, 100, 300, 200}, 201, 2, -1, 0, 0},
        {{100, 100, 300, 200}, 150, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rect.right << "/" << c.rect.bottom << " y " << c.penY
                                          << " style " << c.style);
        VX_clear_screen(7);
        const Rect screen{90, 80, 320, 220};
        const auto before = grab(screen);
        // Only the pen's y matters going in; the x of 0 has no effect on where the text lands.
        MoveTo(0, c.penY);
        int16_t status = 99;
        VX_notice("Hello", c.rect, c.style, &status);
        EXPECT_EQ(status, c.status);
        if (c.status != 0) {
            // A refused notice must leave the screen untouched, so the position and colour checks
            // are skipped.
            EXPECT_EQ(grab(screen), before);
            continue;
        }
        EXPECT_EQ(PenX(), c.x + 40);
        EXPECT_EQ(PenY(), c.baseline);
        const int16_t fg = c.style == 0   ? colours.titleText
                           : c.style == 3 ? colours.noticeText
                                          : colours.popupText;
        const int16_t bg = c.style == 0 ? colours.titleBack : colours.popupBack;
        std::set<uint8_t> cell;
        for (int yy = c.baseline - 16; yy < c.baseline; ++yy) {
            for (int xx = c.x; xx < c.x + 40; ++xx) {
                cell.insert(px(xx, yy));
            }
        }
        // Exactly two colours in the cell shows that the text brings its own background and no
        // desktop is left between the strokes.
        EXPECT_EQ(cell, (std::set<uint8_t>{static_cast<uint8_t>(fg), static_cast<uint8_t>(bg)}));
        EXPECT_EQ(px(c.x - 1, c.baseline - 8), 7);
        EXPECT_EQ(px(c.x + 40, c.baseline - 8), 7);
        EXPECT_EQ(px(c.x, c.baseline), 7);
    }
}

TEST_F(Draw, NoticeStyleOnePaintsABandAndStyleFourKeepsTheColours) {
    open();
    const Rect box{100, 100, 300, 200};
    MoveTo(0, 150);
    int16_t status = 0;
    VX_notice("Hi", box, 1, &status);
    EXPECT_EQ(status, 0);
    // The band lies just inside the box's sides, 101 to 299, and runs from 15 rows above the
    // baseline of 150 to 5 below it. The pixels one step further out must still be desktop.
    EXPECT_EQ(px(101, 135), colours.titleBack);
    EXPECT_EQ(px(299, 155), colours.titleBack);
    EXPECT_EQ(px(100, 150), 7);
    EXPECT_EQ(px(300, 150), 7);
    EXPECT_EQ(px(150, 134), 7);
    EXPECT_EQ(px(150, 156), 7);

    VX_clear_screen(7);
    SetPenColor(10);
    SetBackColor(2);
    MoveTo(0, 150);
    VX_notice("Hi", box, 4, &status);
    std::set<uint8_t> cell;
    for (int yy = 134; yy < 150; ++yy) {
        // "Hi" is 16 wide, so it starts at 100 + (200 - 16) / 2 = 192.
        for (int xx = 192; xx < 208; ++xx) {
            cell.insert(px(xx, yy));
        }
    }
    EXPECT_EQ(cell, (std::set<uint8_t>{10, 2}));
}

TEST_F(Draw, HighlightAndGreyItemOfAList) {
    open();
    MenuList list;
    VX_menu_alloc(3, &list, &kitStatus);
    VX_menu_set_text(&list, 2, "Open");
    list.left = 20;
    list.top = 50;
    list.box = Rect{20, 50, 120, 110};

    Rect r{1, 2, 3, 4};
    // An item number of -1 must leave the caller's rectangle as it was.
    VX_highlight_item(-1, &list, &r);
    EXPECT_EQ(r, (Rect{1, 2, 3, 4}));

    VX_highlight_item(2, &list, &r);
    const Rect want{21, 70, 119, 85};
    EXPECT_EQ(r, want);
    EXPECT_EQ(list.highlight, want);
    // The bar is XORed with 15, so desktop 7 shows as 8 and a second call takes it off again. That
    // second call is needed before the grey item is checked, which expects plain desktop around
    // it.
    expect_filled(want, 7 ^ 15, 7);
    VX_highlight_item(2, &list, &r);
    EXPECT_EQ(px(50, 75), 7);

    // Item 2's text at (left + hMargin, top + 2 lines): area from a line
    // above the baseline to vMargin below, shifted down by vMargin.
    MoveTo(3, 4);
    VX_grey_item(&list, 2, 1, 5);
    EXPECT_EQ(PenX(), 3);
    EXPECT_EQ(PenY(), 4);
    // "Open" is 4 x 8 = 32 wide, so the area runs from 30 to 62. Colour 5 fills it completely.
    expect_filled(Rect{30, 70, 62, 86}, 5, 7);
    VX_menu_free(&list);
}

TEST_F(Draw, SaveUnderShadowAndInset) {
    open();
    const Rect box{200, 200, 260, 240};
    // The shadow reaches 5 pixels past the box to the right and below. Saving only the box must
    // cover this larger area, which the last comparison checks.
    const Rect withShadow{200, 200, 265, 245};
    const auto before = grab(withShadow);
    const int16_t depth = saveDepth;
    VX_save_under(box);
    EXPECT_EQ(saveDepth, depth + 1);
    VX_draw_shadow(box);
    SetPenColor(1);
    PaintRect(box);
    EXPECT_EQ(px(265, 245), colours.shadowColour);
    EXPECT_EQ(px(261, 205), colours.shadowColour);
    EXPECT_EQ(px(205, 241), colours.shadowColour);
    // The shadow starts 5 pixels along each side, so at 204 the desktop still shows and at 205 it
    // does not.
    EXPECT_EQ(px(261, 204), 7);
    EXPECT_EQ(px(204, 241), 7);
    EXPECT_EQ(px(260, 240), 1);

    VX_invert_inset(box);
    // The inverted part lies 4 pixels in from the sides and 3 from top and bottom; colour 1
    // becomes 14 there.
    expect_filled(Rect{204, 203, 256, 237}, 1 ^ 15, 1);

    VX_pop_rect(&kitStatus);
    EXPECT_EQ(saveDepth, depth);
    EXPECT_EQ(grab(withShadow), before);
}

} // namespace
