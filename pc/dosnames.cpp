#include "pc/dosnames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "pc/codepage.h"

namespace pc {
namespace {

// The ASCII characters DOS allows in names, as a table: every exact-name find
// parses its pattern, so this is looked up for each character.
constexpr std::array<bool, 128> kNameChars = [] {
    std::array<bool, 128> t{};
    for (unsigned char c = '0'; c <= '9'; ++c)
        t[c] = true;
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        t[c] = t[c - 'A' + 'a'] = true;
    for (char c : std::string_view("!#$%&'()-@^_`{}~"))
        t[static_cast<unsigned char>(c)] = true;
    return t;
}();

bool is_name_char(unsigned char c) {
    return c < 0x80 && kNameChars[c];
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True for the letters of the scripts the code pages serve: Latin-1 and
// Latin Extended-A, Greek and Cyrillic.
bool is_letter(char32_t c) {
    return (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x386 && c <= 0x3CE && c != 0x387 && c != 0x38B && c != 0x38D && c != 0x3A2) ||
           (c >= 0x400 && c <= 0x45F);
}

// The capital of a letter of those scripts (the letter itself when it has
// none of its own).
char32_t capital(char32_t c) {
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F)) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    const bool oddLower = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool evenLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((oddLower && c % 2 == 1 && c != 0x131) || (evenLower && c % 2 == 0)) {
        return c - 1;
    }
    switch (c) {
    case 0xFF:
        return 0x178;
    case 0x131:
        return 'I';
    case 0x3C2:
        return 0x3A3;
    case 0x3AC:
        return 0x386;
    case 0x3AD:
    case 0x3AE:
    case 0x3AF:
        return c - 0x25;
    case 0x3CC:
        return 0x38C;
    case 0x3CD:
    case 0x3CE:
        return c - 0x3F;
    default:
        return c;
    }
}

// The plain capital of a Latin-1 letter ("A" for "à"), or 0.
char plain_capital(char32_t c) {
    constexpr std::string_view kPlain = "AAAAAAACEEEEIIIIDNOOOOO OUUUUY  "
                                        "AAAAAAACEEEEIIIIDNOOOOO OUUUUY Y";
    if (c < 0xC0 || c > 0xFF || kPlain[c - 0xC0] == ' ')
        return 0;
    return kPlain[c - 0xC0];
}

} // namespace

char small_in_page(char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    const auto byte = static_cast<unsigned char>(c);
    const char32_t big = byte >= 0x80 ? page_unicode(byte) : 0;
    if (!is_letter(big) || capital(big) != big)
        return c;
    for (unsigned other = 0x80; other <= 0xFF; ++other) {
        const char32_t u = page_unicode(static_cast<uint8_t>(other));
        if (u != big && is_letter(u) && capital(u) == big)
            return static_cast<char>(other);
    }
    return c;
}

namespace {

// The alias character of a letter above ASCII: its capital where the
// program's code page has it, else its plain capital, else the letter as the
// page has it; "_" when the page has no form of it.
char alias_letter(char32_t c) {
    if (!is_letter(c))
        return '_';
    const auto own = unicode_to_page(c);
    if (!own)
        return '_';
    if (const auto upper_form = unicode_to_page(capital(c)))
        return static_cast<char>(*upper_form);
    if (const char plain = plain_capital(c))
        return plain;
    return static_cast<char>(*own);
}

// Decodes one UTF-8 sequence; a malformed one gives U+FFFD and one byte.
char32_t next_code_point(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return U'\uFFFD';
    }
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

// The alias characters for part of a host name, at most `most` of them:
// spaces and dots dropped, letters upper-cased, anything DOS does not allow as "_".
std::string alias_chars(std::string_view part, size_t most) {
    std::string out;
    for (size_t i = 0; i < part.size() && out.size() < most;) {
        char32_t cp = next_code_point(part, i);
        if (cp == U' ' || cp == U'.')
            continue;
        if (cp < 0x80) {
            auto c = static_cast<unsigned char>(cp);
            out += is_name_char(c) ? upper(static_cast<char>(c)) : '_';
            continue;
        }
        out += alias_letter(cp);
    }
    return out;
}

} // namespace

