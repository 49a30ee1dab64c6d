/*
 * Fills a template into a growing heap block and reads the result back as words, paragraph marks
 * and sentences. FillMemo pulls bytes from the reader, hands each blank to AskBlank, and stores
 * text and answers alike through StoreByte. It then writes the terminator and has SeparateWords
 * mark the word ends in place. ForEachMemoItem relies on that pass having run, and MemoSentences
 * is built on ForEachMemoItem.
 */
#include "app/memo_text.h"

#include <utility>

namespace {

MemoRealloc memoRealloc = nullptr;

void* Reallocate(void* block, std::size_t bytes) {
    return memoRealloc ? memoRealloc(block, bytes) : std::realloc(block, bytes);
}

// Grows the block by one step, keeping its contents; false when no memory.
bool Grow(MemoBlock& block) {
    // Fits 16 bits because of the text limit: the last step, from 31,000 to 32,000, leaves room
    // for all 31,960 bytes plus the margin, so no further step is asked for.
    const auto newSize = static_cast<int16_t>(block.size + kMemoGrowStep);
    void* bigger = Reallocate(block.data.get(), static_cast<std::size_t>(newSize));
    if (bigger == nullptr) {
        return false;
    }
    (void)block.data.release();
    // The old pointer was released rather than freed, since a successful realloc has already
    // disposed of it. On the failure path above, block still owns its old memory.
    block.data.reset(static_cast<char*>(bigger));
    block.size = newSize;
    return true;
}

enum class Store { Stored, Full, NoMemory };

// Writes first and checks the room afterwards: each Stored result leaves at least 40 bytes free
// for the next byte or the terminator. In a block of 1000 the store that makes length 961 triggers
// the growth.
Store StoreByte(MemoBlock& block, char c) {
    if (block.length >= kMemoTextLimit) {
        return Store::Full;
    }
    block.data.get()[block.length] = c;
    block.length = static_cast<uint16_t>(block.length + 1);
    if (static_cast<int32_t>(block.length) > block.size - kMemoGrowMargin && !Grow(block)) {
        return Store::NoMemory;
    }
    return Store::Stored;
}

} // namespace

void SetMemoRealloc(MemoRealloc fn) {
    memoRealloc = fn;
}

MemoBlock NewMemoBlock() {
    MemoBlock block;
    block.data.reset(static_cast<char*>(Reallocate(nullptr, kMemoGrowStep)));
    if (block.data) {
        block.size = kMemoGrowStep;
    }
    return block;
}

// The returned reader keeps its own position but only a view of the bytes, so they must outlive
// it.
TemplateByteReader DosTextReader(std::span<const uint8_t> bytes) {
    return [bytes, pos = std::size_t{0}]() mutable -> int {
        while (pos < bytes.size()) {
            const uint8_t c = bytes[pos++];
            if (c == 26) {
                // Moving to the end makes every later call return -1 as well; AskBlank and
                // FillMemo may both read again after the end.
                pos = bytes.size();
                break;
            }
            if (c != 13) {
                return c;
            }
        }
        return -1;
    };
}

std::string AskBlank(const TemplateByteReader& next, const AnswerAsker& ask) {
    // The prompt buffer holds 67 characters of prompt text before the suffix;
    // a longer prompt is shown cut, but read to its closing slash all the same.
    std::string prompt;
    // The end of the template closes a prompt too, and the blank is still asked.
    for (int c = next(); c >= 0 && c != '/'; c = next()) {
        if (prompt.size() < kPromptTextLimit) {
            prompt.push_back(static_cast<char>(c));
        }
    }
    (void)next(); // the second slash of the closing pair, not looked at
    prompt += kPromptSuffix;
    for (;;) {
        std::string answer = ask(prompt);
        // An empty answer is accepted, and is tested first because front() needs a character.
        if (answer.empty() || answer.front() != '?') {
            return answer;
        }
    }
}

