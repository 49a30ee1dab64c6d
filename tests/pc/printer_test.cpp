#include "pc/printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "temp_folder.h"

namespace {

using pc_test::read_file;
using pc_test::TempFolder;

class Printer : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* p = std::getenv("PATH");
        old_path_ = p != nullptr ? p : "";
        // Delivery is checked byte for byte here; printer_charset_test checks UTF-8.
        ::setenv("ZONKLE_CHARSET", "437", 1);
        pc::printer_take_error();
    }
    void TearDown() override {
        pc::printer_flush();
        pc::printer_take_error();
        ::unsetenv("ZONKLE_PRINTER");
        ::unsetenv("ZONKLE_CHARSET");
        ::setenv("PATH", old_path_.c_str(), 1);
    }
    static void print_to(const std::string& dest) { ::setenv("ZONKLE_PRINTER", dest.c_str(), 1); }
    // An executable script `name` in the folder.
    static void script(const TempFolder& dir, const char* name, const std::string& body) {
        dir.write(name, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
    }

    TempFolder dir_;
    std::string old_path_;
};

std::string every_byte() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s;
}

TEST_F(Printer, FileReceivesEachJobByteForByte) {
    const std::string out = dir_ / "printout";
    print_to(out);
    pc::printer_flush(); // nothing to print: the file is not made
    EXPECT_FALSE(std::filesystem::exists(out));

    const std::string head = "To: all\n\rFrom: me\n\r";
    const std::string job = head + every_byte() + "\f";
    pc::printer_write(head);
    EXPECT_FALSE(std::filesystem::exists(out)); // the job is not over before its form feed
    pc::printer_write(every_byte() + "\f");     // bytes 0..255 hold a form feed of their own
    EXPECT_EQ(read_file(out), job);

    pc::printer_putc('x');
    pc::printer_putc('\f');
    pc::printer_write("tail");
    pc::printer_flush();
    EXPECT_EQ(read_file(out), job + "x\ftail");
    EXPECT_EQ(pc::printer_take_error(), "");
}

TEST_F(Printer, CommandGetsTheJobOnItsInput) {
    const std::string out = dir_ / "piped";
    print_to("|cat >> '" + out + "'");
    const std::string job = "line\n\r" + every_byte() + "\f";
    pc::printer_write(job);
    EXPECT_EQ(read_file(out), job);
    EXPECT_EQ(pc::printer_take_error(), "");

    // A command that reads nothing and succeeds is a delivered job (no SIGPIPE either).
    print_to("|true");
    pc::printer_write(std::string(1 << 20, 'x') + "\f");
    EXPECT_EQ(pc::printer_take_error(), "");
}

TEST_F(Printer, UndeliverableJobsAreReported) {
    print_to("|cat >/dev/null; exit 3");
    pc::printer_write("job\f");
    EXPECT_EQ(pc::printer_take_error(), "command failed with status 3");
    EXPECT_EQ(pc::printer_take_error(), ""); // taking it clears it

    print_to(dir_ / "no/such/folder/out");
    pc::printer_write("job\f");
    EXPECT_EQ(pc::printer_take_error(),
              "cannot write " + (dir_ / "no/such/folder/out") + ": No such file or directory");

    print_to(dir_.path()); // a folder is no printer either
    pc::printer_write("job\f");
    EXPECT_EQ(pc::printer_take_error(), "cannot write " + dir_.path() + ": Is a directory");
}

TEST_F(Printer, SpoolerIsLpOnThePath) {
    ::unsetenv("ZONKLE_PRINTER");
    ::setenv("PATH", dir_.path().c_str(), 1);
    pc::printer_write("job\f");
    EXPECT_EQ(pc::printer_take_error(), "lp not found");

    const std::string out = dir_ / "spooled";
    script(dir_, "lp", "[ $# -eq 0 ] || exit 9\n/bin/cat > '" + out + "'");
    print_to(""); // empty counts as unset
    pc::printer_write("memo\n\r\f");
    EXPECT_EQ(pc::printer_take_error(), "");
    EXPECT_EQ(read_file(out), "memo\n\r\f");

    script(dir_, "lp", "/bin/cat > /dev/null; exit 1");
    pc::printer_write("memo\f");
    EXPECT_EQ(pc::printer_take_error(), "lp failed with status 1");
}

TEST_F(Printer, PendingBytesArePrintedAtExit) {
    const std::string out = dir_ / "at-exit";
    print_to(out);
    EXPECT_EXIT(
        {
            pc::printer_write("no form feed");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(out), "no form feed");
}

} // namespace
