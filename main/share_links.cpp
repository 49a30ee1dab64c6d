/*
 * Turns template and memo texts into page links and opens links given as an argument. A text
 * passes a size check, is compressed, becomes a fragment and is joined to the page address. A
 * refusal on the way travels back as a MadeLink with an empty link and a phrase in error, which
 * print_template_link writes to stderr. Opening a link starts from its fragment and leaves the
 * decoding to pc::decode_link.
 */
#include "main/share_links.h"

#include <array>
#include <cstdio>

#include "gfx/deflate.h"
#include "pc/inflate.h"
#include "pc/messages.h"
#include "pc/small_file.h"

namespace entry {
namespace {

// The span points into s and owns nothing, so the string must outlive it.
std::span<const uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Plain ASCII and empty text count as UTF-8 here, whereas pc::is_utf8_text also demands a
// character above ASCII.
bool is_utf8(std::string_view text) {
    for (auto rest = bytes_of(text); !rest.empty();) {
        const auto c = pc::first_utf8_char(rest);
        if (!c) {
            return false;
        }
        rest = rest.subspan(c->length);
    }
    return true;
}

MadeLink packed_link(std::string_view pageUrl, pc::SharedLink::Kind kind, std::string_view name,
                     std::string_view payload) {
    // The limit applies to the text before compression. A file that was within it when read can
    // still fail here: page_to_utf8 turns one byte above 0x7F into two or more.
    if (payload.size() > pc::kLinkDataLimit) {
        return {{}, pc::tr("the template is larger than 64 KiB")};
    }
    const std::string deflated = deflate_raw(payload);
    return link_to_page(pageUrl, pc::link_fragment_for(kind, bytes_of(deflated), name));
}

} // namespace

std::string deflate_raw(std::string_view bytes) {
    const std::vector<uint8_t> packed = gfx::deflate_raw(bytes_of(bytes));
    // A raw DEFLATE stream holds at least one block even for empty input, so an empty result can't
    // be mistaken for compressed data.
    if (packed.empty()) {
        return pc::deflate_stored(bytes_of(bytes));
    }
    return {packed.begin(), packed.end()};
}

MadeLink link_to_page(std::string_view pageUrl, std::string_view fragment) {
    if (pageUrl.empty()) {
        return {{},
                pc::tr("no page address: give --page-url URL or set page in the settings file")};
    }
    // Without a '#', find gives npos and substr keeps the whole address; "page.html#old" becomes
    // "page.html".
    std::string link(pageUrl.substr(0, pageUrl.find('#')));
    link += '#';
    link += fragment;
    if (link.size() > pc::kLinkLengthLimit) {
        return {{},
                pc::fill(pc::tr("the link would be %s characters long; chat programs cut links "
                                "over %s"),
                         {std::to_string(link.size()), std::to_string(pc::kLinkLengthLimit)})};
    }
    return {std::move(link), {}};
}

MadeLink template_link(std::string_view pageUrl, std::string_view fileName,
                       std::string_view fileBytes, pc::CodePage page) {
    const std::string text =
        is_utf8(fileBytes) ? std::string(fileBytes) : pc::page_to_utf8(fileBytes, page);
    return packed_link(pageUrl, pc::SharedLink::Kind::Template, pc::link_name_for(fileName), text);
}

MadeLink memo_link(std::string_view pageUrl, std::string_view name, std::string_view templateText,
                   std::string_view company, std::span<const std::string> answers) {
    // Company, answers and template form one payload, so the size limit covers them together.
    return packed_link(pageUrl, pc::SharedLink::Kind::Memo, name,
                       pc::memo_payload(company, answers, templateText));
}

int print_template_link(const std::string& file, std::string_view pageUrl) {
    const pc::SmallFile read = pc::read_small_file(file, pc::kLinkDataLimit);
    using Status = pc::SmallFile::Status;
    std::string error;
    // An error left empty means the file was read; the steps below rely on that.
    switch (read.status) {
    case Status::Missing:
        error = pc::tr("no such file");
        break;
    case Status::Unreadable:
        error = pc::tr("cannot be read");
        break;
    case Status::NotAFile:
        error = pc::tr("not a regular file");
        break;
    case Status::TooLong:
        error = pc::tr("the template is larger than 64 KiB");
        break;
    case Status::Read:
        break;
    }
    MadeLink made;
    if (error.empty()) {
        made = template_link(pageUrl, file, read.bytes, pc::code_page());
        error = made.error;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", pc::fill(pc::tr("zonkle: %s: %s"), {file, error}).c_str());
        return 2;
    }
    std::printf("%s\n", made.link.c_str());
    return 0;
}

std::optional<pc::SharedLink> open_link_argument(std::string_view link) {
    pc::LinkDecode decoded = pc::decode_link(bytes_of(pc::link_fragment(link)));
    if (!decoded.link) {
        std::fprintf(stderr, "%s\n",
                     pc::fill(pc::tr("zonkle: cannot open the link: %s"), {decoded.error}).c_str());
    }
    // A failed decode moves out an empty optional, on which main stops with status 2.
    return std::move(decoded.link);
}

} // namespace entry
