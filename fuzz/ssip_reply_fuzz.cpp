// speech-dispatcher's replies as they come off the socket, and the messages
// the window sends: a reply that is read ends at a line end inside the
// bytes with a code SSIP defines, and reads the same with more bytes behind
// it; a message is one line of well-formed UTF-8 that cannot end early.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "check.h"
#include "host/sdl/speech_ssip.h"
#include "pc/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    using S = host::SsipReply::State;
    const host::SsipReply r = host::parse_ssip_reply(in);
    if (r.state == S::Done) {
        ZK_CHECK(r.length > 0 && r.length <= size && in[r.length - 1] == '\n');
        ZK_CHECK(r.code >= 100 && r.code <= 799 && r.code / 100 != 6);
        const std::string more = std::string(in.substr(0, r.length)) + "200 OK\r\n";
        const host::SsipReply again = host::parse_ssip_reply(more);
        ZK_CHECK(again.state == S::Done && again.code == r.code && again.length == r.length);
    } else {
        ZK_CHECK(r.code == 0 && r.length == 0);
    }
    if (r.state == S::Incomplete && size > 0)
        ZK_CHECK(host::parse_ssip_reply(in.substr(0, size - 1)).state == S::Incomplete);

    const std::string message = host::ssip_message(in);
    ZK_CHECK(message.ends_with("\r\n.\r\n"));
    const std::string_view body(message.data(), message.size() - 5);
    ZK_CHECK(body.find_first_of("\r\n") == std::string_view::npos);
    ZK_CHECK(!body.starts_with('.') || body.starts_with(".."));
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    while (!bytes.empty()) {
        const auto c = pc::first_utf8_char(bytes);
        ZK_CHECK(c.has_value());
        bytes = bytes.subspan(c->length);
    }
    return 0;
}
