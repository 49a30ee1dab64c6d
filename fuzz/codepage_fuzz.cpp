// A template's bytes through the code page step, in every code page: any
// bytes come out either as they are or decoded from UTF-8, one byte of the
// page a character; the printer's UTF-8 form of any bytes decodes back to
// them. The bytes as a ZONKLE_CODEPAGE value and a locale name never break
// the choice of the page.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "check.h"
#include "pc/codepage.h"

namespace {

std::span<const uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

constexpr pc::CodePage kPages[] = {pc::CodePage::Cp437, pc::CodePage::Cp737, pc::CodePage::Cp850,
                                   pc::CodePage::Cp852, pc::CodePage::Cp866};

using Forms = std::array<std::string, 128>;

// The UTF-8 forms of the upper 128 characters of a page, worked out from
// its table.
Forms upper_forms(pc::CodePage page) {
    Forms f;
    for (int i = 0; i < 128; ++i) {
        f[i] = pc::page_to_utf8(std::string(1, static_cast<char>(0x80 + i)), page);
    }
    return f;
}

// Length of the UTF-8 sequence a lead byte starts (input already checked).
std::size_t lead_length(uint8_t b) {
    return b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
}

// Each decoded byte stands for the input character at its place: ASCII as it
// is, an upper byte for its own UTF-8 form, "?" for a character the page
// lacks.
void check_decoded(std::string_view in, std::string_view out, const Forms& forms) {
    if (in.substr(0, 3) == "\xEF\xBB\xBF") {
        in.remove_prefix(3);
    }
    std::size_t at = 0;
    for (char c : out) {
        ZK_CHECK(at < in.size());
        const std::size_t len = lead_length(static_cast<uint8_t>(in[at]));
        ZK_CHECK(at + len <= in.size());
        const std::string_view ch = in.substr(at, len);
        const auto b = static_cast<uint8_t>(c);
        if (len == 1) {
            ZK_CHECK(ch[0] == c);
        } else if (b >= 0x80) {
            ZK_CHECK(forms[b - 0x80] == ch);
        } else {
            ZK_CHECK(c == '?');
            for (const std::string& form : forms) {
                ZK_CHECK(form != ch);
            }
        }
        at += len;
    }
    ZK_CHECK(at == in.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::array<Forms, std::size(kPages)> forms = [] {
        std::array<Forms, std::size(kPages)> f;
        for (std::size_t i = 0; i < f.size(); ++i) {
            f[i] = upper_forms(kPages[i]);
        }
        return f;
    }();
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto bytes = bytes_of(in);
    ZK_CHECK(pc::template_text(bytes, pc::Charset::Raw) == in);
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        pc::set_code_page(kPages[i]);
        const std::string text = pc::template_text(bytes, pc::Charset::Utf8);
        if (pc::is_utf8_text(bytes)) {
            ZK_CHECK(std::any_of(in.begin(), in.end(), [](char c) { return (c & 0x80) != 0; }));
            ZK_CHECK(text.size() < size);
            check_decoded(in, text, forms[i]);
        } else {
            ZK_CHECK(text == in);
        }
        // Unchecked bytes never break the decoder.
        ZK_CHECK(pc::utf8_to_page(bytes, kPages[i]).size() <= size);

        // What the printer sends decodes back to the job, as a template would.
        const std::string utf8 = pc::printer_text(in, pc::Charset::Utf8);
        ZK_CHECK(pc::template_text(bytes_of(utf8), pc::Charset::Utf8) == in);
        ZK_CHECK(pc::printer_text(in, pc::Charset::Raw) == in);
    }
    const pc::CodePage page = pc::code_page_for_locale(in);
    ZK_CHECK(std::find(std::begin(kPages), std::end(kPages), page) != std::end(kPages));
    ZK_CHECK(pc::locale_language(in).size() <= size);
    if (const auto named = pc::code_page_named(in, in)) {
        ZK_CHECK(std::find(std::begin(kPages), std::end(kPages), *named) != std::end(kPages));
    }
    return 0;
}
