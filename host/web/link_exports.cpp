// What the page asks of the program about shared links: a fragment decoded
// by the program's own decoder, and the memo filled last, ready to be
// deflated into a memo link. Answers are JSON (UTF-8) of zk_link_answer_size
// bytes, valid until the next call; the page calls these directly, as it may
// while the program waits for the browser.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "pc/share_link.h"

namespace {

std::string g_link_answer;

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            constexpr std::string_view kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

extern "C" {

// {"error":"..."} or {"kind":"t"|"m","name":...,"template":...,"blanks":N}.
EMSCRIPTEN_KEEPALIVE const char* zk_decode_link(const char* fragment, int length) {
    const pc::LinkDecode d = pc::decode_link(std::span(
        reinterpret_cast<const uint8_t*>(fragment), static_cast<std::size_t>(std::max(length, 0))));
    if (!d.link) {
        g_link_answer = "{\"error\":" + json_string(d.error) + "}";
        return g_link_answer.c_str();
    }
    const pc::SharedLink& link = *d.link;
    const auto text = std::span(reinterpret_cast<const uint8_t*>(link.templateText.data()),
                                link.templateText.size());
    g_link_answer = std::string("{\"kind\":\"") +
                    (link.kind == pc::SharedLink::Kind::Memo ? "m" : "t") +
                    "\",\"name\":" + json_string(link.name) +
                    ",\"template\":" + json_string(link.templateText) +
                    ",\"blanks\":" + std::to_string(pc::count_blanks(text)) + "}";
    return g_link_answer.c_str();
}

// {"name":...,"payload":...}: the memo filled last and the text a memo
// link deflates; "" when no memo has been filled whole.
EMSCRIPTEN_KEEPALIVE const char* zk_filled_memo() {
    const auto& memo = pc::filled_memo();
    g_link_answer.clear();
    if (memo) {
        g_link_answer =
            "{\"name\":" + json_string(pc::link_name_for(memo->name)) + ",\"payload\":" +
            json_string(pc::memo_payload(memo->company, memo->answers, memo->templateText)) + "}";
    }
    return g_link_answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int zk_link_answer_size() {
    return static_cast<int>(g_link_answer.size());
}

} // extern "C"
