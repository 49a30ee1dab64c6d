#include "pc/dosnames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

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

// Latin letters that have a code page 437 form, as an upper-case alias
// character: the 437 capital where the code page has one, else the plain
// capital letter (as DOS upper-cases them).
struct Cp437Letter {
    char32_t cp;
    unsigned char alias;
};
constexpr Cp437Letter kLetters[] = {
    {U'Ç', 0x80}, {U'ü', 0x9A}, {U'é', 0x90}, {U'â', 'A'},  {U'ä', 0x8E}, {U'à', 'A'},
    {U'å', 0x8F}, {U'ç', 0x80}, {U'ê', 'E'},  {U'ë', 'E'},  {U'è', 'E'},  {U'ï', 'I'},
    {U'î', 'I'},  {U'ì', 'I'},  {U'Ä', 0x8E}, {U'Å', 0x8F}, {U'É', 0x90}, {U'æ', 0x92},
    {U'Æ', 0x92}, {U'ô', 'O'},  {U'ö', 0x99}, {U'ò', 'O'},  {U'û', 'U'},  {U'ù', 'U'},
    {U'ÿ', 'Y'},  {U'Ö', 0x99}, {U'Ü', 0x9A}, {U'á', 'A'},  {U'í', 'I'},  {U'ó', 'O'},
    {U'ú', 'U'},  {U'ñ', 0xA5}, {U'Ñ', 0xA5}, {U'ß', 0xE1},
};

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

// The alias characters for part of a host name: spaces and dots dropped,
// letters upper-cased, anything DOS does not allow as "_".
std::string alias_chars(std::string_view part) {
    std::string out;
    for (size_t i = 0; i < part.size();) {
        char32_t cp = next_code_point(part, i);
        if (cp == U' ' || cp == U'.')
            continue;
        if (cp < 0x80) {
            auto c = static_cast<unsigned char>(cp);
            out += is_name_char(c) ? upper(static_cast<char>(c)) : '_';
            continue;
        }
        char mapped = '_';
        for (const Cp437Letter& l : kLetters) {
            if (l.cp == cp)
                mapped = static_cast<char>(l.alias);
        }
        out += mapped;
    }
    return out;
}

std::string upper_name(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = upper(c);
    return out;
}

} // namespace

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
    AliasStem s{alias_chars(host.substr(0, last_dot)), {}};
    if (last_dot != std::string_view::npos)
        s.ext = alias_chars(host.substr(last_dot + 1)).substr(0, 3);
    if (s.basis.empty())
        s.basis.push_back('_');
    return s;
}

std::string numbered_alias(const AliasStem& stem, uint32_t n) {
    if (n == 0 || n > kHighestAliasNumber)
        return {};
    char tail[9];
    const int len = std::snprintf(tail, sizeof tail, "~%u", n);
    std::string alias = stem.basis.substr(0, 8 - static_cast<size_t>(len));
    alias.append(tail, static_cast<size_t>(len));
    if (!stem.ext.empty()) {
        alias.push_back('.');
        alias.append(stem.ext);
    }
    return alias;
}

std::vector<std::string> assign_dos_names(const std::vector<std::string>& hosts, uint32_t highest) {
    highest = std::min(highest, kHighestAliasNumber);
    std::vector<std::string> dos(hosts.size());
    std::unordered_set<std::string> taken;
    taken.reserve(hosts.size() * 2);
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (is_valid_83(hosts[i])) {
            std::string up = upper_name(hosts[i]);
            if (taken.insert(up).second)
                dos[i] = std::move(up);
        }
    }
    // An alias with a number of D digits is fixed by the first 7 - D characters
    // of the basis, D and the extension: per such key, the lowest number not
    // yet found taken. Names are only ever added to `taken`, so the numbers
    // below it stay taken and every alias comes out as a search from 1 would
    // find it, while each taken name is tried at most once.
    std::unordered_map<std::string, uint32_t> next;
    next.reserve(hosts.size());
    std::string key;
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (!dos[i].empty())
            continue;
        const AliasStem stem = alias_stem(hosts[i]);
        uint32_t first = 1;
        for (size_t digits = 1; digits <= 7 && first <= highest && dos[i].empty();
             ++digits, first *= 10) {
            key.assign(stem.basis, 0, 7 - digits);
            key.push_back('~');
            key.push_back(static_cast<char>('0' + digits));
            key.push_back('.');
            key.append(stem.ext);
            uint32_t& n = next.try_emplace(key, first).first->second;
            for (const uint32_t last = std::min(first * 10 - 1, highest); n <= last;) {
                std::string candidate = numbered_alias(stem, n++);
                if (taken.insert(candidate).second) {
                    dos[i] = std::move(candidate);
                    break;
                }
            }
        }
    }
    return dos;
}

} // namespace pc
