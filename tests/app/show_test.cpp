// The memo on the screen, pixel for pixel: each case draws a memo with
// ShowMemo, then draws by hand the strings it must show at the places the
// layout gives, on a freshly cleared window, and compares the two screens.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/memo.h"
#include "gfx/gfx.h"
#include "support/headless_run.h"
#include "vx/core/vx.h"

using zk::test::HeadlessRun;

namespace {

struct Text {
    int x, y; // the pen: left edge, and the row under the text
    std::string text;
};

struct ShowCase {
    const char* what;
    const char* display;
    std::string company;
    std::string templ;
    std::vector<Text> expected;
    friend void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.what; }
};

std::vector<uint8_t> Screen(const HeadlessRun& run) {
    return run.pixels(screenRect);
}

class ShowTable : public testing::TestWithParam<ShowCase> {};

TEST_P(ShowTable, DrawsEachWordWhereTheLayoutSays) {
    const ShowCase& c = GetParam();
    HeadlessRun run(c.display);
    VX_open(run.argc(), run.argv());
    companyName.fill('\0');
    c.company.copy(companyName.data(), companyName.size() - 1);
    const std::vector<uint8_t> bytes(c.templ.begin(), c.templ.end());
    memoBuffer = NewMemoBlock();
    ASSERT_EQ(FillMemo(
                  DosTextReader(bytes), [](std::string_view) { return std::string(); }, memoBuffer),
              FillResult::Done);
    memoText = std::span<const char>(memoBuffer.data.get(), memoBuffer.length + 1u);

    OpenMemoWindow();
    ShowMemo();
    const std::vector<uint8_t> shown = Screen(run);

    OpenMemoWindow();
    SetRasterOp(0);
    SetTextAlign(0, 1);
    SetPenColor(0);
    SetBackColor(15);
    for (const Text& t : c.expected) {
        MoveTo(static_cast<int16_t>(t.x), static_cast<int16_t>(t.y));
        DrawString(t.text);
    }
    EXPECT_TRUE(shown == Screen(run)) << c.what;

    memoText = {};
    memoBuffer = MemoBlock{};
    companyName.fill('\0');
    VX_close();
}

// vga: window 169..469 from y 40, cells 8 x 16, text area 174..459, title
// "Inter-Office Memo" (136 pixels) at 169 + 150 - 68 = 251.
// cga2: window 10..629 from y 30, cells 8 x 8, centre 10 + 310.
const ShowCase kShowCases[] = {
    {"heading centred, words, paragraph indent",
     "vga",
     "Acme",
     "a b\n\ncd",
     {{303, 61, "Acme"}, {251, 77, "Inter-Office Memo"}, {174, 109, "a b "}, {198, 125, "cd "}}},
    {"empty company: the title keeps its line",
     "vga",
     "",
     "x",
     {{251, 77, "Inter-Office Memo"}, {174, 109, "x "}}},
    {"a word that would end past the margin with its space starts a new line",
     "vga",
     "",
     std::string(35, 'w') + " y",
     {{251, 77, "Inter-Office Memo"}, {174, 125, std::string(35, 'w') + " "}, {174, 141, "y "}}},
    {"a word that fits with its space stays on the line",
     "vga",
     "",
     std::string(33, 'w') + " y",
     {{251, 77, "Inter-Office Memo"}, {174, 109, std::string(33, 'w') + " "}, {174, 125, "y "}}},
    {"empty words draw a space; four line feeds move down two lines",
     "vga",
     "",
     "a  b\n\n\n\nc",
     {{251, 77, "Inter-Office Memo"}, {174, 109, "a  b "}, {198, 125, " "}, {198, 141, "c "}}},
    {"small screen: window across the screen, a tab starts a paragraph",
     "cga2",
     "Acme",
     "Hi \tthere",
     {{304, 43, "Acme"}, {252, 51, "Inter-Office Memo"}, {15, 67, "Hi "}, {39, 75, "there "}}},
};

INSTANTIATE_TEST_SUITE_P(Memos, ShowTable, testing::ValuesIn(kShowCases));

} // namespace
