// Images of screen rectangles and the mouse pointer drawn over the frame.
#include "support/kit_fixture.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "gfx/devices.h"
#include "gfx/image_pack.h"

using zk::test::KitTest;

namespace {

// Checks that ReadImage and WriteImage carry rectangles of pixels to and from the frame unchanged,
// clipped to the screen and combined by the raster op, and that the row packing gives the same
// bytes on each processor path. An image is a buffer of ImageSize bytes: a 10-byte header, then
// packed rows. Tests that want random pixels call ReadImage first to get a valid header and then
// overwrite what follows it. The path in use is shared state, so tests that switch it hold a
// KeepPath. The pointer test compares the composed screen with the frame, which must stay free of
// the pointer.
void scribble(const Rect& r) {
    for (int16_t y = r.top; y <= r.bottom; ++y) {
        for (int16_t x = r.left; x <= r.right; ++x) {
            KitTest::plot(x, y, static_cast<int16_t>((x * 7 + y * 13 + x * y) & 255));
        }
    }
}

// Goes row by row with both edges included, so equal-sized rectangles at different places can be
// compared directly.
std::vector<uint8_t> pixels_of(const Rect& r) {
    std::vector<uint8_t> out;
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) {
            out.push_back(gfx::frame_pixel(x, y));
        }
    }
    return out;
}

using gfx::detail::PackPath;

// Every path the processor has, the scalar reference first.
std::vector<PackPath> supported_paths() {
    std::vector<PackPath> out;
    // The comparing tests take their expected results when they meet Scalar; if it were not first,
    // the other paths would be compared with empty results.
    for (PackPath p : {PackPath::Scalar, PackPath::Ssse3, PackPath::Avx2}) {
        if (gfx::detail::pack_path_supported(p)) {
            out.push_back(p);
        }
    }
    return out;
}

// Puts back the path chosen at start when a test ends.
struct KeepPath {
    // Read when the object is made, so a KeepPath must be declared before the first use_pack_path.
    // The destructor also runs when an ASSERT returns early.
    PackPath was = gfx::detail::pack_path();
    ~KeepPath() { gfx::detail::use_pack_path(was); }
};

// Draws from the caller's generator, so the order of calls decides the data; with a fixed seed a
// failure can be repeated.
std::vector<uint8_t> random_bytes(std::mt19937& rng, std::size_t n) {
    std::vector<uint8_t> out(n);
    std::generate(out.begin(), out.end(), [&] { return static_cast<uint8_t>(rng()); });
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
        // The widths fall on both sides of byte boundaries: at 1 bit per pixel 7, 8 and 9 end just
        // before, at and just after one.
        for (int wide : {1, 2, 3, 5, 7, 8, 9, 13, 17}) {
            auto w = static_cast<int16_t>(wide);
            clear(0);
            Rect r{5, 3, static_cast<int16_t>(5 + w - 1), 9};
            scribble(r);
            // scribble plots values up to 255, more than the shallow modes can hold, so the
            // expected pixels are read back from the frame instead of worked out again.
            auto before = pixels_of(r);
            std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
            ReadImage(r, image.data());
            // Header numbers are stored low byte first: width, height (rows 3 to 9 make 7) and
            // bytes per row, rounded up. A width of 13 at 4 bits is 52 bits, so 7 bytes.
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
            // Equal sizes are allowed because rows are padded to whole bytes: at 1 bit per pixel
            // widths 1 to 8 all take one byte a row.
            EXPECT_GE(size, last);
            last = size;
        }
        EXPECT_GT(ImageSize(Rect{0, 0, 39, 9}), ImageSize(Rect{0, 0, 0, 9}));
        EXPECT_GT(ImageSize(Rect{0, 0, 9, 10}), ImageSize(Rect{0, 0, 9, 9}));
        // a band of rows never needs more than its rows one at a time
        EXPECT_LE(ImageSize(Rect{0, 0, 639, 99}), 100 * ImageSize(Rect{0, 0, 639, 0}));
    }
    start(4);
    // 640 pixels of 4 bits make 320 bytes a row, behind the 10-byte header. A single pixel still
    // takes a whole byte, hence 11 below.
    EXPECT_EQ(ImageSize(Rect{0, 0, 639, 479}), 10 + 320 * 480);
    EXPECT_EQ(ImageSize(Rect{0, 0, 0, 0}), 11);
}

