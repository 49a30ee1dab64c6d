// The template checker, fed any bytes in any code page, charset setting and
// display mode, and the JSON the page gets from it.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "app/template_check.h"
#include "check.h"
#include "pc/codepage.h"

// C linkage matches on the name alone, so a parameter list that differs from the definition would
// still link.
extern "C" const char* zk_check_template(const char* bytes, int length, int display);

namespace {

constexpr pc::CodePage kPages[] = {pc::CodePage::Cp437, pc::CodePage::Cp737, pc::CodePage::Cp850,
                                   pc::CodePage::Cp852, pc::CodePage::Cp866};

// True for empty text. A line break or tab fails as well as a malformed sequence, since every
// character below 0x20 is refused.
bool IsUtf8Line(const std::string& text) {
    std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    while (!rest.empty()) {
        const auto ch = pc::first_utf8_char(rest);
        if (!ch || ch->cp < 0x20)
            return false;
        rest = rest.subspan(ch->length);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks all the settings and the rest is the template. With 0x4A (74), 74 % 5 =
    // 4 gives Cp866, bit 8 set gives Raw, and 74 >> 4 = 4 is the display.
    const uint8_t how = data[0];
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    const CheckSettings settings{kPages[how % 5],
                                 (how & 8) != 0 ? pc::Charset::Raw : pc::Charset::Utf8,
                                 static_cast<int16_t>((how >> 4) % 9)}; // 0 and 8 are no mode
    const TemplateCheck check = CheckTemplate(bytes, settings);

    const auto lines = 1 + std::count(bytes.begin(), bytes.end(), '\n');
    bool whole = false;
    int lastLine = 0, lastColumn = 0;
    bool error = false;
    for (const CheckFinding& f : check.findings) {
        ZK_CHECK(!f.text.empty() && IsUtf8Line(f.text));
        ZK_CHECK((f.line == 0) == (f.column == 0));
        error = error || f.severity == CheckSeverity::Error;
        if (f.line == 0) {
            whole = true;
            continue;
        }
        // Whole-file findings come last, the others in file order.
        ZK_CHECK(!whole);
        ZK_CHECK(f.line >= 1 && f.line <= lines && f.column >= 1);
        // Two findings may share a position, so only a step backwards fails.
        ZK_CHECK(f.line > lastLine || (f.line == lastLine && f.column >= lastColumn));
        lastLine = f.line;
        lastColumn = f.column;
    }
    ZK_CHECK(error == check.hasError());
    ZK_CHECK(check.blanks >= 0);
    for (std::size_t i = 0; i < check.modes.size(); ++i) {
        const ModeFit& m = check.modes[i];
        // Entry i describes display code i + 1.
        ZK_CHECK(m.display == static_cast<int16_t>(i + 1) && !m.name.empty());
        ZK_CHECK(m.linesOver >= 0 && m.promptsCut >= 0 && m.promptsCut <= check.blanks);
    }
    (void)CheckSummary(check);
    (void)TemplateRefusal(bytes);

    const std::string json(zk_check_template(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()), settings.display));
    ZK_CHECK(json.front() == '{' && json.back() == '}');
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count
    // as control characters.
    ZK_CHECK(std::none_of(json.begin(), json.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
    return 0;
}