std::string upper_name(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        c = upper(c);
    return out;
}

bool parse_pattern(std::string_view pattern, Fcb& out, bool& wild) {
    out.fill(' ');
    wild = false;
    size_t dot = pattern.find('.');
    std::string_view name = pattern.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
    if (name.empty() || name.size() > 8 || ext.size() > 3 ||
        ext.find('.') != std::string_view::npos)
        return false;
    auto fill = [&](std::string_view part, size_t at, size_t width) {
        for (size_t i = 0; i < part.size(); ++i) {
            auto c = static_cast<unsigned char>(part[i]);
            if (c == '*') {
                for (size_t k = i; k < width; ++k)
                    out[at + k] = '?';
                wild = true;
                return true; // DOS ignores what follows a '*' in its part
            }
            if (c == '?') {
                wild = true;
            } else if (c < 0x80 && !is_name_char(c)) {
                return false;
            }
            out[at + i] = upper(static_cast<char>(c));
        }
        return true;
    };
    return fill(name, 0, 8) && fill(ext, 8, 3);
}

Fcb fcb_of_name(std::string_view name) {
    Fcb n;
    n.fill(' ');
    size_t i = 0, k = 0;
    for (; i < name.size() && name[i] != '.' && k < 8; ++i, ++k)
        n[k] = name[i];
    if (i < name.size() && name[i] == '.') {
        ++i;
        for (k = 8; i < name.size() && k < 11; ++i, ++k)
            n[k] = name[i];
    }
    return n;
}

bool fcb_matches(const Fcb& pattern, const Fcb& name) {
    for (size_t j = 0; j < 11; ++j) {
        if (pattern[j] != '?' && pattern[j] != name[j])
            return false;
    }
    return true;
}

bool fcb_matches(const Fcb& pattern, const char* name) {
    return fcb_matches(pattern, fcb_of_name(name));
}

std::string_view fcb_to_name(const Fcb& fcb, char (&buf)[13]) {
    size_t n = 0;
    for (size_t i = 0; i < 8 && fcb[i] != ' '; ++i)
        buf[n++] = fcb[i];
    if (fcb[8] != ' ') {
        buf[n++] = '.';
        for (size_t i = 8; i < 11 && fcb[i] != ' '; ++i)
            buf[n++] = fcb[i];
    }
    buf[n] = '\0';
    return std::string_view(buf, n);
}

std::string fcb_to_name(const Fcb& fcb) {
    char buf[13];
    return std::string(fcb_to_name(fcb, buf));
}

