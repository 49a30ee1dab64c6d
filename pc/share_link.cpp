/*
 * Unpacks a shared template or memo from the fragment of a link, and builds such fragments.
 * Decoding splits the fragment into fields, checks the name, undoes base64url, inflates the data
 * and, for a memo, cuts the payload into company, answers and template; the first check that fails
 * ends it with a message and no link. Building runs the other way: memo_payload joins the parts,
 * and link_fragment_for encodes data that its caller has already compressed. Both directions share
 * one alphabet and one field layout, so a change to either side must be matched in the other.
 */
#include "pc/share_link.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "pc/codepage.h"
#include "pc/inflate.h"
#include "pc/messages.h"

namespace pc {
namespace {

// A character's position is its six-bit value, so the order matters to both the encoder and the
// decoder.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::span<const uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

int alphabet_index(char c) {
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// base64url without padding; nothing for a character outside the alphabet,
// a length no encoder makes, or bits left over that are not zero.
std::optional<std::string> from_base64url(std::string_view text) {
    // Four characters carry three bytes, and a remainder of two or three carries one or two. A
    // single leftover character holds six bits, too few for a byte.
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int v = alphabet_index(c);
        if (v < 0) {
            return std::nullopt;
        }
        // Old bits run off the top of the unsigned buffer harmlessly, since only the lowest few
        // are still waiting to be used.
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // Insisting on zero bits gives each byte string a single spelling. "QQ" is 010000 010000,
    // which yields the byte 65 and four zero bits; "QR" would yield the same byte but leaves 0001,
    // so it is refused.
    if ((buffer & ((1u << bits) - 1u)) != 0) {
        return std::nullopt;
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Gives nothing for a "%" without two hex digits after it. A "+" stays a plus, and the result may
// hold any byte, which is why the name is checked after decoding: "%2F" is a slash only from here
// on.
std::optional<std::string> percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int hi = hex_value(text[i + 1]);
        const int lo = hex_value(text[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

// The characters of well-formed UTF-8, or nothing.
std::optional<std::size_t> utf8_length(std::string_view text) {
    // Counts characters rather than bytes, so a limit checked against it treats accented letters
    // like plain ones.
    std::size_t count = 0;
    for (auto rest = bytes_of(text); !rest.empty(); ++count) {
        const auto c = first_utf8_char(rest);
        if (!c) {
            return std::nullopt;
        }
        rest = rest.subspan(c->length);
    }
    return count;
}

// A control character: C0, DEL or C1.
bool has_control(std::string_view text) {
    for (auto rest = bytes_of(text); !rest.empty();) {
        const auto c = first_utf8_char(rest);
        // Malformed text counts as having a control character, so a caller that skips the UTF-8
        // check still refuses it.
        if (!c) {
            return true;
        }
        // The test is on code points, not bytes: the second byte of "À" (C3 80) lies in the C1
        // range but is no control character.
        if (c->cp < 0x20 || (c->cp >= 0x7F && c->cp < 0xA0)) {
            return true;
        }
        rest = rest.subspan(c->length);
    }
    return false;
}

// True for a bare ".zk" too; callers that need something before the ending also test for a size of
// 3.
bool ends_with_zk(std::string_view name) {
    if (name.size() < 3) {
        return false;
    }
    const std::string_view end = name.substr(name.size() - 3);
    return end[0] == '.' && (end[1] == 'z' || end[1] == 'Z') && (end[2] == 'k' || end[2] == 'K');
}

// Returns the reason a name is refused, or an empty string when it is acceptable. The limit is in
// bytes, and the empty case must come first because front() below needs a character.
std::string name_problem(std::string_view name) {
    if (name.empty() || name.size() > kLinkNameLimit) {
        return tr("the template's name is empty or too long");
    }
    if (!utf8_length(name)) {
        return tr("the template's name is not UTF-8");
    }
    // Keeps the name to a single visible file in one folder: no separators, no leading dot, and no
    // ".." anywhere, so even "a..zk" is refused.
    if (name.find_first_of("/\\") != std::string_view::npos ||
        name.find("..") != std::string_view::npos || name.front() == '.' || has_control(name)) {
        return tr("the template's name is not a plain file name");
    }
    if (!ends_with_zk(name) || name.size() == 3) {
        return tr("the template's name does not end in .zk");
    }
    return {};
}

// Returns an empty string when the answer is acceptable. The limit is in characters, and blank is
// set for answers to the template's blanks, which may not begin with "?"; the company name may.
std::string answer_problem(std::string_view answer, std::size_t limit, bool blank) {
    const auto length = utf8_length(answer);
    if (!length) {
        return tr("an answer is not UTF-8");
    }
    if (*length > limit) {
        return tr("an answer is too long");
    }
    if (has_control(answer) || (blank && answer.starts_with('?'))) {
        return tr("an answer holds a character no prompt takes");
    }
    return {};
}

// The views point into the fragment being decoded, so they are valid only while the caller's link
// bytes are.
struct Fields {
    std::string_view data;
    std::string_view name;
    std::string_view version;
    SharedLink::Kind kind = SharedLink::Kind::Template;
};

// Accepts the fields in any order but each at most once, and puts the reason in error when it
// returns nothing. A field with an empty value still counts as present.
std::optional<Fields> split_fields(std::string_view fragment, std::string& error) {
    Fields fields;
    bool haveData = false;
    bool haveName = false;
    bool haveVersion = false;
    while (true) {
        const std::size_t amp = fragment.find('&');
        const std::string_view field = fragment.substr(0, amp);
        const std::size_t eq = field.find('=');
        const std::string_view key = field.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : field.substr(eq + 1);
        bool* seen = nullptr;
        // Without the test on eq a bare "t" would pass as a key, because substr up to npos returns
        // the whole field.
        if (eq != std::string_view::npos && (key == "t" || key == "m")) {
            // Both payload kinds share this flag, so a link with "t" and "m" together is refused
            // as a repeat.
            seen = &haveData;
            fields.data = value;
            fields.kind = key == "t" ? SharedLink::Kind::Template : SharedLink::Kind::Memo;
        } else if (eq != std::string_view::npos && key == "n") {
            seen = &haveName;
            fields.name = value;
        } else if (eq != std::string_view::npos && key == "v") {
            seen = &haveVersion;
            fields.version = value;
        } else {
            error = tr("the link holds a field no version 1 link has");
            return std::nullopt;
        }
        if (*seen) {
            error = tr("the link holds a field twice");
            return std::nullopt;
        }
        *seen = true;
        if (amp == std::string_view::npos) {
            break;
        }
        // After a trailing "&" the rest is empty, and the next round refuses that empty field as
        // unknown.
        fragment.remove_prefix(amp + 1);
    }
    // The builder writes the version last, so a link that lost its tail usually fails here. The
    // version is judged before missing data or name, since another version might have other
    // fields.
    if (!haveVersion) {
        error = tr("the link has no version (it may have been cut)");
        return std::nullopt;
    }
    if (fields.version != kLinkVersion) {
        error = tr("the link is of an unknown version");
        return std::nullopt;
    }
    if (!haveData || !haveName) {
        error = tr("the link carries no template or no name");
        return std::nullopt;
    }
    return fields;
}

// A memo payload split into its parts, or the reason it cannot be.
std::string split_memo(std::string_view payload, SharedLink& link) {
    // The layout is the answer count in decimal, the company, each answer, and then the template,
    // with a NUL after every part but the template. "2", "Acme", "x", "y", "Hi" gives the company
    // Acme, the answers x and y, and the template Hi. On failure link may be partly filled, so the
    // caller must drop it.
    const std::size_t countEnd = payload.find('\0');
    // The count has one to five digits and no leading zero: "0" is fine, "07" is not.
    if (countEnd == std::string_view::npos || countEnd == 0 || countEnd > 5 ||
        (payload[0] == '0' && countEnd > 1)) {
        return tr("the memo's answers are not in the link's form");
    }
    std::size_t count = 0;
    const auto [ptr, ec] = std::from_chars(payload.data(), payload.data() + countEnd, count);
    // from_chars stops quietly at the first non-digit, so "3x" is caught only by comparing where
    // it stopped.
    if (ec != std::errc{} || ptr != payload.data() + countEnd) {
        return tr("the memo's answers are not in the link's form");
    }
    payload.remove_prefix(countEnd + 1);
    // Runs count + 1 times because part 0 is the company. An inflated count cannot run away: the
    // loop ends at the first part with no NUL.
    for (std::size_t i = 0; i <= count; ++i) {
        const std::size_t end = payload.find('\0');
        if (end == std::string_view::npos) {
            return tr("the memo holds fewer answers than it says");
        }
        const std::string_view part = payload.substr(0, end);
        const std::string problem =
            answer_problem(part, i == 0 ? kLinkCompanyLimit : kLinkAnswerLimit, i != 0);
        if (!problem.empty()) {
            return problem;
        }
        if (i == 0) {
            link.company = part;
        } else {
            link.answers.emplace_back(part);
        }
        payload.remove_prefix(end + 1);
    }
    // Whatever remains is the template; it is not searched for NULs, so it needs no terminator.
    link.templateText = payload;
    return {};
}

} // namespace

LinkDecode decode_link(std::span<const uint8_t> bytes) {
    std::string_view fragment(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (fragment.starts_with('#')) {
        fragment.remove_prefix(1);
    }
    // Measured after the "#" is dropped and before any decoding, so an overlong link costs no
    // further work.
    if (fragment.size() > kLinkLengthLimit) {
        return {std::nullopt, fill(tr("the link is longer than %s characters"),
                                   {std::to_string(kLinkLengthLimit)})};
    }
    std::string error;
    const auto fields = split_fields(fragment, error);
    if (!fields) {
        return {std::nullopt, error};
    }
    const auto name = percent_decoded(fields->name);
    if (!name) {
        return {std::nullopt, tr("the template's name is not percent-encoded")};
    }
    if (const std::string problem = name_problem(*name); !problem.empty()) {
        return {std::nullopt, problem};
    }
    const auto data = from_base64url(fields->data);
    if (!data) {
        return {std::nullopt, tr("the link's data is not base64url")};
    }
    // The limit bounds the unpacked size, which the link's own length does not, as a short stream
    // can inflate to a great deal.
    Inflated inflated = inflate_raw(bytes_of(*data), kLinkDataLimit);
    if (inflated.error == InflateError::TooLarge) {
        return {std::nullopt, tr("the link's data unpacks to more than 64 KiB")};
    }
    if (inflated.error != InflateError::None) {
        return {std::nullopt, tr("the link's data is damaged")};
    }
    SharedLink link;
    link.kind = fields->kind;
    link.name = *name;
    if (link.kind == SharedLink::Kind::Template) {
        link.templateText = std::move(inflated.bytes);
    } else if (const std::string problem = split_memo(inflated.bytes, link); !problem.empty()) {
        return {std::nullopt, problem};
    }
    // Only the encoding is checked here; line ends and other control characters are allowed in a
    // template, unlike in names and answers.
    if (!utf8_length(link.templateText)) {
        return {std::nullopt, tr("the template is not UTF-8 text")};
    }
    // The answers are matched to blanks by position, so a count that differs would leave a blank
    // without its answer or an answer without a blank.
    if (link.kind == SharedLink::Kind::Memo &&
        count_blanks(bytes_of(link.templateText)) != link.answers.size()) {
        return {std::nullopt, tr("the memo's answers do not match its template's blanks")};
    }
    return {std::move(link), {}};
}

// The result is a view into link and excludes the "#". It is empty both when there is no "#" and
// when nothing follows it.
std::string_view link_fragment(std::string_view link) {
    const std::size_t hash = link.find('#');
    return hash == std::string_view::npos ? std::string_view{} : link.substr(hash + 1);
}

// Looks for a URL scheme before "://": a letter, then letters, digits, "+", "-" or ".". A path
// such as "c:/x" has no "://" and does not count.
bool looks_like_link(std::string_view word) {
    const std::size_t colon = word.find("://");
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const std::string_view scheme = word.substr(0, colon);
    return letter(scheme[0]) && std::all_of(scheme.begin(), scheme.end(), [&](char c) {
               return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
           });
}

// "Dear //Name// hi" has one blank: the first pair opens it, the slash after "Name" closes it, and
// the slash after that is the partner byte. "a/b" has none, since a single slash just takes the
// next byte with it.
std::size_t count_blanks(std::span<const uint8_t> text) {
    // The program's reading order: a byte, then after a "/" the next; a
    // "//" opens a prompt that runs to the next "/", whose partner byte is
    // passed over unread.
    std::size_t pos = 0;
    // Returns int so that -1 for the end cannot be confused with a byte of 255.
    const auto next = [&]() -> int {
        while (pos < text.size()) {
            const uint8_t c = text[pos++];
            // Ctrl-Z ends the text as in DOS files; moving pos to the end makes every later call
            // return -1 as well. Carriage returns are skipped, so one between two slashes does not
            // keep them apart.
            if (c == 26) {
                pos = text.size();
                break;
            }
            if (c != 13) {
                return c;
            }
        }
        return -1;
    };
    std::size_t blanks = 0;
    for (int c = next(); c >= 0; c = next()) {
        if (c != '/') {
            continue;
        }
        const int after = next();
        if (after != '/') {
            if (after < 0) {
                break;
            }
            continue;
        }
        // Counted on opening, so a prompt the text ends in the middle of is still a blank.
        ++blanks;
        for (c = next(); c >= 0 && c != '/'; c = next()) {
        }
        (void)next();
    }
    return blanks;
}

// Writes the layout split_memo reads. The company and answers must hold no NUL, which would be
// taken for the end of a part; nothing is checked here.
std::string memo_payload(std::string_view company, std::span<const std::string> answers,
                         std::string_view templateText) {
    std::string out = std::to_string(answers.size());
    out.push_back('\0');
    out += company;
    out.push_back('\0');
    for (const std::string& answer : answers) {
        out += answer;
        out.push_back('\0');
    }
    out += templateText;
    return out;
}

std::string base64url(std::span<const uint8_t> bytes) {
    std::string out;
    // The exact length, rounded up: 1 byte makes 2 characters, 2 make 3 and 3 make 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    uint32_t buffer = 0;
    int bits = 0;
    for (uint8_t b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 0x3F]);
        }
    }
    // The two or four bits left are moved to the top of a last character, with zeros below as the
    // decoder demands. The byte 65 gives "Q" for 010000, then the bits 01 become 010000, again
    // "Q".
    if (bits > 0) {
        out.push_back(kAlphabet[(buffer << (6 - bits)) & 0x3F]);
    }
    return out;
}

// The name is escaped byte by byte, so a space becomes "%20" and "é" becomes "%C3%A9". "&" and "="
// are escaped too, which keeps a name from being split into fields.
std::string link_fragment_for(SharedLink::Kind kind, std::span<const uint8_t> deflated,
                              std::string_view name) {
    std::string out = kind == SharedLink::Kind::Template ? "t=" : "m=";
    out += base64url(deflated);
    out += "&n=";
    // As encodeURIComponent leaves them: letters, digits and -_.!~*'()
    constexpr std::string_view kPlain = "-_.!~*'()";
    for (char c : name) {
        // Unsigned, because a negative char would give a negative index into the hex digits.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            kPlain.find(c) != std::string_view::npos) {
            out.push_back(c);
        } else {
            constexpr std::string_view kHex = "0123456789ABCDEF";
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    out += "&v=";
    out += kLinkVersion;
    return out;
}

// Keeps what follows the last slash and adds the ending where it is missing: "docs/letter" becomes
// "letter.zk", "letter.txt" becomes "letter.txt.zk", and "LETTER.ZK" stays as it is.
std::string link_name_for(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    std::string name(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    if (!ends_with_zk(name) || name.size() == 3) {
        name += ".zk";
    }
    return name;
}

} // namespace pc
