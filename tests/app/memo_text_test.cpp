// The template reader, the separator pass and the item walk, fed bytes
// directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/memo_text.h"

using namespace std::string_literals;

namespace {

// A copy of what FillMemo left behind, which outlives the block. When there is no block, memo
// stays empty and size 0.
struct Filled {
    FillResult result;
    std::string memo; // the block up to and including the terminator
    // The allocated size of the block, not the length of the text.
    int16_t size;
    std::vector<std::string> prompts; // every prompt shown, in order
};

Filled Fill(const std::string& templ, std::vector<std::string> answers) {
    std::vector<uint8_t> bytes(templ.begin(), templ.end());
    Filled out{};
    std::size_t next = 0;
    MemoBlock block = NewMemoBlock();
    out.result = FillMemo(
        DosTextReader(bytes),
        [&](std::string_view prompt) {
            out.prompts.emplace_back(prompt);
            // Once the answers run out, further prompts get an empty answer, which fills nothing,
            // so a test may list fewer answers than blanks.
            return next < answers.size() ? answers[next++] : std::string();
        },
        block);
    if (block) {
        // The block's length leaves out the terminator; the extra byte brings the closing | into
        // the copy, where the tests check it.
        out.memo.assign(block.data.get(), block.length + 1u);
        out.size = block.size;
    }
    return out;
}

struct FillCase {
    const char* what;
    std::string templ;
    std::vector<std::string> answers;
    std::string memo;
    // Makes gtest print a case by its description instead of dumping its members.
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }
};

class FillTable : public testing::TestWithParam<FillCase> {};

TEST_P(FillTable, GivesTheMemoBytes) {
    const FillCase& c = GetParam();
    const Filled f = Fill(c.templ, c.answers);
    EXPECT_EQ(f.result, FillResult::Done);
    EXPECT_EQ(f.memo, c.memo) << c.what;
}

// In the memo a NUL ends each word and | ends the text; the s suffix keeps NULs inside the
// literals. To trace "a ///b c": the space ends "a", two slashes open a blank, the third closes it
// with an empty prompt, b is skipped as the byte after that slash, X goes in, and c follows as its
// own word. A single line feed only separates words, while a second one in a row stays as a
// paragraph mark.
const FillCase kFillCases[] = {
    {"blank between two words gives three words", "a //noun// b", {"cat"}, "a\0cat\0b|"s},
    {"punctuation after a blank stays", "the //noun//.", {"cat"}, "the\0cat.|"s},
    {"slash inside a word", "and/or so", {}, "and/or\0so|"s},
    {"slash before a space ends its word", "yes/ no", {}, "yes/\0no|"s},
    {"three slashes: empty prompt, next byte skipped", "a ///b c", {"X"}, "a\0X\0c|"s},
    {"CR LF reads as LF", "one\r\ntwo\r\n\r\nthree", {}, "one\0two\0\nthree|"s},
    {"LF", "one\ntwo\n\nthree", {}, "one\0two\0\nthree|"s},
    {"four line feeds: gap, mark, gap, mark", "a\n\n\n\nb", {}, "a\0\n\0\nb|"s},
    {"two spaces give an empty word", "a  b", {}, "a\0\0b|"s},
    {"tab stays", "a\tb", {}, "a\tb|"s},
    {"prompt may hold spaces and line feeds", "x //big\nthing// y", {"Q"}, "x\0Q\0y|"s},
    {"answer with spaces becomes words", "//n//", {"two words"}, "two\0words|"s},
    {"answer beginning with a space and ?", "//n//", {" ?"}, "\0?|"s},
    {"empty answer fills nothing", "a //n// b", {""}, "a\0\0b|"s},
    {"| in an answer ends the pass there", "a //n// b c", {"x|y"}, "a\0x|y b c|"s},
    {"| in the template ends the pass there", "a|b c", {}, "a|b c|"s},
    {"unclosed last blank runs to the end", "a //noun", {"x"}, "a\0x|"s},
    {"blank closed by a single slash at the end", "a //noun/", {"x"}, "a\0x|"s},
    {"the byte after a prompt's slash is skipped unseen", "a //n/|b", {"x"}, "a\0xb|"s},
    {"template ending right after a slash", "a/", {}, "a/|"s},
    {"Ctrl+Z ends the template", "a\x1a b", {}, "a|"s},
    {"empty template", "", {}, "|"s},
    {"only slashes", "//////", {"A", "B"}, "AB|"s},
    {"NUL and high bytes are text", "a\0b\xff\x80 c"s, {}, "a\0b\xff\x80\0c|"s},
};

