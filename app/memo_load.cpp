#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "app/memo.h"
#include "pc/codepage.h"
#include "pc/dosfiles.h"
#include "pc/dosnames.h"
#include "pc/messages.h"
#include "pc/speech.h"
#include "vx/menu/message.h"
#include "vx/menu/prompt.h"

namespace {

std::string ReadAll(pc::DosFile& file) {
    std::string bytes;
    std::array<uint8_t, 16384> chunk{};
    while (bytes.size() < kTemplateReadLimit) {
        const std::size_t n = file.read(chunk);
        if (n == 0) {
            break;
        }
        bytes.append(reinterpret_cast<const char*>(chunk.data()), n);
    }
    bytes.resize(std::min(bytes.size(), kTemplateReadLimit));
    return bytes;
}

std::string Ask(std::string_view prompt) {
    std::array<char, kAnswerSize> answer{};
    VX_prompt(prompt, answer, "");
    return std::string(answer.data(), strnlen(answer.data(), answer.size()));
}

} // namespace

void LoadMemo() {
    const std::string name(templatePath.data(), strnlen(templatePath.data(), templatePath.size()));
    auto file = pc::DosFile::open(name.c_str(), pc::OpenMode::Binary);
    if (!file) {
        VX_message(pc::fill(pc::screen_text("Cannot open %s"), {name}));
        return;
    }
    pc::name_document(pc::upper_name(name));
    // Decoded first, so the limits below count code page 437 characters.
    const std::string raw = ReadAll(*file);
    file.reset();
    const std::string text = pc::template_text(
        std::span(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()), pc::charset_setting());

    memoText = {};
    memoBuffer = MemoBlock{};
    MemoBlock block = NewMemoBlock();
    OpenMemoWindow();
    if (!block) {
        VX_message(pc::screen_text("Out of memory"));
        return;
    }

    // The prompt box writes into an answer buffer of its own size; the name
    // is at most 26 characters (the field's length) when copied over.
    const std::string company = Ask(kCompanyPrompt);
    companyName.fill('\0');
    company.copy(companyName.data(), companyName.size() - 1);

    const FillResult result = FillMemo(
        DosTextReader(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())), Ask,
        block);
    if (result == FillResult::OutOfMemory) {
        VX_message(pc::screen_text("Out of memory"));
        return;
    }
    memoBuffer = std::move(block);
    memoText = std::span<const char>(memoBuffer.data.get(), memoBuffer.length + 1u);
    if (result == FillResult::Cut) {
        VX_message(pc::fill(pc::screen_text("Memo too long: cut at %s characters"),
                            {std::to_string(kMemoTextLimit)}));
    }
}
