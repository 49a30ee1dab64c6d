// Cursor files parsed from bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vx/core/cursors.h"
#include "vx/core/draw.h"

namespace {

// Feeds byte vectors to the cursor parser and compares the shape field by field, then checks the
// rectangle setter. A file holds the hot spot in bytes 0 and 1, 32 mask bytes from offset 2 and 32
// image bytes from offset 34. The parsed shape puts these ten bytes ahead of each bitmap, so file
// byte 2 + i lands in mask[10 + i].
constexpr uint8_t kHeader[10] = {16, 0, 16, 0, 0, 0, 2, 0, 1, 1};

std::vector<uint8_t> cursor_file() {
    std::vector<uint8_t> bytes(66);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A step of 7 gives 66 different values modulo 256, so a bitmap copied from a shifted
        // offset does not match.
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    bytes[0] = 200; // hot spots are not tested
    bytes[1] = 255;
    bytes[2 + 11] = 13; // CR and Ctrl+Z in the bitmaps are data
    bytes[34 + 24] = 26;
    return bytes;
}

TEST(CursorFile, FullFileAsStored) {
    auto bytes = cursor_file();
    bytes.push_back(0xAB); // never read
    const CursorShape s = VX_parse_cursor(bytes);
    EXPECT_EQ(s.hotX, 200);
    EXPECT_EQ(s.hotY, 255);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(s.mask[i], kHeader[i]);
        EXPECT_EQ(s.image[i], kHeader[i]);
    }
    for (std::size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(s.mask[10 + i], bytes[2 + i]) << i;
        EXPECT_EQ(s.image[10 + i], bytes[34 + i]) << i;
    }
    EXPECT_EQ(s.mask[10 + 11], 13);
    EXPECT_EQ(s.image[10 + 24], 26);
}

TEST(CursorFile, ShortFileFillsMaskWithOnesAndShapeWithZeros) {
    const auto full = cursor_file();
    // Length 20 stores mask bytes 0 to 17 and leaves 18 to 31 at 0xFF; 34 ends exactly between
    // mask and image.
    for (std::size_t length : {0u, 1u, 2u, 20u, 34u, 50u, 65u}) {
        const std::vector<uint8_t> bytes(full.begin(), full.begin() + static_cast<long>(length));
        const CursorShape s = VX_parse_cursor(bytes);
        EXPECT_EQ(s.hotX, length > 0 ? full[0] : 0) << length;
        EXPECT_EQ(s.hotY, length > 1 ? full[1] : 0) << length;
        for (std::size_t i = 0; i < 32; ++i) {
            EXPECT_EQ(s.mask[10 + i], 2 + i < length ? full[2 + i] : 0xFF) << length << " " << i;
            EXPECT_EQ(s.image[10 + i], 34 + i < length ? full[34 + i] : 0x00) << length << " " << i;
        }
        EXPECT_EQ(s.mask[0], 16);
        EXPECT_EQ(s.image[9], 1);
    }
}

TEST(SetRect, CornersInAnyOrder) {
    const Rect want{10, 20, 30, 40};
    const int16_t xs[2] = {10, 30};
    const int16_t ys[2] = {20, 40};
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            Rect r;
            // With a = 1 and b = 0 the corners are (30, 20) and (10, 40), which must still give
            // {10, 20, 30, 40}.
            VX_set_rect(&r, xs[a], ys[b], xs[1 - a], ys[1 - b]);
            EXPECT_EQ(r, want);
        }
    }
    Rect r;
    VX_set_rect(&r, -5, 7, -5, 7);
    EXPECT_EQ(r, (Rect{-5, 7, -5, 7}));
}

} // namespace