INSTANTIATE_TEST_SUITE_P(Templates, FillTable, testing::ValuesIn(kFillCases));

TEST(Fill, PromptsShownWithSuffixAndQuestionMarkAskedAgain) {
    // An answer starting with ? makes the same prompt appear again, whatever follows it, so "?red"
    // is refused too. The first blank uses three answers and the second two, which gives the five
    // prompts below. The x is the byte skipped after the closing slash.
    const Filled f = Fill("//colour// and ///x", {"?", "?red", "blue", "?", "green"});
    EXPECT_EQ(f.memo, "blue\0and\0green|"s);
    const std::vector<std::string> expected = {
        "colour:           ", "colour:           ", "colour:           ",
        ":           ",       ":           ",
    };
    EXPECT_EQ(f.prompts, expected);
}

TEST(Fill, LongPromptIsCutButReadToItsEnd) {
    const std::string prompt(100, 'p');
    const Filled f = Fill("a //" + prompt + "// b", {"X"});
    ASSERT_EQ(f.prompts.size(), 1u);
    // 67 characters of the prompt and the 12 of the suffix make 79. The other 33 must still be
    // consumed, or they would turn up in the memo.
    EXPECT_EQ(f.prompts[0], std::string(67, 'p') + ":           ");
    EXPECT_EQ(f.prompts[0].size(), 79u);
    EXPECT_EQ(f.memo, "a\0X\0b|"s);
}

TEST(Fill, GrowsOnceFewerThanFortyBytesAreLeft) {
    // 960 bytes leave exactly 40 free; one more makes the block grow.
    const Filled at = Fill(std::string(960, 'x'), {});
    // Exactly 40 free bytes are still enough; with 39 the block grows by a step of 1000.
    EXPECT_EQ(at.size, 1000);
    EXPECT_EQ(at.memo, std::string(960, 'x') + "|");
    const Filled past = Fill(std::string(961, 'x'), {});
    EXPECT_EQ(past.size, 2000);
    EXPECT_EQ(past.memo, std::string(961, 'x') + "|");
}

TEST(Fill, LongAnswersGrowTheBlockFirst) {
    // 950 bytes, then answers of 79 characters each: never past the block.
    std::string templ(950, 'x');
    std::vector<std::string> answers;
    for (int i = 0; i < 30; ++i) {
        // No spaces between the blanks, so the answers join into one word and each lands right
        // behind the last.
        templ += "//n//";
        answers.push_back(std::string(79, static_cast<char>('a' + i % 26)));
    }
    const Filled f = Fill(templ, answers);
    EXPECT_EQ(f.result, FillResult::Done);
    // 950 + 30 * 79 + 1 = 3321 bytes, so the block has to grow several times on the way.
    ASSERT_EQ(f.memo.size(), 950u + 30u * 79u + 1u);
    EXPECT_EQ(f.memo.substr(950, 79), std::string(79, 'a'));
    EXPECT_EQ(f.memo.back(), '|');
    // At least 40 bytes stay free behind the text, and the terminator takes one of them, hence 39.
    EXPECT_GE(f.size - static_cast<int16_t>(f.memo.size()), 39);
}

