// Kit start: metrics by display device, the cleared screen, colours, the
// METAFONT font, the emptied keyboard buffer, and the console errors.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "gfx/gfx.h"
#include "pc/dosfiles.h"
#include "pc/keyboard.h"
#include "support/gzip_bytes.h"
#include "support/headless_run.h"
#include "support/kit_fixture.h"
#include "vx/core/vx.h"
#include "vx/menu/menulist.h"
#include "vx/save/savestack.h"

namespace {

using zk::test::HeadlessRun;

class KitStart : public zk::test::KitFolder {};

// What one device must give after VX_open. The corners of screen are inclusive, and the centre is
// half of right and bottom rounded down: 639 and 349 give 319 and 174.
struct DeviceCase {
    const char* name;
    Rect screen;
    int16_t centreX, centreY, colours, line, desktop, caret;
};

// All devices are started in turn in one process, so a value left over from the device before
// would show up as a wrong metric in the next round.
TEST_F(KitStart, MetricsAndClearedScreenForEachDevice) {
    const DeviceCase cases[] = {
        {"cga2", {0, 0, 639, 199}, 319, 99, 2, 8, 0, 15},
        {"cga4", {0, 0, 319, 199}, 159, 99, 4, 8, 0, 15},
        {"ega", {0, 0, 639, 349}, 319, 174, 16, 14, 7, 14},
        {"vga", {0, 0, 639, 479}, 319, 239, 16, 16, 7, 14},
        {"mcga", {0, 0, 319, 199}, 159, 99, 256, 8, 7, 14},
        {"vga256", {0, 0, 639, 479}, 319, 239, 256, 16, 7, 14},
        {"svga", {0, 0, 799, 599}, 399, 299, 256, 16, 7, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun run(c.name);
        VX_open(run.argc(), run.argv());
        EXPECT_EQ(deviceChosen, 1);
        EXPECT_EQ(screenRect, c.screen);
        EXPECT_EQ(screenCentreX, c.centreX);
        EXPECT_EQ(screenCentreY, c.centreY);
        EXPECT_EQ(colourCount, c.colours);
        EXPECT_EQ(lineHeight, c.line);
        EXPECT_EQ(charWidth, 8);
        EXPECT_EQ(hotPattern, 3);
        EXPECT_EQ(colours.desktopColour, c.desktop);
        EXPECT_EQ(colours.caretColour, c.caret);
        EXPECT_EQ(colours.hMargin, 10);
        EXPECT_EQ(colours.vMargin, 4);
        EXPECT_EQ(inputEvent.keyHit, 0);
        EXPECT_EQ(saveDepth, 1);
        EXPECT_EQ(menuMouseMode, 1);
        // Right and bottom belong to the screen, so the far corner is a real pixel. The point 5,
        // 100 lies inside even the smallest screen, which ends at row 199.
        for (const auto& [x, y] : std::array<std::pair<int, int>, 4>{
                 {{0, 0}, {c.screen.right, c.screen.bottom}, {c.centreX, c.centreY}, {5, 100}}}) {
            EXPECT_EQ(run.pixel(x, y), c.desktop) << x << "," << y;
        }
        VX_close();
    }
}

// The working folder is new and empty, so no colour file can be found and the built-in values
// stand. The caret is the popup background with its low four bits flipped: 1 ^ 15 = 14.
TEST_F(KitStart, VgaDefaultsWithoutColourFile) {
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    EXPECT_EQ(colours.popupBack, 1);
    EXPECT_EQ(colours.caretColour, 14);
    EXPECT_EQ(colours.frameColour, 12);
    EXPECT_EQ(colours.hotLetter, 11);
    EXPECT_EQ(colours.shadowColour, 0);
    VX_close();
}

// A colour record whose words are all v, except word 14 (desktopColour)
// and word 12 (popupBack).
std::vector<uint8_t> colour_record(int16_t v, int16_t desktop, int16_t popupBack) {
    std::vector<uint8_t> r;
    // A record is 27 words of two bytes, low byte first, 54 bytes in all; the value 3 becomes 03
    // 00. Records follow each other without a gap, so the second begins at byte 54.
    for (int w = 0; w < 27; ++w) {
        const int16_t value = w == 14 ? desktop : w == 12 ? popupBack : v;
        r.push_back(static_cast<uint8_t>(value & 0xFF));
        r.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    return r;
}

// The file holds one record for 16 colours, one for 4 and one for 2, in that order. Each record
// has its own values, so reading the wrong one fails on any device.
TEST_F(KitStart, ColourFileRecordsByColourCount) {
    std::vector<uint8_t> file = colour_record(2, 3, 4);
    const auto r2 = colour_record(5, 6, 7);
    const auto r3 = colour_record(1, 1, 0);
    file.insert(file.end(), r2.begin(), r2.end());
    file.insert(file.end(), r3.begin(), r3.end());
    write_file("vxcolors.cfg", file);

    struct Case {
        const char* device;
        int16_t value, desktop, popupBack;
    };
    for (const Case c : {Case{"vga", 2, 3, 4}, Case{"cga4", 5, 6, 7}, Case{"cga2", 1, 1, 0}}) {
        SCOPED_TRACE(c.device);
        HeadlessRun run(c.device);
        VX_open(run.argc(), run.argv());
        EXPECT_EQ(colours.titleBack, c.value);
        EXPECT_EQ(colours.hotLetter, c.value);
        EXPECT_EQ(colours.shadowColour, c.value);
        EXPECT_EQ(colours.desktopColour, c.desktop); // word 14, not word 1
        EXPECT_EQ(colours.popupBack, c.popupBack);
        // The caret is worked out from the popupBack just read and not taken from the record: 4
        // gives 11, 7 gives 8 and 0 gives 15.
        EXPECT_EQ(colours.caretColour, c.popupBack ^ 15);
        // No record contains a 10, so hMargin can't have come from the file. Likewise the frame
        // width stays 1 where the records are filled with 2 or 5.
        EXPECT_EQ(colours.hMargin, 10);
        EXPECT_EQ(colours.vMargin, 4);
        EXPECT_EQ(colours.frameWidth, 1);
        // The desktop colour is cut to the bits the device has: 6 on cga4 is drawn as 6 & 3 = 2.
        // The modulo keeps x on the screen, as 320 is one past the right edge of cga4 and wraps to
        // 0.
        EXPECT_EQ(run.pixel(320 % (screenRect.right + 1), 100), c.desktop & (colourCount - 1));
        VX_close();
    }
}

// The colour and cursor files are looked up by name, not by listing the
// folder, so a start among many files reads no file's status.
TEST_F(KitStart, StartAmongManyFilesReadsNoFilesStatus) {
    for (int i = 0; i < 300; ++i)
        write_file("Office memo " + std::to_string(i) + ".zk", {});
    {
        // The counter is a running total for the process, so only the difference across the start
        // and close means anything.
        const uint64_t before = pc::dos_files_status_reads();
        HeadlessRun run("vga");
        VX_open(run.argc(), run.argv());
        VX_close();
        // Neither the 300 memos nor the colour file that isn't there may cost a status read.
        EXPECT_EQ(pc::dos_files_status_reads() - before, 0u);
    }
    // The colour file spelled as a DOS disk carries it is found too: one
    // status read, the open's own.
    write_file("VXCOLORS.CFG", colour_record(2, 3, 4));
    const uint64_t before = pc::dos_files_status_reads();
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    // Shows that the upper-case file was really read; the count below would say nothing if the
    // start had used its defaults.
    EXPECT_EQ(colours.titleBack, 2);
    VX_close();
    EXPECT_EQ(pc::dos_files_status_reads() - before, 1u);
}

TEST_F(KitStart, ShortColourFileKeepsTheRest) {
    // Words 0..12 of record 1 only: popupBack comes from the file, popupText
    // and desktopColour keep their 16-colour defaults.
    auto file = colour_record(9, 3, 2);
    // 26 bytes are 13 words, so the record ends just after popupBack, word 12.
    file.resize(26);
    write_file("vxcolors.cfg", file);
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    EXPECT_EQ(colours.popupBack, 2);
    EXPECT_EQ(colours.frameColour, 9);
    EXPECT_EQ(colours.popupText, 15);
    EXPECT_EQ(colours.desktopColour, 9); // word 1 stands: word 14 is missing
    // A short record still sets the caret from the popupBack it did contain: 2 ^ 15 = 13.
    EXPECT_EQ(colours.caretColour, 2 ^ 15);
    VX_close();
}

// A PSF2 font of 8-pixel glyphs of the given height, every glyph solid.
std::vector<uint8_t> psf2(uint32_t height, uint32_t count) {
    std::vector<uint8_t> b;
    // Appends a 32-bit number low byte first, the byte order of PSF2 headers: 10 becomes 0A 00 00
    // 00.
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    };
    // The PSF2 signature. With the seven words after it the header is 4 + 7 * 4 = 32 bytes, which
    // must agree with the header size written below.
    for (int m : {0x72, 0xb5, 0x4a, 0x86}) {
        b.push_back(static_cast<uint8_t>(m));
    }
    word(0);      // version
    word(32);     // header size
    word(0);      // flags: no Unicode table
    word(count);  // glyphs
    // A row of 8 pixels is one byte, so the bytes in a glyph equal its height. A caller that
    // changes only the width makes the two disagree.
    word(height); // bytes a glyph
    word(height);
    word(8); // width
    // The glyph bits follow the header directly; 256 glyphs of 10 rows make a file of 32 + 2,560 =
    // 2,592 bytes.
    b.resize(b.size() + static_cast<std::size_t>(count) * height, 0xFF);
    return b;
}

// Each font file is wrong in one way, so each refusal has its own reason. A refused font must
// leave the start working with the 16-row VGA line height and one line on stderr.
TEST_F(KitStart, MetafontFollowsTheFontOrSaysWhyNot) {
    using zk::test::gzip_bytes;
    const auto small = psf2(10, 256);
    auto wide = small;
    // Width is the eighth 4-byte field counting the signature, so its low byte is at offset 28.
    wide[28] = 9; // width
    const auto packed = gzip_bytes(small);
    write_file("small.psf", small);
    write_file("small.psf.gz", packed);
    // A gzip stream ends in 8 bytes of checksum and length; dropping 12 also cuts into the packed
    // data.
    write_file("cut.psf.gz", std::vector<uint8_t>(packed.begin(), packed.end() - 12));
    // One byte more than 1 MiB once unpacked, so it fails if the limit is off by one.
    write_file("bomb.psf.gz", gzip_bytes(std::vector<uint8_t>((1 << 20) + 1, 0)));
    // Unpacks without trouble, but has no font signature: the check has to be made on the unpacked
    // bytes too.
    write_file("zeros.psf.gz", gzip_bytes(std::vector<uint8_t>(500, 0)));
    write_file("wide.psf", wide);
    // One row above the limit. At 32 + 256 * 33 = 8,480 bytes it is far below the size limit, so
    // only the height can refuse it.
    write_file("tall.psf", psf2(33, 256));
    write_file("huge.psf", psf2(32, 2048)); // 65,568 bytes: valid, but too large
    write_file("bad.psf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    write_file("empty.psf", {});
    struct Case {
        const char* metafont; // nullptr = unset
        int16_t line;
        const char* reason; // nullptr = no message
    };
    const Case cases[] = {
        {nullptr, 16, nullptr},
        {"small.psf", 10, nullptr},
        {"small.psf.gz", 10, nullptr},
        {"nosuch.psf", 16, "No such file or directory"},
        {"bad.psf", 16, "not a PSF font"},
        {"empty.psf", 16, "empty file"},
        {"huge.psf", 16, "larger than 64 KiB"},
        {"wide.psf", 16, "not 8 pixels wide"},
        {"tall.psf", 16, "cell height not 1 to 32 rows"},
        {"cut.psf.gz", 16, "truncated gzip data"},
        {"bomb.psf.gz", 16, "unpacks to more than 1 MiB"},
        {"zeros.psf.gz", 16, "not a PSF font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metafont ? c.metafont : "unset");
        if (c.metafont != nullptr) {
            ::setenv("METAFONT", path(c.metafont).c_str(), 1);
        } else {
            ::unsetenv("METAFONT");
        }
        // Built before the capture begins, so that only what VX_open prints is compared.
        HeadlessRun run("vga");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        VX_open(run.argc(), run.argv());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineHeight, c.line);
        EXPECT_EQ(charWidth, 8);
        EXPECT_EQ(out, "");
        // The message repeats the path as METAFONT gave it. Comparing the whole text also proves
        // that an accepted or unset font prints nothing.
        EXPECT_EQ(err, c.reason == nullptr ? std::string()
                                           : "zonkle: METAFONT " + path(c.metafont).string() +
                                                 ": " + c.reason + "\n");
        VX_close();
    }
}

// Keys already waiting must not answer the first dialog. The script's b comes after the start, so
// if the buffer weren't emptied the event below would bring the older a instead.
TEST_F(KitStart, KeysTypedBeforeStartAreDropped) {
    HeadlessRun run("vga", "key b\n");
    ASSERT_TRUE(run.push_keys("a Enter Up Esc"));
    pc::kbd_push({0, 72});
    VX_open(run.argc(), run.argv());
    EXPECT_EQ(pc::kbd_count(), 0);
    // The first key a dialog sees is the one typed after start.
    VX_wait_event(4);
    EXPECT_EQ(inputEvent.keyHit, 1);
    EXPECT_EQ(inputEvent.keyChar, 'b');
    VX_close();
}

TEST_F(KitStart, OpenViewSkipsTheMouseAndMapsTheView) {
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    VX_close();
    const Rect view{100, 100, 199, 199};
    VX_open_view(1, view, run.argc(), run.argv());
    EXPECT_EQ(colourCount, 16);
    EXPECT_EQ(saveDepth, 1);
    // The level starts at 0, so a negative value can only have been stored by ReadMouse.
    int16_t x = 0, y = 0, level = 0, buttons = 0;
    ReadMouse(&x, &y, &level, &buttons);
    EXPECT_LT(level, 0); // the mouse was not started, so no pointer shows
    VX_close();
}

// Runs the program; returns its standard output and sets status.
std::string run_program(const std::string& command, int* status) {
    std::string out;
    // The command goes through the shell and only its standard output is piped; callers redirect
    // stderr themselves.
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) {
        *status = -1;
        return out;
    }
    std::array<char, 256> buf{};
    std::size_t n = 0;
    // Reading to the end before pclose keeps the program from stalling on a full pipe. The bytes
    // carry no terminator, so the append goes by the count read.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) {
        out.append(buf.data(), n);
    }
    // Waits for the command to end. An exit gives its status; any other end gives -1, the same as
    // a popen that failed.
    const int rc = ::pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

TEST_F(KitStart, UnsupportedDeviceMessageAndStatus) {
    int status = 0;
    // A plain number passes the switch parser even when no device has it, so the refusal comes
    // from the start itself. The quotes keep a path with spaces in one piece.
    const std::string out = run_program(
        std::string("'") + ZK_EXE + "' --video=headless --display=99 2>/dev/null", &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "\nERROR, device 99 is not supported in this MetaWINDOW version.\n");
}

TEST_F(KitStart, NoDisplayServerMessageAndStatus) {
    int status = 0;
    // Both display variables are removed so that no server can be found. Should a window open all
    // the same, timeout stops the program after 30 seconds with status 124, which fails the check
    // for 1.
    const std::string out = run_program(
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 '") + ZK_EXE +
            "' --video=window 2>/dev/null",
        &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "\nERROR: MetaShel isnot installed\n");
}

TEST_F(KitStart, UnsupportedDeviceInProcessExitsWithStatus1) {
    // The start ends its process, so it runs in a child and the test program survives. The empty
    // pattern accepts any stderr text.
    EXPECT_EXIT(
        {
            HeadlessRun run("99");
            VX_open(run.argc(), run.argv());
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