TEST_F(ImageTest, WriteImageHonoursTheRasterOp) {
    clear(0);
    Rect r{0, 0, 9, 9};
    scribble(r);
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    ReadImage(r, image.data());
    // Op 2 combines as exclusive or does: an image written over its own pixels leaves zero
    // everywhere.
    SetRasterOp(2);
    WriteImage(r, image.data());
    EXPECT_EQ(count_not(0), 0);
    // Op 0 replaces what is there, which brings the scribble back so that op 7 has something to
    // clear.
    SetRasterOp(0);
    WriteImage(r, image.data());
    SetRasterOp(7);
    std::vector<uint8_t> zeros(image.size(), 0);
    // Nothing was drawn in this area, so the read gives a valid header with zero pixels behind it;
    // the zero-filled buffer alone would have no width or height. Op 7 must turn every pixel under
    // a zero one to 0.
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
    // Byte 9 holds the bits per pixel. An image whose depth is not that of the current mode must
    // draw nothing, since its rows cannot be read at the mode's own depth.
    image[9] = 8; // an image of a 256-colour mode
    WriteImage(r, image.data());
    EXPECT_EQ(count_colour(5), 0);
}

TEST_F(ImageTest, RectanglesOffScreenReadZeroAndWriteOnlyTheScreen) {
    // One rectangle over each edge, one around the whole screen and one wholly outside it.
    const Rect cases[] = {{-5, 10, 4, 19},    {630, 10, 645, 19},   {10, -4, 19, 5},
                          {10, 475, 19, 490}, {-50, -50, 700, 530}, {700, 500, 720, 510}};
    for (const Rect& r : cases) {
        clear(6);
        std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
        ReadImage(r, image.data());
        clear(0);
        WriteImage(r, image.data());
        // The part on the 640 by 480 screen. For {-5, 10, 4, 19} it is columns 0 to 4 of 10 rows,
        // 50 of 100 pixels; for {700, 500, 720, 510} left passes right and the count is 0.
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
        // Leaves out the 751 by 581 rectangle, which would not fit on the screen from 100,100, so
        // its pixels could not all be counted.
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
    // Read while the pointer is showing, so that the count at the end can prove the pointer was
    // never in the frame.
    ReadImage(r, image.data());
    std::vector<uint32_t> rgb(640 * 480);
    gfx::compose_rgb(rgb);
    int changed = 0;
    for (uint32_t px : rgb) {
        // The frame is all colour 1, so any other value in the composed screen must come from the
        // pointer.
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
    // Both edges count, so 90 to 130 is 41 pixels each way.
    EXPECT_EQ(count_colour(1), 41 * 41) << "the saved image holds no pointer";
}

TEST(ImagePack, RowsPackFromTheHighBitsWithAZeroPaddedLastByte) {
    struct Case {
        int bpp;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> bytes;
    };
    // In the first case 10110001 is 0xB1 and the last three pixels, 101, are padded to 10100000,
    // 0xA0. In the second 3, 0, 2, 1 become 11 00 10 01, 0xC9, and 1, 2 become 0110 0000, 0x60.
    const Case cases[] = {
        {1, {1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1}, {0xB1, 0xA0}},
        {2, {3, 0, 2, 1, 1, 2}, {0xC9, 0x60}},
        {4, {0x1, 0x2, 0xF, 0x0, 0x7}, {0x12, 0xF0, 0x70}},
        {4, {0x13, 0xA2}, {0x32}}, // only each pixel's low bits count
        {8, {0x00, 0x7F, 0xFF}, {0x00, 0x7F, 0xFF}},
    };
    KeepPath keep;
    for (PackPath path : supported_paths()) {
        ASSERT_TRUE(gfx::detail::use_pack_path(path));
        for (const Case& c : cases) {
            const int n = static_cast<int>(c.pixels.size());
            // Filled with a non-zero value, so padding bits that pack_row failed to clear would
            // show in the comparison.
            std::vector<uint8_t> packed(c.bytes.size(), 0xEE);
            gfx::detail::pack_row(packed.data(), c.pixels.data(), n, c.bpp);
            EXPECT_EQ(packed, c.bytes) << "bpp " << c.bpp;
            std::vector<uint8_t> unpacked(c.pixels.size());
            gfx::detail::unpack_row(unpacked.data(), c.bytes.data(), n, c.bpp);
            for (int i = 0; i < n; ++i) {
                // Packing drops the high bits, so only the low ones can come back: 0x13 at 4 bits
                // returns as 3.
                EXPECT_EQ(unpacked[i], c.pixels[i] & ((1 << c.bpp) - 1)) << "bpp " << c.bpp;
            }
        }
    }
}

// Every path against the scalar one on random rows of every length up to
// 200 pixels and a few screen widths, at every offset within 32 bytes, and
// never past the row's last byte.
TEST(ImagePack, EveryPathGivesTheScalarBytesOnRandomRows) {
    KeepPath keep;
    std::mt19937 rng(11);
    std::vector<int> lengths;
    for (int n = 0; n <= 200; ++n) {
        lengths.push_back(n);
    }
    lengths.insert(lengths.end(), {255, 256, 257, 319, 320, 639, 640, 641, 800});
    // Wider than a 32-byte AVX2 register, so a store that runs over by a whole vector still lands
    // in the guard.
    constexpr int kGuard = 40;
    for (int bpp : {1, 2, 4, 8}) {
        for (int n : lengths) {
            const auto bytes = static_cast<std::size_t>((n * bpp + 7) / 8);
            // One offset serves source and destination alike, moving both to varied alignments.
            const int offset = static_cast<int>(rng() % 32);
            const auto pixels = random_bytes(rng, static_cast<std::size_t>(n + offset));
            const auto packed = random_bytes(rng, bytes + static_cast<std::size_t>(offset));
            std::vector<uint8_t> wantPacked, wantPixels;
            for (PackPath path : supported_paths()) {
                ASSERT_TRUE(gfx::detail::use_pack_path(path));
                std::vector<uint8_t> gotPacked(bytes + offset + kGuard, 0xA5);
                gfx::detail::pack_row(gotPacked.data() + offset, pixels.data() + offset, n, bpp);
                std::vector<uint8_t> gotPixels(static_cast<std::size_t>(n + offset + kGuard), 0xA5);
                gfx::detail::unpack_row(gotPixels.data() + offset, packed.data() + offset, n, bpp);
                // The bytes around the row are checked outright for the scalar path only. The
                // other paths are compared over the whole buffer, offset and guard included, so a
                // stray write there shows up as a mismatch.
                if (path == PackPath::Scalar) {
                    wantPacked = gotPacked;
                    wantPixels = gotPixels;
                    EXPECT_TRUE(std::all_of(gotPacked.begin(), gotPacked.begin() + offset,
                                            [](uint8_t b) { return b == 0xA5; }));
                    EXPECT_TRUE(std::all_of(gotPacked.end() - kGuard, gotPacked.end(),
                                            [](uint8_t b) { return b == 0xA5; }))
                        << "bpp " << bpp << " n " << n;
                    EXPECT_TRUE(std::all_of(gotPixels.end() - kGuard, gotPixels.end(),
                                            [](uint8_t b) { return b == 0xA5; }))
                        << "bpp " << bpp << " n " << n;
                    continue;
                }
                ASSERT_EQ(gotPacked, wantPacked)
                    << "pack, path " << static_cast<int>(path) << " bpp " << bpp << " n " << n;
                ASSERT_EQ(gotPixels, wantPixels)
                    << "unpack, path " << static_cast<int>(path) << " bpp " << bpp << " n " << n;
            }
        }
    }
}

// 256-colour rows longer than a copy piece, with the destination at every
// kind of distance past the source modulo 4 KiB.
TEST(ImagePack, LongEightBitRowsCopyExactlyWhereverTheyLie) {
    std::mt19937 rng(7);
    constexpr int kLength = 5000;
    for (std::size_t gap : {0u, 1u, 10u, 31u, 32u, 2048u, 4095u}) {
        // Source and destination in one block, the destination gap bytes
        // past a multiple of 4 KiB from the source.
        auto block = random_bytes(rng, 8192 + gap + kLength + 64);
        const uint8_t* src = block.data();
        // The source ends at 5000, well before 8192, so the two never overlap. As 8192 is twice
        // 4096, the distance modulo 4 KiB is just gap; the 64 spare bytes keep dst[kLength] inside
        // the block.
        uint8_t* dst = block.data() + 8192 + gap;
        const std::vector<uint8_t> want(src, src + kLength);
        const uint8_t after = dst[kLength];
        gfx::detail::pack_row(dst, src, kLength, 8);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), dst)) << "gap " << gap;
        EXPECT_EQ(dst[kLength], after) << "gap " << gap;
        // Wipes the source so that unpack_row has to bring the bytes back; otherwise the old ones
        // would pass the check even if nothing was copied.
        std::fill(block.begin(), block.begin() + kLength, 0);
        gfx::detail::unpack_row(block.data(), dst, kLength, 8);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), block.begin())) << "gap " << gap;
    }
}

