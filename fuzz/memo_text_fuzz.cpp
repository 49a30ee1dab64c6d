// The template reader, the blank prompts and the separator pass, fed any
// bytes as a DOS text file, with answers and a memory limit from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/memo_text.h"
#include "check.h"

namespace {

// Allocations left before the memo block's allocator fails; negative = never.
int allocationsLeft = -1;

void* LimitedRealloc(void* block, std::size_t bytes) {
    if (allocationsLeft == 0) {
        return nullptr;
    }
    if (allocationsLeft > 0) {
        --allocationsLeft;
    }
    return std::realloc(block, bytes);
}

// Walks a text as words and paragraph marks and checks each word stays in it.
void CheckItems(std::span<const char> text) {
    std::size_t covered = 0;
    ForEachMemoItem(text, [&](const MemoItem& item) {
        if (item.kind == MemoItem::Kind::Word) {
            ZK_CHECK(item.word.data() >= text.data());
            ZK_CHECK(item.word.data() + item.word.size() <= text.data() + text.size());
            ZK_CHECK(item.word.find('\0') == std::string_view::npos);
            ZK_CHECK(item.word.find(kMemoEnd) == std::string_view::npos);
            covered += item.word.size() + 1;
        } else {
            covered += 1;
        }
        ZK_CHECK(covered <= text.size() + 1);
        return true;
    });
}

// The memo a template should give, worked out the plain way: the file read
// as DOS text, "//prompt//" replaced by the first answer not starting with
// "?", every other byte (a lone "/" too) kept. Nothing cut, no separators.
std::string ExpectedMemo(std::span<const uint8_t> file,
                         const std::function<std::string(std::size_t)>& answerAt,
                         std::vector<std::string>& prompts) {
    std::string text;
    for (uint8_t c : file) {
        if (c == 26) {
            break;
        }
        if (c != 13) {
            text.push_back(static_cast<char>(c));
        }
    }
    std::string memo;
    std::size_t asked = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") != 0) {
            memo.push_back(text[i++]);
            continue;
        }
        const std::size_t close = text.find('/', i + 2);
        const std::size_t end = close == std::string::npos ? text.size() : close;
        std::string prompt = text.substr(i + 2, std::min(end - (i + 2), kPromptTextLimit));
        prompts.push_back(prompt + std::string(kPromptSuffix));
        std::string answer = answerAt(asked++);
        while (!answer.empty() && answer.front() == '?') {
            prompts.push_back(prompts.back());
            answer = answerAt(asked++);
        }
        memo += answer;
        i = std::min(text.size(), end + 2); // the closing pair's second byte is not looked at
    }
    return memo;
}

// The filled text against the expected memo: the same bytes, except that up to
// the first terminator spaces and line feeds may have become separators.
void CompareWithExpected(std::span<const char> text, const std::string& expected,
                         FillResult result) {
    const std::size_t length = text.size() - 1;
    ZK_CHECK(result == FillResult::Cut ? expected.size() > length : expected.size() == length);
    bool separated = true;
    for (std::size_t i = 0; i < length; ++i) {
        const char want = expected[i], got = text[i];
        if (!separated || (want != ' ' && want != '\n')) {
            ZK_CHECK(got == want);
        } else {
            ZK_CHECK(got == '\0' || (want == '\n' && got == '\n'));
        }
        if (want == kMemoEnd) {
            separated = false;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const uint8_t memory = in.ConsumeIntegral<uint8_t>();
    // Answers are repeated so that a small input can fill the whole block.
    const auto repeat = static_cast<std::size_t>(in.ConsumeIntegralInRange<int>(1, 200));
    std::vector<std::string> answers;
    for (int i = in.ConsumeIntegralInRange<int>(0, 4); i > 0; --i) {
        std::string a = in.ConsumeRandomLengthString(64);
        std::string longer;
        for (std::size_t r = 0; r < repeat; ++r) {
            longer += a;
        }
        answers.push_back(std::move(longer));
    }
    const std::vector<uint8_t> file = in.ConsumeRemainingBytes<uint8_t>();

    // A run of "?" answers ends, as a user eventually answers.
    auto answerAt = [&](std::size_t n) -> std::string {
        return answers.empty() || n >= 64 ? std::string() : answers[n % answers.size()];
    };
    std::size_t asked = 0;
    std::vector<std::string> shown;
    AnswerAsker ask = [&](std::string_view prompt) -> std::string {
        ZK_CHECK(prompt.size() >= kPromptSuffix.size());
        ZK_CHECK(prompt.size() <= kPromptTextLimit + kPromptSuffix.size());
        ZK_CHECK(prompt.substr(prompt.size() - kPromptSuffix.size()) == kPromptSuffix);
        shown.emplace_back(prompt);
        return answerAt(asked++);
    };
    std::vector<std::string> expectedPrompts;
    const std::string expected = ExpectedMemo(file, answerAt, expectedPrompts);

    allocationsLeft = memory < 16 ? memory : -1;
    SetMemoRealloc(LimitedRealloc);
    MemoBlock block = NewMemoBlock();
    if (block) {
        const FillResult result = FillMemo(DosTextReader(file), ask, block);
        if (result == FillResult::OutOfMemory) {
            ZK_CHECK(!block);
        } else {
            ZK_CHECK(block);
            ZK_CHECK(block.length <= kMemoTextLimit);
            ZK_CHECK(block.size > 0 && block.size <= 32000);
            ZK_CHECK(static_cast<int32_t>(block.length) < block.size);
            ZK_CHECK(result != FillResult::Cut || block.length == kMemoTextLimit);
            const std::span<const char> text(block.data.get(),
                                             static_cast<std::size_t>(block.length) + 1);
            ZK_CHECK(text.back() == kMemoEnd);
            // Up to the first terminator every space has become a separator.
            const auto end = std::find(text.begin(), text.end(), kMemoEnd);
            ZK_CHECK(std::find(text.begin(), end, ' ') == end);
            CheckItems(text);
            CompareWithExpected(text, expected, result);
            ZK_CHECK(shown.size() <= expectedPrompts.size());
            for (std::size_t i = 0; i < shown.size(); ++i) {
                ZK_CHECK(shown[i] == expectedPrompts[i]);
            }
        }
    }
    SetMemoRealloc(nullptr);

    // The separator pass and the walk over raw bytes, terminator or not.
    std::vector<char> raw(file.begin(), file.end());
    SeparateWords(raw);
    CheckItems(raw);
    return 0;
}
