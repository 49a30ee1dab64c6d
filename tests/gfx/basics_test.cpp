/*
 * Checks device starts, InitGrafix's refusals and rectangle filling. KitTest supplies the driver
 * and the start, clear and count_colour helpers. The tests act through the kit's calls, then read
 * the port or the frame back.
 */
#include "support/kit_fixture.h"

#include "gfx/devices.h"

using zk::test::KitTest;

TEST_F(KitTest, StartsTheDeviceWithItsSizeColoursAndFont) {
    struct Case {
        int16_t code;
        int16_t right, bottom, max, cell;
    };
    for (Case c : {Case{1, 639, 199, 1, 8}, Case{2, 319, 199, 3, 8}, Case{3, 639, 349, 15, 14},
                   Case{4, 639, 479, 15, 16}, Case{5, 319, 199, 255, 8}, Case{6, 639, 479, 255, 16},
                   Case{7, 799, 599, 255, 16}}) {
        start(c.code);
        Rect r;
        ScreenRect(&r);
        EXPECT_EQ(r, (Rect{0, 0, c.right, c.bottom})) << c.code;
        EXPECT_EQ(MaxColor(), c.max) << c.code;
        EXPECT_EQ(GetPort()->fontCellHeight, c.cell) << c.code;
        EXPECT_EQ(GetPort()->fontCellWidth, 8);
        EXPECT_EQ(gfx::current_device().code, c.code);
    }
}

TEST_F(KitTest, InitGrafixReportsMissingDriverAndUnknownDevice) {
    // A device is asked for by its negated code: -9 names no device and 3 isn't negated, so both
    // give -2. A known device without a working driver gives -1.
    EXPECT_EQ(InitGrafix(-9), -2);
    EXPECT_EQ(InitGrafix(3), -2);
    driver.openResult = false;
    EXPECT_EQ(InitGrafix(-4), -1);
    gfx::set_display_driver(nullptr);
    EXPECT_EQ(InitGrafix(-4), -1);
}

TEST_F(KitTest, PaintRectFillsExactlyTheRectangleClippedToTheScreen) {
    clear(0);
    SetPenColor(4);
    PaintRect(Rect{10, 20, 19, 29});
    // Both corners are painted: 10..19 by 20..29 is 10 * 10 pixels.
    EXPECT_EQ(count_colour(4), 100);
    EXPECT_EQ(gfx::frame_pixel(10, 20), 4);
    EXPECT_EQ(gfx::frame_pixel(19, 29), 4);
    EXPECT_EQ(gfx::frame_pixel(20, 29), 0);
    clear(0);
    SetPenColor(4);
    PaintRect(Rect{-100, -100, 32000, 32000});
    EXPECT_EQ(count_colour(4), 640 * 480);
}