// Whole images in the 16-colour modes: ReadImage of random frames and
// WriteImage with every raster op, clipped and unaligned, the same on every path.
TEST_F(ImageTest, EveryPathReadsAndWritesTheSameImages) {
    KeepPath keep;
    // Mixes full rows, single pixels, odd left edges, widths next to multiples of 32, and
    // rectangles partly or wholly off the screen.
    const std::array<Rect, 12> rects = {{
        {0, 0, 639, 479},
        {1, 0, 638, 479},
        {3, 5, 3, 9},
        {7, 2, 37, 40},  // 31 wide
        {8, 9, 72, 11},  // 65 wide
        {13, 1, 139, 3}, // 127 wide
        {33, 50, 638, 52},
        {-13, 7, 100, 30},
        {600, 470, 700, 500},
        {-50, -50, 700, 530},
        {-200, 10, -1, 20},
        {639, 479, 639, 479},
    }};
    for (int16_t code : {int16_t{3}, int16_t{4}}) {
        start(code);
        std::mt19937 rng(static_cast<unsigned>(code));
        Rect screen;
        ScreenRect(&screen);
        // A random frame, drawn once with the scalar path.
        ASSERT_TRUE(gfx::detail::use_pack_path(PackPath::Scalar));
        auto frame = random_bytes(rng, static_cast<std::size_t>(ImageSize(screen)));
        ReadImage(screen, frame.data());
        // The first 10 bytes are the header that ReadImage wrote and must survive; only the pixels
        // behind them become random.
        std::generate(frame.begin() + 10, frame.end(), [&] { return static_cast<uint8_t>(rng()); });
        std::vector<std::vector<uint8_t>> sources;
        for (const Rect& r : rects) {
            std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
            ReadImage(r, image.data()); // a header for the rectangle
            std::generate(image.begin() + 10, image.end(),
                          [&] { return static_cast<uint8_t>(rng()); });
            // Made once and shared by all paths, so a difference in the results can come only from
            // the path.
            sources.push_back(std::move(image));
        }
        std::vector<std::vector<uint8_t>> want;
        for (PackPath path : supported_paths()) {
            std::vector<std::vector<uint8_t>> got;
            for (std::size_t i = 0; i < rects.size(); ++i) {
                const Rect& r = rects[i];
                ASSERT_TRUE(gfx::detail::use_pack_path(path));
                SetRasterOp(0);
                // Each rectangle starts from the same frame, put back with op 0. The eight writes
                // that follow are not reset in between: each op works on what the one before it
                // left.
                WriteImage(screen, frame.data());
                std::vector<uint8_t> read(static_cast<std::size_t>(ImageSize(r)), 0xA5);
                ReadImage(r, read.data());
                got.push_back(std::move(read));
                for (int16_t op = 0; op < 8; ++op) {
                    SetRasterOp(op);
                    WriteImage(r, sources[i].data());
                    auto after = gfx::frame_pixels();
                    got.emplace_back(after.begin(), after.end());
                }
            }
            SetRasterOp(0);
            if (path == PackPath::Scalar) {
                want = std::move(got);
                continue;
            }
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                // Each rectangle adds nine results, one read and then eight writes. Index 20 is
                // therefore rectangle 2, and 20 % 9 = 2 means WriteImage with op 1.
                const Rect& r = rects[i / 9];
                ASSERT_EQ(got[i], want[i])
                    << "device " << code << " path " << static_cast<int>(path) << " rect " << r.left
                    << "," << r.top << "," << r.right << "," << r.bottom
                    << (i % 9 == 0 ? " ReadImage" : " WriteImage op ")
                    << (i % 9 == 0 ? 0 : i % 9 - 1);
            }
        }
    }
}

