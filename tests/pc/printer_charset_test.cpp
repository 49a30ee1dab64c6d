// Printer jobs leave in UTF-8 at every destination, unless ZONKLE_CHARSET=437.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc/printer.h"
#include "printer_fixture.h"
#include "temp_folder.h"

namespace {

using pc_test::read_file;
using pc_test::TempFolder;

class PrinterCharset : public pc_test::PrinterFixture {
  protected:
    PrinterCharset() : PrinterFixture(nullptr) {}
};

// "Café Noir", a box corner and the control bytes of a printed page.
constexpr std::string_view kJob = "Caf\x82 Noir\n\r\xC9\xCD\f";
constexpr std::string_view kUtf8Job = "Caf\u00E9 Noir\n\r\u2554\u2550\f";

TEST_F(PrinterCharset, EveryDestinationReceivesUtf8) {
    const std::string lp_out = dir_ / "spooled";
    script(dir_, "lp", "/bin/cat >> '" + lp_out + "'");
    ::setenv("PATH", dir_.path().c_str(), 1);
    struct Case {
        std::string dest; // ZONKLE_PRINTER
        std::string out;  // where the job lands
    };
    const Case cases[] = {
        {dir_ / "file", dir_ / "file"},
        {"|/bin/cat >> '" + (dir_ / "piped") + "'", dir_ / "piped"},
        {"", lp_out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        ::setenv("ZONKLE_PRINTER", c.dest.c_str(), 1);
        pc::printer_write(kJob);
        EXPECT_EQ(pc::printer_take_error(), "");
        EXPECT_EQ(read_file(c.out), kUtf8Job);
    }
}

TEST_F(PrinterCharset, Charset437WritesTheBytesAsTheyAre) {
    const std::string out = dir_ / "raw";
    ::setenv("ZONKLE_PRINTER", out.c_str(), 1);
    ::setenv("ZONKLE_CHARSET", "437", 1);
    pc::printer_write(kJob);
    EXPECT_EQ(read_file(out), kJob);
}

TEST_F(PrinterCharset, BytesPendingAtExitLeaveInUtf8) {
    const std::string out = dir_ / "at-exit";
    ::setenv("ZONKLE_PRINTER", out.c_str(), 1);
    EXPECT_EXIT(
        {
            pc::printer_write("Caf\x82");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(out), "Caf\u00E9");
}

} // namespace
