// Shared links: the input as a link's fragment, and as a raw DEFLATE stream.
// A link accepted holds a plain name, UTF-8 text and, for a memo, one answer
// a blank, and makes the same link again; inflated output never passes its
// limit.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "pc/inflate.h"
#include "pc/share_link.h"

namespace {

std::span<const uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> in(data, size);
    constexpr std::size_t kLimit = 4096;
    const pc::Inflated inflated = pc::inflate_raw(in, kLimit);
    ZK_CHECK(inflated.bytes.size() <= kLimit);
    if (inflated.error == pc::InflateError::None) {
        const std::string again = pc::deflate_stored(bytes_of(inflated.bytes));
        ZK_CHECK(pc::inflate_raw(bytes_of(again), kLimit).bytes == inflated.bytes);
    } else {
        ZK_CHECK(inflated.bytes.empty());
    }

    const pc::LinkDecode decoded = pc::decode_link(in);
    ZK_CHECK(decoded.link.has_value() == decoded.error.empty());
    if (!decoded.link) {
        return 0;
    }
    const pc::SharedLink& link = *decoded.link;
    ZK_CHECK(!link.name.empty() && link.name.size() <= pc::kLinkNameLimit);
    ZK_CHECK(link.name.find_first_of("/\\") == std::string::npos);
    ZK_CHECK(link.name.find("..") == std::string::npos);
    ZK_CHECK(link.templateText.size() <= pc::kLinkDataLimit);
    const bool memo = link.kind == pc::SharedLink::Kind::Memo;
    if (memo) {
        ZK_CHECK(pc::count_blanks(bytes_of(link.templateText)) == link.answers.size());
    } else {
        ZK_CHECK(link.answers.empty() && link.company.empty());
    }
    const std::string payload =
        memo ? pc::memo_payload(link.company, link.answers, link.templateText) : link.templateText;
    const std::string fragment = pc::link_fragment_for(
        link.kind, bytes_of(pc::deflate_stored(bytes_of(payload))), link.name);
    const pc::LinkDecode again = pc::decode_link(bytes_of(fragment));
    // Stored blocks are longer than the input's stream may have been.
    if (fragment.size() <= pc::kLinkLengthLimit) {
        ZK_CHECK(again.link && again.link->name == link.name &&
                 again.link->templateText == link.templateText &&
                 again.link->company == link.company && again.link->answers == link.answers);
    }
    return 0;
}