// A full-screen image is read and written as one run of rows: each pixel
// still lands where its row and column say, in every mode.
TEST_F(ImageTest, FullScreenImagesPutEveryPixelInItsRowAndColumn) {
    std::mt19937 rng(3);
    for (int16_t code : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{4}, int16_t{6}}) {
        start(code);
        Rect screen;
        ScreenRect(&screen);
        std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(screen)));
        ReadImage(screen, image.data());
        // Depth and bytes per row come from the image's own header, so the same loop serves every
        // mode.
        const int bpp = image[9];
        const int stride = image[6] | image[7] << 8;
        std::generate(image.begin() + 10, image.end(), [&] { return static_cast<uint8_t>(rng()); });
        WriteImage(screen, image.data());
        for (int y = 0; y <= screen.bottom; ++y) {
            for (int x = 0; x <= screen.right; ++x) {
                const int bit = x * bpp;
                // Pixels are taken from the high bits down. At 2 bits per pixel x = 5 starts at
                // bit 10, so it lies in byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
                const int want =
                    image[10 + y * stride + bit / 8] >> (8 - bpp - bit % 8) & ((1 << bpp) - 1);
                ASSERT_EQ(gfx::frame_pixel(x, y), want)
                    << "mode " << code << " at " << x << "," << y;
            }
        }
        std::vector<uint8_t> back(image.size());
        ReadImage(screen, back.data());
        // Comparing every byte works because a full-width row ends on a byte boundary; random
        // padding bits would not come back.
        EXPECT_EQ(back, image) << "mode " << code;
    }
}
