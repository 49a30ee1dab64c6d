// A template's bytes through the code page step: any bytes come out either as
// they are or decoded from UTF-8, one code page 437 byte a character; the
// printer's UTF-8 form of any bytes decodes back to them.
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

// The UTF-8 forms of the upper 128 characters, worked out from the table.
const std::array<std::string, 128>& upper_forms() {
    static const std::array<std::string, 128> forms = [] {
        std::array<std::string, 128> f;
        for (int i = 0; i < 128; ++i) {
            f[i] = pc::cp437_to_utf8(std::string(1, static_cast<char>(0x80 + i)));
        }
        return f;
    }();
    return forms;
}

// Length of the UTF-8 sequence a lead byte starts (input already checked).
std::size_t lead_length(uint8_t b) {
    return b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
}

// Each decoded byte stands for the input character at its place: ASCII as it
// is, an upper byte for its own UTF-8 form, "?" for a character 437 lacks.
void check_decoded(std::string_view in, std::string_view out) {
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
            ZK_CHECK(upper_forms()[b - 0x80] == ch);
        } else {
            ZK_CHECK(c == '?');
            for (const std::string& form : upper_forms()) {
                ZK_CHECK(form != ch);
            }
        }
        at += len;
    }
    ZK_CHECK(at == in.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto bytes = bytes_of(in);
    ZK_CHECK(pc::template_text(bytes, pc::Charset::Cp437) == in);

    const std::string text = pc::template_text(bytes, pc::Charset::Utf8);
    if (pc::is_utf8_text(bytes)) {
        ZK_CHECK(std::any_of(in.begin(), in.end(), [](char c) { return (c & 0x80) != 0; }));
        ZK_CHECK(text.size() < size);
        check_decoded(in, text);
    } else {
        ZK_CHECK(text == in);
    }
    // Unchecked bytes never break the decoder.
    ZK_CHECK(pc::utf8_to_cp437(bytes).size() <= size);

    // What the printer sends decodes back to the job, as a template would.
    const std::string utf8 = pc::cp437_to_utf8(in);
    ZK_CHECK(pc::template_text(bytes_of(utf8), pc::Charset::Utf8) == in);
    ZK_CHECK(pc::printer_text(in, pc::Charset::Cp437) == in);
    return 0;
}
