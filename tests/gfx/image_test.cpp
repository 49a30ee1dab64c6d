// Images of screen rectangles and the mouse pointer drawn over the frame.
#include "kit_fixture.h"

#include <algorithm>
#include <vector>

#include "gfx/devices.h"

using gfx_test::KitTest;

namespace {

void scribble(const Rect& r) {
    for (int16_t y = r.top; y <= r.bottom; ++y) {
        for (int16_t x = r.left; x <= r.right; ++x) {
            KitTest::plot(x, y, static_cast<int16_t>((x * 7 + y * 13 + x * y) & 255));
        }
    }
}

std::vector<uint8_t> pixels_of(const Rect& r) {
    std::vector<uint8_t> out;
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) {
            out.push_back(gfx::frame_pixel(x, y));
        }
    }
    return out;
}

} // namespace

// Exposes the fixture's helpers to the free functions above.
class ImageTest : public KitTest {};

TEST_F(ImageTest, RoundTripAtEveryBitsPerPixelAndOddWidth) {
    struct Mode {
        int16_t code;
        int bpp;
    };
    for (Mode m : {Mode{1, 1}, Mode{2, 2}, Mode{4, 4}, Mode{6, 8}}) {
        start(m.code);
        for (int wide : {1, 2, 3, 5, 7, 8, 9, 13, 17}) {
            auto w = static_cast<int16_t>(wide);
            clear(0);
            Rect r{5, 3, static_cast<int16_t>(5 + w - 1), 9};
            scribble(r);
            auto before = pixels_of(r);
            std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
            ReadImage(r, image.data());
            EXPECT_EQ(image[0] | image[1] << 8, w);
            EXPECT_EQ(image[2] | image[3] << 8, 7);
            EXPECT_EQ(image[6] | image[7] << 8, (w * m.bpp + 7) / 8);
            EXPECT_EQ(image[8], 1);
            EXPECT_EQ(image[9], m.bpp);
            clear(0);
            // written back somewhere else: the same pixels there
            Rect moved{50, 40, static_cast<int16_t>(50 + w - 1), 46};
            WriteImage(moved, image.data());
            EXPECT_EQ(pixels_of(moved), before) << "mode " << m.code << " width " << w;
            EXPECT_EQ(gfx::frame_pixel(50 + w, 40), 0) << "nothing right of the image";
        }
    }
}

TEST_F(ImageTest, ImageSizeGrowsWithWidthAndHeight) {
    for (int16_t code : {int16_t{1}, int16_t{2}, int16_t{4}, int16_t{6}}) {
        start(code);
        int32_t last = 0;
        for (int16_t w = 1; w < 40; ++w) {
            int32_t size = ImageSize(Rect{0, 0, static_cast<int16_t>(w - 1), 9});
            EXPECT_GE(size, last);
            last = size;
        }
        EXPECT_GT(ImageSize(Rect{0, 0, 39, 9}), ImageSize(Rect{0, 0, 0, 9}));
        EXPECT_GT(ImageSize(Rect{0, 0, 9, 10}), ImageSize(Rect{0, 0, 9, 9}));
        // a band of rows never needs more than its rows one at a time
        EXPECT_LE(ImageSize(Rect{0, 0, 639, 99}), 100 * ImageSize(Rect{0, 0, 639, 0}));
    }
    start(4);
    EXPECT_EQ(ImageSize(Rect{0, 0, 639, 479}), 10 + 320 * 480);
    EXPECT_EQ(ImageSize(Rect{0, 0, 0, 0}), 11);
}

TEST_F(ImageTest, WriteImageHonoursTheRasterOp) {
    clear(0);
    Rect r{0, 0, 9, 9};
    scribble(r);
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    ReadImage(r, image.data());
    SetRasterOp(2);
    WriteImage(r, image.data());
    EXPECT_EQ(count_not(0), 0);
    SetRasterOp(0);
    WriteImage(r, image.data());
    SetRasterOp(7);
    std::vector<uint8_t> zeros(image.size(), 0);
    ReadImage(Rect{100, 100, 109, 109}, zeros.data());
    WriteImage(r, zeros.data());
    EXPECT_EQ(count_not(0), 0);
}

TEST_F(ImageTest, WriteImageKeepsToTheSmallerOfImageAndRectangleAndToItsMode) {
    clear(5);
    Rect r{0, 0, 19, 9};
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    ReadImage(r, image.data());
    clear(0);
    WriteImage(Rect{100, 100, 104, 102}, image.data());
    EXPECT_EQ(count_colour(5), 5 * 3) << "the rectangle is smaller";
    clear(0);
    WriteImage(Rect{100, 100, 199, 199}, image.data());
    EXPECT_EQ(count_colour(5), 20 * 10) << "the image is smaller";
    clear(0);
    image[9] = 8; // an image of a 256-colour mode
    WriteImage(r, image.data());
    EXPECT_EQ(count_colour(5), 0);
}

TEST_F(ImageTest, RectanglesOffScreenReadZeroAndWriteOnlyTheScreen) {
    const Rect cases[] = {{-5, 10, 4, 19},    {630, 10, 645, 19},   {10, -4, 19, 5},
                          {10, 475, 19, 490}, {-50, -50, 700, 530}, {700, 500, 720, 510}};
    for (const Rect& r : cases) {
        clear(6);
        std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
        ReadImage(r, image.data());
        clear(0);
        WriteImage(r, image.data());
        Rect on{std::max<int16_t>(r.left, 0), std::max<int16_t>(r.top, 0),
                std::min<int16_t>(r.right, 639), std::min<int16_t>(r.bottom, 479)};
        int visible = on.left <= on.right && on.top <= on.bottom
                          ? (on.right - on.left + 1) * (on.bottom - on.top + 1)
                          : 0;
        EXPECT_EQ(count_colour(6), visible) << r.left << "," << r.top;
        // written back on screen: the off-screen part reads as colour 0
        clear(9);
        Rect there{100, 100, static_cast<int16_t>(100 + r.right - r.left),
                   static_cast<int16_t>(100 + r.bottom - r.top)};
        WriteImage(there, image.data());
        int total = (r.right - r.left + 1) * (r.bottom - r.top + 1);
        if (total < 300 * 300) {
            EXPECT_EQ(count_colour(6), visible) << r.left << "," << r.top;
            EXPECT_EQ(count_colour(0), total - visible) << r.left << "," << r.top;
        }
    }
}

TEST_F(ImageTest, CursorShowsInComposedScreenButNeverInTheFrame) {
    clear(1);
    StartMouse(gfx::kInputMouse);
    FollowMouse(1);
    ShowCursor();
    gfx::feed_pointer(100, 100, 0);
    Rect r{90, 90, 130, 130};
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    ReadImage(r, image.data());
    std::vector<uint32_t> rgb(640 * 480);
    gfx::compose_rgb(rgb);
    int changed = 0;
    for (uint32_t px : rgb) {
        changed += px != gfx::palette()[1];
    }
    EXPECT_GT(changed, 20);
    EXPECT_NE(rgb[100 * 640 + 100], gfx::palette()[1]) << "the hot spot is the tip";
    HideCursor();
    gfx::compose_rgb(rgb);
    for (uint32_t px : rgb) {
        ASSERT_EQ(px, gfx::palette()[1]);
    }
    clear(0);
    WriteImage(r, image.data());
    EXPECT_EQ(count_colour(1), 41 * 41) << "the saved image holds no pointer";
}
