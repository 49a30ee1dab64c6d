// The printer bytes of a memo.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/memo_text.h"
#include "app/print_bytes.h"

using namespace std::string_literals;

namespace {

// Joins the pieces handed to the sink, so tests compare the whole output and not how it was split.
// The memo must bring its own terminator.
std::string Printout(std::string_view company, const std::string& memo) {
    std::string bytes;
    WriteMemoPrintout(company, memo, [&](std::string_view b) { bytes += b; });
    return bytes;
}

// The body: what follows the heading and its empty line.
std::string Body(const std::string& memo) {
    // A company of one character keeps the heading fixed: 41 - 1 / 2 = 41 spaces, and 41 - 17 / 2
    // = 33 for the second line. Every body test thus checks the heading as well.
    const std::string all = Printout("C", memo);
    const std::string heading =
        std::string(41, ' ') + "C\n\r" + std::string(33, ' ') + "Inter-Office Memo\n\r\n\r";
    EXPECT_EQ(all.substr(0, heading.size()), heading);
    return all.substr(heading.size());
}

// The results follow middle minus half the length, in whole numbers. For 1 to 80 the middle is 41,
// so 26 characters give 41 - 13 = 28 and 79 give 41 - 39 = 2. For 10 to 19 it is 15, and 15 - 3 /
// 2 = 14.
TEST(CentreColumn, HalvesTheLengthAndTruncates) {
    EXPECT_EQ(CentreColumn("Amalgamated Widget Company", 1, 80), 28);
    EXPECT_EQ(CentreColumn("", 1, 80), 41);
    EXPECT_EQ(CentreColumn("Inter-Office Memo", 1, 80), 33);
    EXPECT_EQ(CentreColumn(std::string(79, 'x'), 1, 80), 2);
    EXPECT_EQ(CentreColumn("abc", 10, 19), 14);
}

TEST(PrintSpaces, WritesNOrNothing) {
    std::string out;
    const PrinterSink sink = [&](std::string_view b) { out += b; };
    PrintSpaces(0, sink);
    // A centred text that is too long could ask for a negative count, which must write nothing.
    PrintSpaces(-5, sink);
    EXPECT_EQ(out, "");
    PrintSpaces(200, sink);
    EXPECT_EQ(out, std::string(200, ' '));
}

// The column is used as the number of spaces: 28, then 26 characters and the two bytes that end a
// line. An empty company still gets its 41 spaces and line end.
TEST(Printout, Heading) {
    const std::string full = Printout("Amalgamated Widget Company", "x|");
    EXPECT_EQ(full.substr(0, 28 + 26 + 2), std::string(28, ' ') + "Amalgamated Widget Company\n\r");
    const std::string empty = Printout("", "x|");
    EXPECT_EQ(empty, std::string(41, ' ') + "\n\r" + std::string(33, ' ') +
                         "Inter-Office Memo\n\r\n\rx \f");
}

TEST(Printout, WrapsAtSixtyColumns) {
    const std::string nine(9, 'n');
    std::string memo;
    for (int i = 0; i < 6; ++i) {
        // Added as a char; the literal "\0" would append nothing.
        memo += nine + '\0';
    }
    memo += '|';
    // Five words of nine and their spaces reach column 51; the sixth would pass 60.
    std::string line;
    for (int i = 0; i < 5; ++i) {
        line += nine + " ";
    }
    // A word fits while column + length + 1 is at most 60. The sixth gives 51 + 9 + 1 = 61 and
    // wraps. The NUL before the bar adds no empty word, so one space precedes the form feed.
    EXPECT_EQ(Body(memo), line + "\n\r" + nine + " \f");
    // A word that ends exactly at column 60 with its space stays on the line.
    EXPECT_EQ(Body(std::string(58, 'w') + "|"), std::string(58, 'w') + " \f");
}

// Such a word breaks the line even when nothing is on it yet, then is printed whole. It leaves the
// column past 60, so b wraps too.
TEST(Printout, WordLongerThanTheLineStartsANewLine) {
    const std::string longWord(70, 'L');
    EXPECT_EQ(Body(longWord + "|"), "\n\r" + longWord + " \f");
    EXPECT_EQ(Body("a\0"s + longWord + "\0b|"s), "a \n\r" + longWord + " \n\rb \f");
}

TEST(Printout, ParagraphMarksAndEmptyWords) {
    EXPECT_EQ(Body("\nHello|"), "\n\r     Hello \f");
    // The empty word prints just its space, hence two between a and b. A mark with no word after
    // it still prints its line end and indent.
    EXPECT_EQ(Body("a\0\0b\0\ttail\0\n|"s), "a  b \n\r     tail \n\r     \f");
}

TEST(Printout, FourColumnsLeftAfterTheIndentCount) {
    // The indent leaves the column at 5: 5 + 54 + 1 = 60 fits, 55 does not.
    EXPECT_EQ(Body("\n"s + std::string(54, 'a') + "|"), "\n\r     " + std::string(54, 'a') + " \f");
    // The word wraps after the indent is out, leaving five spaces alone on a line and the word
    // itself unindented.
    EXPECT_EQ(Body("\n"s + std::string(55, 'a') + "|"),
              "\n\r     \n\r" + std::string(55, 'a') + " \f");
}

// Takes a template through reader, fill and printout together. The answers are used in order, and
// at() throws if a sixth question is asked.
TEST(Printout, ShippedExampleByteForByte) {
    const std::string dir = ZK_SOURCE_DIR "/tests/app/data/main-road/";
    std::ifstream templ(dir + "memo.zk", std::ios::binary);
    // Binary, so the line ends and the form feed are compared as stored.
    std::ifstream prn(dir + "expected.prn", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(templ), {}};
    const std::string expected{std::istreambuf_iterator<char>(prn), {}};
    const std::vector<std::string> answers = {"purple", "toaster", "singing", "umbrellas",
                                              "manager"};
    std::size_t next = 0;
    MemoBlock block = NewMemoBlock();
    ASSERT_EQ(
        FillMemo(
            DosTextReader(bytes), [&](std::string_view) { return answers.at(next++); }, block),
        FillResult::Done);
    const std::string memo(block.data.get(), block.length + 1u);
    EXPECT_EQ(Printout("Amalgamated Widget Company", memo), expected);
}

} // namespace
