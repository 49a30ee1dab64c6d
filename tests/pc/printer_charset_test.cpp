// Printer jobs leave in UTF-8 at every destination, unless ZONKLE_CHARSET=437.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/printer.h"
#include "printer_fixture.h"
#include "support/temp_folder.h"

namespace {

using zk::test::read_file;
using zk::test::TempFolder;

class PrinterCharset : public pc_test::PrinterFixture {
  protected:
    // With nullptr the fixture unsets ZONKLE_CHARSET, so each test starts from the default, UTF-8.
    PrinterCharset() : PrinterFixture(nullptr) {}
};

// "Café Noir", a box corner and the control bytes of a printed page.
constexpr std::string_view kJob = "Caf\x82 Noir\n\r\xC9\xCD\f";
// Bytes 82h, C9h and CDh become U+00E9, U+2554 and U+2550; line ends and the form feed stay as
// they are.
constexpr std::string_view kUtf8Job = "Caf\u00E9 Noir\n\r\u2554\u2550\f";

TEST_F(PrinterCharset, EveryDestinationReceivesUtf8) {
    const std::string lp_out = dir_ / "spooled";
    // The script names /bin/cat in full because PATH will hold nothing but the test's folder,
    // where this lp is found.
    script(dir_, "lp", "/bin/cat >> '" + lp_out + "'");
    ::setenv("PATH", dir_.path().c_str(), 1);
    struct Case {
        std::string dest; // ZONKLE_PRINTER
        std::string out;  // where the job lands
    };
    const Case cases[] = {
        {dir_ / "file", dir_ / "file"},
        {"|/bin/cat >> '" + (dir_ / "piped").string() + "'", (dir_ / "piped").string()},
        {"", lp_out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        ::setenv("ZONKLE_PRINTER", c.dest.c_str(), 1);
        // The job's closing form feed sends it, so the output can be read at once without a flush.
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

// The one file a folder holds; empty when it holds none or more.
std::string only_file(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With ec, a folder that is not there gives an empty loop instead of an exception, and the
    // caller's comparison fails on the empty string.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        files.push_back(e.path());
    return files.size() == 1 ? read_file(files.front()) : std::string();
}

TEST_F(PrinterCharset, TextFilesHaveNoTrailingBlanksAndOneFinalLineFeedInBothCharsets) {
    constexpr std::string_view kPage = "Caf\x82 Noir  \n\r\xC9\xCD \n\r\n\r\f";
    ::setenv("PATH", dir_.path().c_str(), 1); // no lp: the documents folder
    // An empty ZONKLE_CHARSET must act like an unset one and give UTF-8.
    for (const char* charset : {"", "437"}) {
        const std::string text =
            *charset == '\0' ? "Caf\u00E9 Noir\n\u2554\u2550\n" : "Caf\x82 Noir\n\xC9\xCD\n";
        // The trailing slash names a folder; the empty string means the spooler, and with no lp
        // the job goes to the documents folder.
        for (const std::string& printer : {(dir_ / "memos/").string(), std::string()}) {
            SCOPED_TRACE(std::string(charset) + " " + printer);
            // Files left by an earlier pass would make only_file see two and return nothing.
            std::filesystem::remove_all(dir_ / "memos");
            std::filesystem::remove_all(dir_ / "documents");
            std::filesystem::create_directory(dir_ / "memos");
            ::setenv("ZONKLE_CHARSET", charset, 1);
            ::setenv("ZONKLE_PRINTER", printer.c_str(), 1);
            pc::printer_write(kPage);
            EXPECT_EQ(pc::printer_take_error(), "");
            EXPECT_EQ(only_file(printer.empty() ? dir_ / "documents/Zonkle Memo" : dir_ / "memos"),
                      text);
        }
    }
}

TEST_F(PrinterCharset, BytesPendingAtExitLeaveInUtf8) {
    const std::string out = dir_ / "at-exit";
    ::setenv("ZONKLE_PRINTER", out.c_str(), 1);
    // The statement runs in a child process. It must end with std::exit, which runs exit handlers;
    // without a form feed the job is still pending then.
    EXPECT_EXIT(
        {
            pc::printer_write("Caf\x82");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(out), "Caf\u00E9");
}

} // namespace
