// The template reader, the blank prompts and the separator pass, fed any
// bytes as a DOS text file, with answers and a memory limit from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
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

    std::size_t asked = 0;
    AnswerAsker ask = [&](std::string_view prompt) -> std::string {
        ZK_CHECK(prompt.size() >= kPromptSuffix.size());
        ZK_CHECK(prompt.size() <= kPromptTextLimit + kPromptSuffix.size());
        ZK_CHECK(prompt.substr(prompt.size() - kPromptSuffix.size()) == kPromptSuffix);
        // A run of "?" answers ends, as a user eventually answers.
        if (answers.empty() || ++asked > 64) {
            return {};
        }
        return answers[(asked - 1) % answers.size()];
    };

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
        }
    }
    SetMemoRealloc(nullptr);

    // The separator pass and the walk over raw bytes, terminator or not.
    std::vector<char> raw(file.begin(), file.end());
    SeparateWords(raw);
    CheckItems(raw);
    return 0;
}
