// `zonkle --check` and the program agree: each broken template, loaded in
// the headless program, shows the consequence its finding names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gfx/font_data.h"
#include "scenario.h"

namespace {

using scenario::Body;
using scenario::Folder;
using scenario::Image;
using scenario::kGreeting;
using scenario::kPrintAndExit;
using scenario::RandomLoad;

// The lines of the speech log (what the screen reader heard), in order.
std::vector<std::string> SpeechLog(const Folder& f) {
    // A line is added when its newline arrives, so text after the last newline is left out of the
    // result.
    std::vector<std::string> lines;
    std::string line;
    for (char c : scenario::ReadFile(f.path() / "speech.log")) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Compares whole utterances, not parts of them, so a prompt must be given with the colon the
// program puts after it.
bool Heard(const std::vector<std::string>& said, const std::string& line) {
    return std::find(said.begin(), said.end(), line) != said.end();
}

// The 8-pixel-wide cell at (x, top) as a glyph: its pixels that differ from
// the background colour at (bx, by) set.
std::vector<uint8_t> CellBits(const Image& img, int x, int top, int rows, int bx, int by) {
    // Gives one byte a row, top row first, with the leftmost pixel in 0x80: a row with just its
    // first two pixels inked is 0xC0. That is the layout Glyph16 returns, so the two can be
    // compared. The background pixel must be one that no text covers, or ink and ground change
    // places.
    std::vector<uint8_t> bits;
    for (int row = 0; row < rows; ++row) {
        uint8_t b = 0;
        for (int bit = 0; bit < 8; ++bit)
            b = static_cast<uint8_t>(
                b | (img.at(x + bit, top + row) != img.at(bx, by) ? 0x80 >> bit : 0));
        bits.push_back(b);
    }
    return bits;
}

// The font table holds 16 bytes for each character in order of its code, so the glyph of 0x0A
// starts at byte 160.
std::vector<uint8_t> Glyph16(uint8_t byte) {
    const auto* at = gfx::kFont8x16.data() + static_cast<std::size_t>(byte) * 16;
    return {at, at + 16};
}

// Counts the black pixels of the vga screen below the memo window (its
// bottom is row 447), across the window.
int BlackBelowWindow(const Image& img) {
    // Both edge columns count, which makes 301 pixels a row. An image of 448 rows or fewer gives
    // 0.
    int n = 0;
    for (int y = 448; y < img.height; ++y)
        for (int x = 169; x <= 469; ++x)
            n += img.at(x, y) == scenario::kBlack ? 1 : 0;
    return n;
}

// The row's template is the one file written to its folder, so Random has to load it whatever the
// time. The script then gives the company, the row's own steps, and the keys that print and exit.
TEST(TemplateCheckAgrees, TheProgramShowsWhatEachFindingSays) {
    using Said = std::vector<std::string>;
    struct Row {
        std::string what, bytes;
        // These must bring the program to the finished memo, with one answer for each blank it
        // asks. An answer too few or too many would send the printing keys to the wrong window.
        std::string steps; // after the company name
        std::string display;
        std::function<void(const Folder&, const Said&)> shows;
    };
    using scenario::Answers;
    const std::vector<Row> rows = {
        {"a blank closed by one slash loses the '.' after it", "Feed the //animal/. Now.\n",
         Answers({"cat"}), "vga",
         [](const Folder& f, const Said&) {
             EXPECT_EQ(Body(f.Printout()), "Feed the cat Now. \f");
         }},
        {"an unclosed blank's prompt is the rest of the file, and the memo ends there",
         "Dear //name, all is well.\nBye.\n", Answers({"Bob"}), "vga",
         [](const Folder& f, const Said& said) {
             EXPECT_TRUE(Heard(said, "name, all is well. Bye. :"));
             EXPECT_EQ(Body(f.Printout()), "Dear Bob \f");
         }},
        {"'///' asks with an empty prompt and drops the letter after it",
         "Hello ///name// there.\n", Answers({"X", "Y"}), "vga",
         [](const Folder& f, const Said& said) {
             // The first two slashes open a blank and the third closes it at once, dropping the
             // "n". After X comes the plain text "ame", then the next "//" opens a second blank
             // that runs to the end of the file and takes Y.
             EXPECT_TRUE(Heard(said, ":"));
             EXPECT_EQ(Body(f.Printout()), "Hello XameY \f");
         }},
        {"a prompt over 67 characters is cut", "A //" + std::string(70, 'x') + "// b\n",
         Answers({"W"}), "vga",
         [](const Folder&, const Said& said) {
             EXPECT_TRUE(Heard(said, std::string(67, 'x') + ":"));
         }},
        {"a prompt too wide for the cga4 prompt box shows its first 36 characters",
         "A //" + std::string(40, 'y') + "// b\n", "shot box.png\n" + Answers({"W"}), "cga4",
         [](const Folder& f, const Said&) {
             const Image img = f.Shot("box.png");
             // Reading cells needs a real image, so the check stops here without one. The ASSERT
             // leaves this lambda, and the loop goes on with the next row.
             ASSERT_FALSE(img.empty());
             // The question starts at x 10 in cells of rows 67 to 74; x 309 is
             // the box's background.
             const auto y = CellBits(img, 10, 67, 8, 309, 70);
             // Counted from 0, cell 35 at x 290 holds the 36th character and must match the first
             // "y"; cell 36 at x 298 must not.
             EXPECT_EQ(CellBits(img, 10 + 35 * 8, 67, 8, 309, 70), y);
             EXPECT_NE(CellBits(img, 10 + 36 * 8, 67, 8, 309, 70), y);
         }},
        {"the memo is cut, and the blank past the cut is never asked",
         std::string(32000, 'w') + " //late// end\n", "key Enter\n", "vga",
         [](const Folder&, const Said& said) {
             // The row's single Enter answers this message. No answer follows for the blank, since
             // the program stops reading before it.
             EXPECT_TRUE(
                 Heard(said, "Memo too long: cut at 31960 characters (enter or mouse button)"));
             EXPECT_FALSE(Heard(said, "late:"));
         }},
        {"a letter the code page lacks shows as '?'", "Caf\u00E9 \u0416uk\n", "", "vga",
         [](const Folder& f, const Said&) { EXPECT_EQ(Body(f.Printout()), "Caf\u00E9 ?uk \f"); }},
        {"a template with no blank asks only for the company", "Nothing to fill in here.\n", "",
         "vga",
         [](const Folder&, const Said& said) {
             const auto company = std::find(said.begin(), said.end(), "Company Name");
             // The entry after "Company Name" is the typed name and the one after that is what the
             // program says next, so the log must reach that far before company[2] is read.
             ASSERT_LT(company + 2, said.end());
             EXPECT_EQ(company[2], "Acme Inter-Office Memo") << "no prompt after the company";
         }},
        {"a memo too tall runs below its window",
         Repeat("Words to fill the memo. ", 40) + "//x//\n", Answers({"x"}) + "shot memo.png\n",
         "vga",
         [](const Folder& f, const Said&) {
             const Image img = f.Shot("memo.png");
             ASSERT_FALSE(img.empty());
             EXPECT_GT(BlackBelowWindow(img), 0);
         }},
        {"a line break in a prompt shows in the prompt box", "A //long\nprompt// b\n",
         "shot box.png\n" + Answers({"W"}), "vga",
         [](const Folder& f, const Said&) {
             // "long", the break, "prompt" and the colon fill 12 cells, so cell 20 at x 373 is
             // past the text and gives the background. The break is cell 4, at x 245, and must be
             // drawn as the font's character 0x0A.
             const Image img = f.Shot("box.png");
             ASSERT_FALSE(img.empty());
             // The question starts at x 213 in cells of rows 160 to 175; the
             // break is its fifth character, its 21st cell a blank.
             EXPECT_EQ(CellBits(img, 213 + 4 * 8, 160, 16, 213 + 20 * 8, 165), Glyph16(0x0A));
         }},
        {"a NUL byte shows as a gap", std::string("the gap\0here\n", 13), "", "vga",
         [](const Folder& f, const Said&) { EXPECT_EQ(Body(f.Printout()), "the gap here \f"); }},
        {"a blank after '|' is asked, and the memo ends at the '|'",
         "Memo //noun// | after //adj//\n", Answers({"cat", "red"}), "vga",
         [](const Folder& f, const Said& said) {
             EXPECT_TRUE(Heard(said, "adj:"));
             EXPECT_EQ(Body(f.Printout()), "Memo cat \f");
         }},
        {"control bytes after Ctrl+Z are not read",
         "Memo //noun// end.\x1A" + std::string(96, '\x01'), Answers({"cat"}), "vga",
         [](const Folder& f, const Said&) { EXPECT_EQ(Body(f.Printout()), "Memo cat end. \f"); }},
        {"UTF-8 in a file that is not UTF-8 shows as two characters", "Caf\xC3\xA9 and \x82t\xE9\n",
         "", "vga",
         [](const Folder& f, const Said&) {
             // The lone 0x82 makes the file invalid as UTF-8, so all of it is read as code page
             // 437: 0xC3 and 0xA9 become two characters, and 0x82 and 0xE9 one each.
             EXPECT_EQ(Body(f.Printout()), "Caf\u251C\u2310 and \u00E9t\u0398 \f");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Folder f;
        f.Write("memo.zk", row.bytes);
        const auto r =
            f.Run(kGreeting + RandomLoad("Acme") + row.steps + kPrintAndExit, row.display, 1000,
                  {{"ZONKLE_SPEECH_LOG", (f.path() / "speech.log").string()}});
        // A run that failed may have left no printout, log or screenshot to judge, so the test
        // ends here and the later rows are not tried.
        ASSERT_EQ(r.status, 0) << r.err;
        row.shows(f, SpeechLog(f));
    }
}

} // namespace