FillResult FillMemo(const TemplateByteReader& next, const AnswerAsker& ask, MemoBlock& block) {
    Store stored = Store::Stored;
    // The last result is kept outside the lambda, so the code after the loop can tell a full block
    // from failed memory or a plain end.
    auto store = [&](char c) {
        stored = StoreByte(block, c);
        return stored == Store::Stored;
    };
    for (int c = next(); c >= 0; c = next()) {
        if (c != '/') {
            if (!store(static_cast<char>(c))) {
                break;
            }
            continue;
        }
        const int after = next();
        if (after < 0) {
            store('/');
            break;
        }
        // Only two slashes in a row open a blank: from "and/or" the slash and the "o" are both
        // stored as text.
        if (after == '/') {
            const std::string answer = AskBlank(next, ask);
            for (char a : answer) {
                if (!store(a)) {
                    break;
                }
            }
            // The break above leaves only the answer's loop; this one ends the reading.
            if (stored != Store::Stored) {
                break;
            }
        } else if (!store('/') || !store(static_cast<char>(after))) {
            break;
        }
    }
    if (stored == Store::NoMemory) {
        block = MemoBlock{};
        return FillResult::OutOfMemory;
    }
    // The limit leaves room for the terminator: at most 31,961 bytes of 32,000.
    block.data.get()[block.length] = kMemoEnd;
    SeparateWords(std::span<char>(block.data.get(), static_cast<std::size_t>(block.length) + 1));
    return stored == Store::Full ? FillResult::Cut : FillResult::Done;
}

void SeparateWords(std::span<char> text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\n') {
            text[i] = '\0';
        }
        // Stepping over the second line feed is what preserves it: a, LF, LF, b becomes a, zero,
        // LF, b, which ForEachMemoItem reads as word, paragraph mark, word.
        if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\n') {
            i += 2;
        } else {
            i += 1;
        }
        if (c == kMemoEnd) {
            break;
        }
    }
}

void ForEachMemoItem(std::span<const char> text,
                     const std::function<bool(const MemoItem&)>& visit) {
    std::size_t i = 0;
    while (i < text.size() && text[i] != kMemoEnd) {
        // A tab counts as a mark only where an item begins; inside a word it stays part of the
        // word.
        if (text[i] == '\n' || text[i] == '\t') {
            ++i;
            if (!visit(MemoItem{MemoItem::Kind::Paragraph, {}})) {
                return;
            }
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != '\0' && text[i] != kMemoEnd) {
            ++i;
        }
        const std::string_view word(text.data() + start, i - start);
        // Takes just one zero byte, so two spaces in a row give an empty word between their
        // neighbours.
        if (i < text.size() && text[i] == '\0') {
            ++i;
        }
        if (!visit(MemoItem{MemoItem::Kind::Word, word})) {
            return;
        }
    }
}

namespace {

bool ends_sentence(std::string_view word) {
    // Looks behind closing quotes and brackets: for done.") the deciding character is the full
    // stop. A word made only of those closers ends nothing.
    const std::size_t last = word.find_last_not_of("\"')]");
    return last != std::string_view::npos &&
           std::string_view(".!?").find(word[last]) != std::string_view::npos;
}

} // namespace

std::vector<std::string> MemoSentences(std::span<const char> text) {
    std::vector<std::string> sentences;
    std::string sentence;
    bool ended = false; // the sentence's last word ends one, if the next allows
    auto finish = [&] {
        if (!sentence.empty()) {
            sentences.push_back(std::move(sentence));
        }
        sentence.clear();
        ended = false;
    };
    ForEachMemoItem(text, [&](const MemoItem& item) {
        if (item.kind == MemoItem::Kind::Paragraph) {
            finish();
        } else if (!item.word.empty()) {
            // The break waits for the following word: "p.m. and" runs on, while "p.m. We" or "p.m.
            // 12" starts a new sentence.
            if (ended && !(item.word.front() >= 'a' && item.word.front() <= 'z')) {
                finish();
            }
            if (!sentence.empty()) {
                sentence += ' ';
            }
            sentence += item.word;
            ended = ends_sentence(item.word);
        }
        return true;
    });
    // The last sentence has no item after it to close it.
    finish();
    return sentences;
}
