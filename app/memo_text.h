#pragma once
// The byte-level memo: filling a template's blanks into the memo block,
// turning its spaces and line ends into word separators, and walking the
// result as words and paragraph marks. No drawing and no dialogs here, so
// the template reader can be fed any bytes directly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int16_t kMemoGrowStep = 1000;
// The block grows once fewer than this many bytes are left after a store.
inline constexpr int16_t kMemoGrowMargin = 40;
// Sizes are signed 16-bit and must stay at or under 32,000 bytes, so the text
// stops growing here (the terminator still fits).
inline constexpr uint16_t kMemoTextLimit = 31960;
inline constexpr std::size_t kPromptTextLimit = 67;
inline constexpr std::string_view kPromptSuffix = ":           "; // ":" and eleven spaces
inline constexpr char kMemoEnd = '|';

// The heap block that holds the memo text; absent until the first load.
struct MemoBlock {
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> data;
    int16_t size = 0;    // bytes in the block
    uint16_t length = 0; // bytes stored so far, terminator excluded

    explicit operator bool() const { return data != nullptr; }
};

// Allocation used for the memo block; a test can put a failing one in.
using MemoRealloc = void* (*)(void* block, std::size_t bytes);
void SetMemoRealloc(MemoRealloc fn); // nullptr = std::realloc

// A fresh block of one growth step, length 0; empty when no memory.
MemoBlock NewMemoBlock();

// Next template byte (0..255) or -1 at the end of the template.
using TemplateByteReader = std::function<int()>;
// Shows one prompt text and returns the answer the user accepted.
using AnswerAsker = std::function<std::string(std::string_view shownPrompt)>;

// Reads a template kept in memory the way a DOS text file reads: carriage
// returns are dropped and a Ctrl+Z byte ends it.
TemplateByteReader DosTextReader(std::span<const uint8_t> bytes);

enum class FillResult {
    Done,
    Cut,        // the text reached kMemoTextLimit; the rest was not read
    OutOfMemory // the block could not grow; it has been given back
};

// Reads a blank's prompt (the reader stands just after its opening "//"),
// asks until the answer does not begin with "?" and returns that answer.
std::string AskBlank(const TemplateByteReader& next, const AnswerAsker& ask);

// Reads the whole template into block (which holds a fresh NewMemoBlock),
// asking for each blank, then stores the terminator and runs the separator
// pass. On OutOfMemory block is left empty.
FillResult FillMemo(const TemplateByteReader& next, const AnswerAsker& ask, MemoBlock& block);

// Turns spaces and single line feeds into zero bytes, up to and including
// the first terminator (which must be there); the second of two line feeds
// in a row stays a line feed.
void SeparateWords(std::span<char> text);

// One item of a memo text.
struct MemoItem {
    enum class Kind { Word, Paragraph } kind;
    std::string_view word; // Word: its bytes without the separator (may be empty)
};

// Calls visit for each item of the memo text, up to the terminator (or the
// end of the span); stops early when visit returns false.
void ForEachMemoItem(std::span<const char> text, const std::function<bool(const MemoItem&)>& visit);

// The memo text as a screen reader says it, a sentence at a time so a
// listener can follow: its words, one space between, broken after a word
// ending in ".", "!" or "?" (closing quotes and brackets may follow) when
// the next word does not begin with a small letter, and at each paragraph.
std::vector<std::string> MemoSentences(std::span<const char> text);