bool is_valid_83(std::string_view host) {
    size_t dot = host.find('.');
    std::string_view name = host.substr(0, dot);
    if (name.empty() || name.size() > 8)
        return false;
    if (dot != std::string_view::npos) {
        std::string_view ext = host.substr(dot + 1);
        if (ext.empty() || ext.size() > 3 || ext.find('.') != std::string_view::npos)
            return false;
        for (char c : ext) {
            if (!is_name_char(static_cast<unsigned char>(c)))
                return false;
        }
    }
    for (char c : name) {
        if (!is_name_char(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

AliasStem alias_stem(std::string_view host) {
    const size_t last_dot = host.find_last_of('.');
    AliasStem s{alias_chars(host.substr(0, last_dot), 6), {}};
    if (last_dot != std::string_view::npos)
        s.ext = alias_chars(host.substr(last_dot + 1), 3);
    if (s.basis.empty())
        s.basis.push_back('_');
    return s;
}

bool numbered_alias(const AliasStem& stem, uint32_t n, Fcb& out) {
    if (n == 0 || n > kHighestAliasNumber)
        return false;
    char tail[9] = {'~'};
    const auto len = static_cast<size_t>(std::to_chars(tail + 1, tail + sizeof tail, n).ptr - tail);
    const size_t keep = std::min(stem.basis.size(), 8 - len);
    out.fill(' ');
    std::memcpy(out.data(), stem.basis.data(), keep);
    std::memcpy(out.data() + keep, tail, len);
    std::memcpy(out.data() + 8, stem.ext.data(), std::min<size_t>(stem.ext.size(), 3));
    return true;
}

std::string numbered_alias(const AliasStem& stem, uint32_t n) {
    Fcb fcb;
    return numbered_alias(stem, n, fcb) ? fcb_to_name(fcb) : std::string();
}

namespace {

// Names in directory form mapped to a number, open addressing over a table
// kept at most half full.
class FcbTable {
  public:
    explicit FcbTable(size_t expected) : slots_(capacity_for(expected)) {}

    // The number for the name, made `fresh` when the name is new (`added`).
    uint32_t& at(const Fcb& fcb, uint32_t fresh, bool& added) {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        const FcbWords want(fcb);
        Slot& s = slots_[probe(want)];
        added = s.key.name == 0;
        if (added) {
            s = {want, fresh};
            ++count_;
        }
        return s.value;
    }
    bool insert(const Fcb& fcb) {
        bool added = false;
        at(fcb, 0, added);
        return added;
    }
    bool contains(const Fcb& fcb) const {
        const FcbWords want(fcb);
        return slots_[probe(want)].key == want;
    }

  private:
    struct Slot {
        FcbWords key{Fcb{}}; // two zero words: free (a directory form is padded with blanks)
        uint32_t value = 0;
    };

    static size_t capacity_for(size_t count) {
        size_t n = 16;
        while (n < 2 * count)
            n *= 2;
        return n;
    }
    size_t probe(const FcbWords& want) const {
        const size_t mask = slots_.size() - 1;
        size_t i = want.hash() & mask;
        while (slots_[i].key.name != 0 && !(slots_[i].key == want))
            i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.key.name != 0)
                slots_[probe(s.key)] = s;
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

} // namespace

std::vector<std::string> assign_dos_names(const std::vector<std::string>& hosts, uint32_t highest) {
    highest = std::min(highest, kHighestAliasNumber);
    std::vector<std::string> dos(hosts.size());
    FcbTable claimed(0);
    // The real names that look like aliases: the only ones an alias can meet.
    FcbTable claimed_with_tilde(0);
    // The names' bytes lie wherever they were allocated: ask for them ahead.
    constexpr size_t kAhead = 8;
    auto prefetch = [&](size_t i) {
        if (i + kAhead < hosts.size())
            __builtin_prefetch(hosts[i + kAhead].data());
    };
    for (size_t i = 0; i < hosts.size(); ++i) {
        prefetch(i);
        if (is_valid_83(hosts[i])) {
            std::string up = upper_name(hosts[i]);
            const Fcb fcb = fcb_of_name(up);
            if (claimed.insert(fcb)) {
                if (up.find('~') != std::string::npos)
                    claimed_with_tilde.insert(fcb);
                dos[i] = std::move(up);
            }
        }
    }
    // An alias with a number of D digits is fixed by the first 7 - D characters
    // of the basis, D and the extension (the text before its last "~", the
    // digits and the extension tell them back), so aliases of different keys
    // never meet. Per key (written as the directory form of "PREFIX~D.EXT")
    // the lowest number not yet given or found claimed is kept: every number
    // below it is taken, so the first number from there whose alias is no real
    // name is the one a search from 1 would find.
    FcbTable next(64);
    for (size_t i = 0; i < hosts.size(); ++i) {
        prefetch(i);
        if (!dos[i].empty())
            continue;
        const AliasStem stem = alias_stem(hosts[i]);
        uint32_t first = 1;
        for (size_t digits = 1; digits <= 7 && first <= highest && dos[i].empty();
             ++digits, first *= 10) {
            Fcb key;
            key.fill(' ');
            const size_t keep = std::min(stem.basis.size(), 7 - digits);
            std::memcpy(key.data(), stem.basis.data(), keep);
            key[keep] = '~';
            key[keep + 1] = static_cast<char>('0' + digits);
            std::memcpy(key.data() + 8, stem.ext.data(), stem.ext.size());
            bool added = false;
            uint32_t& n = next.at(key, first, added);
            for (const uint32_t last = std::min(first * 10 - 1, highest); n <= last;) {
                Fcb candidate;
                numbered_alias(stem, n++, candidate);
                if (!claimed_with_tilde.contains(candidate)) {
                    dos[i] = fcb_to_name(candidate);
                    break;
                }
            }
        }
    }
    return dos;
}

} // namespace pc
