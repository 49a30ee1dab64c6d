#pragma once
// The desktop's end of shared links: making a template's link for the page
// (--link FILE.zk), and opening a link given as the program's argument.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/codepage.h"
#include "pc/share_link.h"

namespace entry {

// The bytes as one raw DEFLATE stream: zlib at its best compression, since
// links are short enough for chat programs only when compressed; stored
// blocks where the build has no zlib (the page, whose script compresses).
std::string deflate_raw(std::string_view bytes);

struct MadeLink {
    std::string link;  // empty when refused
    std::string error; // why, as a phrase
};

// The link to pageUrl (its own fragment dropped) for a link's fragment.
MadeLink link_to_page(std::string_view pageUrl, std::string_view fragment);

// The link carrying a template file's bytes, named by the file. Bytes that
// are not UTF-8 are text of the code page and are carried as UTF-8, as the
// program reads them.
MadeLink template_link(std::string_view pageUrl, std::string_view fileName,
                       std::string_view fileBytes, pc::CodePage page);

// The link carrying a filled memo: the template (UTF-8), the company name
// and the answers.
MadeLink memo_link(std::string_view pageUrl, std::string_view name, std::string_view templateText,
                   std::string_view company, std::span<const std::string> answers);

// --link FILE: prints FILE's link for pageUrl (the --page-url switch, else
// the settings' page) on stdout; status 0, or 2 with one line on stderr.
int print_template_link(const std::string& file, std::string_view pageUrl);

// The link given as the argument, decoded; nothing after one line on stderr.
std::optional<pc::SharedLink> open_link_argument(std::string_view link);

} // namespace entry