TEST(Fill, TextStopsAtTheLimit) {
    // A text of exactly the limit is Done, not Cut; the terminator is not counted against the
    // limit.
    const Filled exact = Fill(std::string(kMemoTextLimit, 'x'), {});
    EXPECT_EQ(exact.result, FillResult::Done);
    EXPECT_EQ(exact.memo.size(), kMemoTextLimit + 1u);
    EXPECT_EQ(exact.size, 32000);

    const Filled over = Fill(std::string(40000, 'x'), {});
    // The cut text still ends with its terminator, so it can be walked like any other memo.
    EXPECT_EQ(over.result, FillResult::Cut);
    EXPECT_EQ(over.memo, std::string(kMemoTextLimit, 'x') + "|");
    EXPECT_EQ(over.size, 32000);

    // An answer that crosses the limit is cut there and nothing more is asked.
    const Filled answer =
        Fill(std::string(kMemoTextLimit - 3, 'x') + "//a// //b//", {"12345", "z"});
    // Only three bytes are left when the answer "12345" arrives, so "123" goes in. The single
    // prompt recorded shows that the second blank was never asked.
    EXPECT_EQ(answer.result, FillResult::Cut);
    EXPECT_EQ(answer.memo, std::string(kMemoTextLimit - 3, 'x') + "123|");
    EXPECT_EQ(answer.prompts.size(), 1u);
}

// Shared with FailingRealloc through a global, because the hook is a plain function and cannot
// carry state.
int reallocsLeft = 0;
void* FailingRealloc(void* p, std::size_t n) {
    // Counts down on every call: from 2, two calls succeed and the third fails. A failed call
    // leaves the old block allocated, as realloc itself does.
    if (reallocsLeft-- <= 0) {
        return nullptr;
    }
    return std::realloc(p, n);
}

TEST(Fill, OutOfMemoryLeavesNoBlock) {
    // The hook applies to the whole process, so it has to be reset before the test ends, or later
    // tests would fail to allocate.
    SetMemoRealloc(FailingRealloc);
    reallocsLeft = 0;
    EXPECT_FALSE(NewMemoBlock());
    reallocsLeft = 2; // the first block and one growth
    // 5000 bytes need more than the 2000 reached after one growth, so the next attempt meets the
    // failure in the middle of the text.
    const Filled f = Fill(std::string(5000, 'x'), {});
    SetMemoRealloc(nullptr);
    EXPECT_EQ(f.result, FillResult::OutOfMemory);
    // Fill copies nothing when there is no block, so an empty memo without even a terminator means
    // that the partly filled block was given up.
    EXPECT_TRUE(f.memo.empty());
}

TEST(Fill, AnyBytesStayInsideTheBlock) {
    // A fixed seed, so that a failing round can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        std::string templ(rng() % 3000, '\0');
        for (char& c : templ) {
            // Slashes, line ends and terminators often, so blanks are exercised.
            const auto r = rng() % 10;
            // Three in ten are slashes, one in ten a line feed and one in ten a terminator; the
            // other half can be any byte, including NUL and Ctrl+Z.
            c = r < 3 ? '/' : r == 3 ? '\n' : r == 4 ? '|' : static_cast<char>(rng() % 256);
        }
        std::vector<std::string> answers;
        // More answers than a template under 3000 bytes can have blanks, since each takes at least
        // two slashes to open and more to close. They hold only small letters, so none starts with
        // ? and asks again.
        for (int i = 0; i < 2000; ++i) {
            answers.emplace_back(rng() % 80, static_cast<char>('a' + rng() % 26));
        }
        const Filled f = Fill(templ, answers);
        ASSERT_EQ(f.result, FillResult::Done);
        ASSERT_LE(f.memo.size(), static_cast<std::size_t>(f.size));
        ASSERT_EQ(f.memo.back(), '|');
    }
}

// An owned copy of a walked item with a comparison, so whole walks can be checked against a list.
struct Item {
    bool paragraph;
    std::string word;
    friend bool operator==(const Item&, const Item&) = default;
};

std::vector<Item> Items(const std::string& memo) {
    std::vector<Item> items;
    ForEachMemoItem(memo, [&](const MemoItem& item) {
        items.push_back({item.kind == MemoItem::Kind::Paragraph, std::string(item.word)});
        // Returning true asks the walk for the next item.
        return true;
    });
    return items;
}

