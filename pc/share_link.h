#pragma once
// Shared links: a template, or a filled memo (its template, company name and
// answers), carried in the fragment of a link to the page, so no server ever
// sees it. The fragment is "t=DATA&n=NAME&v=1" (a template) or
// "m=DATA&n=NAME&v=1" (a memo): DATA is base64url, without padding, of the
// raw DEFLATE of the template's UTF-8 text (for a memo, of the memo payload
// below); NAME is the template's file name, percent-encoded UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// What DATA may inflate to; a stream that would grow past it is refused.
inline constexpr std::size_t kLinkDataLimit = 64 * 1024;
// The longest link made or opened: chat programs cut longer ones.
inline constexpr std::size_t kLinkLengthLimit = 8000;
// The longest name, in bytes, and answers, in characters (one byte each in
// the program's code page): the prompt fields' lengths.
inline constexpr std::size_t kLinkNameLimit = 255;
inline constexpr std::size_t kLinkCompanyLimit = 26;
inline constexpr std::size_t kLinkAnswerLimit = 79;
// The only version of the format so far.
inline constexpr std::string_view kLinkVersion = "1";

struct SharedLink {
    enum class Kind { Template, Memo };
    Kind kind = Kind::Template;
    std::string name;         // the template's file name, UTF-8, ends in ".zk"
    std::string templateText; // UTF-8
    // A memo's: the company name and one answer a blank, UTF-8.
    std::string company;
    std::vector<std::string> answers;
};

struct LinkDecode {
    std::optional<SharedLink> link; // empty when refused
    std::string error;              // why, as a phrase ("the link's data is not base64url")
};

// Decodes a fragment (with or without its leading "#"). Refused: unknown,
// missing or repeated fields, a version other than 1, DATA that is not
// base64url or not raw DEFLATE or inflates past kLinkDataLimit, text that is
// not UTF-8, a name that is empty, too long, not ending in ".zk", holding
// "/", "\", "..", a control character or starting with ".", a memo whose
// answer count differs from its template's blanks or whose company name or
// answers are too long, hold control characters or (an answer) begin with
// "?". The decoder holds no state and never reads past the span.
LinkDecode decode_link(std::span<const uint8_t> fragment);

// The fragment of a link (what follows its first "#"); empty when none.
std::string_view link_fragment(std::string_view link);
// True when the word is a URL ("scheme://..."), never a file's path.
bool looks_like_link(std::string_view word);

// The blanks the program asks for as it fills the template: each "//" that
// opens a prompt, read as a DOS text file (CR dropped, Ctrl+Z ends it).
std::size_t count_blanks(std::span<const uint8_t> templateText);

// The bytes a memo's DATA deflates: the answer count in decimal, the company
// name, each answer and then the template, the first ones each ended by a
// NUL byte.
std::string memo_payload(std::string_view company, std::span<const std::string> answers,
                         std::string_view templateText);

// base64url without padding.
std::string base64url(std::span<const uint8_t> bytes);

// The fragment, without "#", for DATA already deflated.
std::string link_fragment_for(SharedLink::Kind kind, std::span<const uint8_t> deflated,
                              std::string_view name);

// The name a file gets in a link: its last path part, with ".zk" added when
// it lacks the ending (in any letter case).
std::string link_name_for(std::string_view fileName);

// The memo filled last, as a memo link carries it (the page's "Share this
// memo" asks for it); nothing before a memo is filled whole.
void keep_filled_memo(std::optional<SharedLink> memo);
const std::optional<SharedLink>& filled_memo();

} // namespace pc
