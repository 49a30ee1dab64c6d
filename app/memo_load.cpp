#include <cstring>
#include <string>

#include "app/memo.h"
#include "pc/dosfiles.h"
#include "vx/menu/message.h"
#include "vx/menu/prompt.h"

namespace {

std::string Ask(std::string_view prompt) {
    std::array<char, kAnswerSize> answer{};
    VX_prompt(prompt, answer, "");
    return std::string(answer.data(), strnlen(answer.data(), answer.size()));
}

} // namespace

void LoadMemo() {
    const std::string name(templatePath.data(), strnlen(templatePath.data(), templatePath.size()));
    auto file = pc::DosFile::open(name.c_str(), pc::OpenMode::Text);
    if (!file) {
        VX_message("Cannot open " + name);
        return;
    }

    memoText = {};
    memoBuffer = MemoBlock{};
    MemoBlock block = NewMemoBlock();
    OpenMemoWindow();
    if (!block) {
        VX_message("Out of memory");
        return;
    }

    // The prompt box writes into an answer buffer of its own size; the name
    // is at most 26 characters (the field's length) when copied over.
    const std::string company = Ask(kCompanyPrompt);
    companyName.fill('\0');
    company.copy(companyName.data(), companyName.size() - 1);

    const FillResult result = FillMemo([&file] { return file->getc(); }, Ask, block);
    file.reset();
    if (result == FillResult::OutOfMemory) {
        VX_message("Out of memory");
        return;
    }
    memoBuffer = std::move(block);
    memoText = std::span<const char>(memoBuffer.data.get(), memoBuffer.length + 1u);
    if (result == FillResult::Cut) {
        VX_message("Memo too long: cut at " + std::to_string(kMemoTextLimit) + " characters");
    }
}
