// Loading in-process on the headless kit: what a load that cannot start or
// cannot finish leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/memo.h"
#include "support/headless_run.h"
#include "support/temp_folder.h"
#include "vx/core/vx.h"

using namespace std::string_literals;
using zk::test::HeadlessRun;
namespace fs = std::filesystem;

namespace {

// Tests share the program's global memo, company name and template path, so TearDown clears them.
// A script that is too short stops the wait it ends in, and script_done() catches one that is too
// long, so together they pin how many keys a load takes.
class Loading : public testing::Test {
  protected:
    void SetUp() override { setenv("ZONKLE_PRINTER", (dir_ / "out.prn").c_str(), 1); }
    void TearDown() override {
        // The allocator hook is global too; a failing one left in place would break the memory
        // requests of later tests, even after an ASSERT ended this one early.
        SetMemoRealloc(nullptr);
        memoText = {};
        memoBuffer = MemoBlock{};
        companyName.fill('\0');
        unsetenv("ZONKLE_PRINTER");
    }
    static void Write(const std::string& name, const std::string& bytes) {
        zk::test::write_file(name, bytes);
    }
    static void Load(const char* name) {
        templatePath.fill('\0');
        // The zero fill and the one byte held back keep the path terminated however long the name
        // is.
        std::strncpy(templatePath.data(), name, templatePath.size() - 1);
        LoadMemo();
        ShowMemo();
    }
    static std::string Memo() { return std::string(memoText.begin(), memoText.end()); }
    static std::vector<uint8_t> Window(const HeadlessRun& run) { return run.pixels(memoWindow); }

    // Must stay above working_, which is built from its path and destroyed before it.
    zk::test::TempFolder dir_{"zkload"};
    zk::test::WorkingFolder working_{dir_.path()};
};

TEST_F(Loading, ATemplateThatCannotBeOpenedLeavesTheMemoAsItIs) {
    Write("memo.zk", "A //noun// here.");
    HeadlessRun run("vga", "type Acme\nkey Enter\ntype duck\nkey Enter\n");
    VX_open(run.argc(), run.argv());
    Load("memo.zk");
    ASSERT_TRUE(run.script_done());
    EXPECT_EQ(Memo(), "A\0duck\0here.|"s);
    const std::vector<uint8_t> shown = Window(run);

    // The file goes away after it was listed: one message, nothing else.
    fs::remove("memo.zk");
    // One Enter for the one message; a question asked here would run the script dry.
    run.add_script("key Enter\n");
    Load("MEMO.ZK");
    EXPECT_TRUE(run.script_done());
    EXPECT_EQ(Memo(), "A\0duck\0here.|"s);
    EXPECT_EQ(CompanyName(), "Acme");
    EXPECT_EQ(Window(run), shown);
    VX_close();
}

int reallocsLeft = 0;
// Grants reallocsLeft calls, then refuses. The count keeps falling below zero on refusals, so set
// it again before each use. On refusal p is left untouched, as with a real realloc.
void* FailingRealloc(void* p, std::size_t n) {
    return reallocsLeft-- > 0 ? std::realloc(p, n) : nullptr;
}

TEST_F(Loading, MemoryThatCannotBeHadLeavesNoMemo) {
    Write("memo.zk", "Short.");
    Write("long.zk", std::string(5000, 'x'));
    HeadlessRun run("vga", "type Acme\nkey Enter\n");
    VX_open(run.argc(), run.argv());
    Load("memo.zk");
    ASSERT_EQ(Memo(), "Short.|");

    // No first block: the message comes before any question.
    SetMemoRealloc(FailingRealloc);
    reallocsLeft = 0;
    // No company name is typed, which proves the failure shows before the first question. The memo
    // loaded earlier is gone afterwards as well.
    run.add_script("key Enter\n");
    Load("memo.zk");
    EXPECT_TRUE(run.script_done());
    EXPECT_FALSE(memoBuffer);
    EXPECT_TRUE(memoText.empty());

    // The block cannot grow halfway through.
    reallocsLeft = 1;
    // The one granted call gives the first block, so the company is asked; the 5000 bytes then
    // need a second call, which fails, and the last Enter answers the message.
    run.add_script("type Acme\nkey Enter\nkey Enter\n");
    Load("long.zk");
    EXPECT_TRUE(run.script_done());
    EXPECT_FALSE(memoBuffer);

    // Printing then says there is nothing to print, twice, and prints nothing.
    run.add_script("key Enter\nkey Enter\n");
    PrintMemo();
    EXPECT_TRUE(run.script_done());
    EXPECT_FALSE(fs::exists(dir_ / "out.prn"));
    VX_close();
}

// The blank lies past the limit and has no answer in the script: after the company name there is
// just an Enter for the message. The length leaves out the closing terminator.
TEST_F(Loading, AnOverLongTemplateIsCutWithAMessage) {
    Write("long.zk", std::string(40000, 'x') + "//never asked//");
    HeadlessRun run("vga", "type Acme\nkey Enter\nkey Enter\n");
    VX_open(run.argc(), run.argv());
    Load("long.zk");
    EXPECT_TRUE(run.script_done());
    ASSERT_TRUE(memoBuffer);
    EXPECT_EQ(memoBuffer.length, kMemoTextLimit);
    EXPECT_EQ(Memo(), std::string(kMemoTextLimit, 'x') + "|");
    VX_close();
}

// A lone line feed becomes a NUL like a space; of two in a row the first becomes a NUL and the
// second stays as the paragraph mark.
TEST_F(Loading, ATemplateFileIsReadAsDosText) {
    // Carriage returns are dropped and Ctrl+Z ends the file.
    Write("memo.zk", "One\r\ntwo //noun//\r\n\r\nthree.\x1a never shown");
    HeadlessRun run("vga", "type Acme\nkey Enter\ntype X\nkey Enter\n");
    VX_open(run.argc(), run.argv());
    Load("memo.zk");
    EXPECT_TRUE(run.script_done());
    EXPECT_EQ(Memo(), "One\0two\0X\0\nthree.|"s);
    VX_close();
}

// The last Enter gives //thing// an empty answer, which is accepted. The separator pass stops at
// the template's own bar, so the space in "never shown" survives.
TEST_F(Loading, CompanyNameComesFirstAndIsNeverRefused) {
    Write("memo.zk", "Dear //title//, //thing//|never shown");
    // "?Odd" is taken as the company; "?" for a blank is asked again.
    HeadlessRun run("vga", "type ?Odd Company\nkey Enter\ntype ?\nkey Enter\ntype Sir\nkey Enter\n"
                           "key Enter\n");
    VX_open(run.argc(), run.argv());
    Load("memo.zk");
    EXPECT_TRUE(run.script_done());
    EXPECT_EQ(CompanyName(), "?Odd Company");
    EXPECT_EQ(Memo(), "Dear\0Sir,\0|never shown|"s);
    VX_close();
}

} // namespace
