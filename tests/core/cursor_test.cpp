// The cursor shape files as the pointer shows them on the screen.
#include <gtest/gtest.h>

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

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGrey = 0xAAAAAA; // the desktop, colour 7

std::vector<uint8_t> cursor(uint8_t hotX, uint8_t hotY, uint8_t mask, uint8_t image) {
    std::vector<uint8_t> b(66);
    b[0] = hotX;
    b[1] = hotY;
    std::fill(b.begin() + 2, b.begin() + 34, mask);
    std::fill(b.begin() + 34, b.end(), image);
    return b;
}

class Cursors : public zk::test::KitFolder {
  protected:
    // The screen as shown with the pointer at (100, 100) and buttons down.
    zk::test::PngImage shot(HeadlessRun& run, int buttons) {
        run.set_pointer(100, 100, buttons);
        const std::string png = path("shot.png").string();
        run.shot(png);
        return zk::test::read_png(png);
    }
    static bool square(const zk::test::PngImage& img, int x0, int y0, uint32_t colour) {
        for (int y = y0; y < y0 + 16; ++y) {
            for (int x = x0; x < x0 + 16; ++x) {
                if (img.at(x, y) != colour) {
                    return false;
                }
            }
        }
        return true;
    }
    // The graphics kit's own arrow: something at the hot spot, desktop at the
    // far corner of the 16 x 16 cell.
    static bool builtin_arrow(const zk::test::PngImage& img) {
        return img.at(100, 100) != kGrey && img.at(115, 115) == kGrey && img.at(92, 92) == kGrey;
    }
};

TEST_F(Cursors, BothFilesFollowTheButtons) {
    write_file("Larrow.CUR", cursor(0, 0, 0x00, 0xFF)); // white square, hot spot top left
    write_file("Rarrow.CUR", cursor(8, 8, 0x00, 0x00)); // black square, hot spot centre
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    EXPECT_EQ(kitStatus, 0);

    auto img = shot(run, 0);
    EXPECT_TRUE(square(img, 100, 100, kWhite));
    EXPECT_EQ(img.at(99, 99), kGrey);
    img = shot(run, 4);
    EXPECT_TRUE(square(img, 92, 92, kBlack));
    EXPECT_EQ(img.at(108, 108), kGrey);
    img = shot(run, 1); // right button alone: shape 1, which the kit leaves alone
    EXPECT_TRUE(builtin_arrow(img));
    img = shot(run, 0);
    EXPECT_TRUE(square(img, 100, 100, kWhite));
    VX_close();
}

TEST_F(Cursors, MissingFileLeavesThatShapeBuiltIn) {
    write_file("Larrow.CUR", cursor(0, 0, 0x00, 0xFF));
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    EXPECT_EQ(kitStatus, -1);
    EXPECT_TRUE(square(shot(run, 0), 100, 100, kWhite));
    EXPECT_TRUE(builtin_arrow(shot(run, 4)));
    int16_t status = 0;
    VX_load_cursor("Nothing.CUR", 4, &status);
    EXPECT_EQ(status, -1);
    VX_close();
}

TEST_F(Cursors, NoFilesKeepTheBuiltInPointer) {
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    EXPECT_TRUE(builtin_arrow(shot(run, 0)));
    VX_close();
}

TEST_F(Cursors, BytesAreReadAsStored) {
    // Carriage return and Ctrl+Z in the shape: a text-mode read would drop
    // the one and end the file at the other.
    auto file = cursor(0, 0, 0x00, 0xFF);
    file[34] = 0x0D;
    file[35] = 0x1A;
    write_file("Larrow.CUR", file);
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    const auto img = shot(run, 0);
    const uint16_t row0 = 0x0D1A;
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(img.at(100 + c, 100), (row0 >> (15 - c)) & 1 ? kWhite : kBlack) << c;
    }
    for (int r = 1; r < 16; ++r) {
        EXPECT_EQ(img.at(100, 100 + r), kWhite) << r;
        EXPECT_EQ(img.at(115, 100 + r), kWhite) << r;
    }
    VX_close();
}

TEST_F(Cursors, ShortFilesAreStillUsed) {
    struct Case {
        std::size_t length;
        uint32_t shown; // colour over the whole cell
    };
    // Mask and shape stored: a white square. Shape missing: black (mask
    // stored as 0). Mask missing too: transparent, the desktop shows.
    for (const Case c : {Case{66, kWhite}, Case{34, kBlack}, Case{20, kGrey}, Case{2, kGrey}}) {
        SCOPED_TRACE(c.length);
        auto file = cursor(0, 0, 0x00, 0xFF);
        file.resize(c.length);
        write_file("Larrow.CUR", file);
        HeadlessRun run("vga");
        VX_open(run.argc(), run.argv());
        const auto img = shot(run, 0);
        if (c.length == 20) {
            // Mask rows 0..8 stored (0): black; rows 9..15 read as FFh: the
            // screen shows.
            EXPECT_EQ(img.at(100, 100), kBlack);
            EXPECT_EQ(img.at(115, 108), kBlack);
            EXPECT_EQ(img.at(100, 109), kGrey);
            EXPECT_EQ(img.at(115, 115), kGrey);
        } else {
            EXPECT_TRUE(square(img, 100, 100, c.shown));
        }
        VX_close();
    }
}

} // namespace
