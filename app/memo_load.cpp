#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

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

std::string InUtf8(std::string_view page) {
    return pc::page_to_utf8(page, pc::code_page());
}

// Fills the memo from a template's text (in the code page), asking for the
// company name and each blank through the askers. The memo filled whole is
// kept as a memo link would carry it, by name and the template's UTF-8.
void FillFromTemplate(const std::string& text, const AnswerAsker& askCompany,
                      const AnswerAsker& askBlank, std::string_view name, std::string_view utf8) {
    pc::keep_filled_memo(std::nullopt);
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
    const std::string company = askCompany(kCompanyPrompt);
    companyName.fill('\0');
    company.copy(companyName.data(), companyName.size() - 1);

    std::vector<std::string> given;
    const AnswerAsker recording = [&](std::string_view prompt) {
        std::string answer = askBlank(prompt);
        // An answer beginning with "?" is asked again, so it is no answer.
        if (answer.empty() || answer.front() != '?') {
            given.push_back(InUtf8(answer));
        }
        return answer;
    };
    const FillResult result = FillMemo(
        DosTextReader(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())),
        recording, block);
    if (result == FillResult::OutOfMemory) {
        VX_message(pc::screen_text("Out of memory"));
        return;
    }
    memoBuffer = std::move(block);
    memoText = std::span<const char>(memoBuffer.data.get(), memoBuffer.length + 1u);
    if (result == FillResult::Cut) {
        VX_message(pc::fill(pc::screen_text("Memo too long: cut at %s characters"),
                            {std::to_string(kMemoTextLimit)}));
        return;
    }
    pc::keep_filled_memo(pc::SharedLink{pc::SharedLink::Kind::Memo, std::string(name),
                                        std::string(utf8), InUtf8(company), std::move(given)});
}

std::string InCodePage(std::string_view utf8) {
    return pc::utf8_to_page(std::span(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()),
                            pc::code_page());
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
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
    const bool utf8 = pc::is_utf8_text(bytes) || std::all_of(raw.begin(), raw.end(), [](char c) {
                          return static_cast<unsigned char>(c) < 0x80;
                      });
    FillFromTemplate(text, Ask, Ask, name, utf8 ? raw : InUtf8(raw));
}

void LoadSharedMemo(const pc::SharedLink& link) {
    pc::name_document(pc::upper_name(link.name));
    // A link's text is UTF-8 whatever the charset setting says.
    const std::string text = InCodePage(link.templateText);
    if (link.kind == pc::SharedLink::Kind::Template) {
        FillFromTemplate(text, Ask, Ask, link.name, link.templateText);
        return;
    }
    std::size_t next = 0;
    const AnswerAsker fromLink = [&](std::string_view) {
        std::string answer = next < link.answers.size() ? InCodePage(link.answers[next]) : "";
        ++next;
        // A letter the code page lacks became "?"; leading, it would be asked again.
        answer.erase(0, answer.find_first_not_of('?'));
        return answer;
    };
    FillFromTemplate(
        text, [&](std::string_view) { return InCodePage(link.company); }, fromLink, link.name,
        link.templateText);
}