TEST(Items, WordsEmptyWordsAndParagraphMarks) {
    const std::vector<Item> expected = {
        {false, "a"}, {false, ""}, {false, "b"}, {true, ""}, {true, ""}, {false, "c"},
    };
    // Two NULs in a row enclose an empty word. A line feed or a tab at the start of an item is a
    // mark of its own and needs no NUL after it, so the two here give two paragraphs and then c.
    EXPECT_EQ(Items("a\0\0b\0\n\tc|"s), expected);
}

TEST(Items, FourLineFeedsAndTerminatorInsideAWord) {
    const Filled f = Fill("a\n\n\n\nb", {});
    const std::vector<Item> expected = {
        {false, "a"}, {true, ""}, {false, ""}, {true, ""}, {false, "b"},
    };
    // The bytes are a, NUL, LF, NUL, LF, b: the NUL after the first mark ends an empty word, which
    // is why one appears between the two paragraphs.
    EXPECT_EQ(Items(f.memo), expected);
    const std::vector<Item> cut = {{false, "a"}, {false, "x"}};
    // The | ends the walk even inside a word: x is still handed over, and nothing after it.
    EXPECT_EQ(Items("a\0x|y b c|"s), cut);
    EXPECT_TRUE(Items("|"s).empty());
}

TEST(Items, AWalkStopsAtTheEndOfTheSpanWithoutATerminator) {
    const std::vector<Item> expected = {{false, "ab"}};
    EXPECT_EQ(Items("ab"s), expected);
}

TEST(Sentences, EndAtTheirMarksAndAtParagraphs) {
    struct Case {
        std::string memo;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"Title\n\nOne two. Three!\nFour? (Five.) \"Six.\" seven|",
         {"Title", "One two.", "Three!", "Four?", "(Five.)", "\"Six.\" seven"}},
        // A small letter after the mark goes on: "e.g. this", "etc. and".
        {"Use e.g. this, etc. and so on.|", {"Use e.g. this, etc. and so on."}},
        {"Ends without a mark\n\n\n\nNext|", {"Ends without a mark", "Next"}},
        {"...|", {"..."}},
        {"|", {}},
    };
    for (const Case& c : cases) {
        // The cases are written with a closing | for reading, which is taken off here because Fill
        // adds its own. Going through Fill turns spaces and line feeds into the separators that
        // MemoSentences works on.
        const Filled f = Fill(c.memo.substr(0, c.memo.size() - 1), {});
        EXPECT_EQ(MemoSentences(f.memo), c.said) << c.memo;
    }
}

} // namespace

namespace {

// The sample folder's templates stay what a new user is promised: funny
// memos of 80 to 250 words with 6 to 15 blanks whose prompts show in full.
TEST(SampleTemplates, EachFillsToAMemoOfTheRightSize) {
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZK_SOURCE_DIR "/templates")) {
        // Also passes over the language folders, which the iterator lists but does not enter.
        if (entry.path().extension() != ".zk") {
            continue;
        }
        ++templates;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // Twenty answers are more than the 15 blanks allowed, so every blank of a fitting template
        // gets a word and the count below is not too low.
        const Filled f = Fill(bytes, std::vector<std::string>(20, "answer"));
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(f.result, FillResult::Done) << name;
        EXPECT_GE(f.prompts.size(), 6u) << name;
        EXPECT_LE(f.prompts.size(), 15u) << name;
        for (const std::string& prompt : f.prompts) {
            // Shorter than a prompt cut at its limit.
            EXPECT_LT(prompt.size(), kPromptTextLimit + kPromptSuffix.size())
                << name << ": " << prompt;
        }
        int words = 0;
        for (const Item& item : Items(f.memo)) {
            // A filled blank counts as one word; paragraph marks and the empty words left by
            // double spaces count as none.
            words += item.paragraph || item.word.empty() ? 0 : 1;
        }
        EXPECT_GE(words, 80) << name;
        EXPECT_LE(words, 250) << name;
    }
    // Guards against a pass with nothing checked, as would happen if the folder held no templates.
    EXPECT_GE(templates, 8);
}

} // namespace
