// DOS names: a pattern (the first line of the input) parsed and matched
// against the names given to a folder of host names (the other lines); the
// aliases are the ones trying ~1, ~2, ... for every name in turn finds.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "pc/dosnames.h"

namespace {

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// Characters of a DOS name as the folder reports them: upper case, no
// blanks, dots or characters DOS forbids (code page bytes above 7Fh allowed).
bool IsDosChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
        return true;
    }
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

void CheckDosName(const std::string& name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = std::string_view(name).substr(0, dot);
    const std::string_view ext =
        dot == std::string::npos ? std::string_view{} : std::string_view(name).substr(dot + 1);
    ZK_CHECK(!base.empty() && base.size() <= 8);
    ZK_CHECK(dot == std::string::npos || (!ext.empty() && ext.size() <= 3));
    ZK_CHECK(std::all_of(base.begin(), base.end(), IsDosChar));
    ZK_CHECK(std::all_of(ext.begin(), ext.end(), IsDosChar));
    // The directory form and back give the same name.
    ZK_CHECK(pc::fcb_to_name(pc::fcb_of_name(name)) == name);
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return IsLower(c) ? static_cast<char>(c - 32) : c; });
    return s;
}

// The DOS names of a folder as the plain search finds them: the 8.3 names
// first, then for every other name the lowest free number up to `highest`.
std::vector<std::string> ByTrying(const std::vector<std::string>& hosts, uint32_t highest) {
    std::vector<std::string> dos(hosts.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        if (pc::is_valid_83(hosts[i]) && taken.insert(Upper(hosts[i])).second)
            dos[i] = Upper(hosts[i]);
    }
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        if (!dos[i].empty())
            continue;
        const pc::AliasStem stem = pc::alias_stem(hosts[i]);
        for (uint32_t n = 1; n <= highest; ++n) {
            std::string alias = pc::numbered_alias(stem, n);
            if (taken.insert(alias).second) {
                dos[i] = alias;
                break;
            }
        }
    }
    return dos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = all.find('\n');
    const std::string_view pattern = all.substr(0, nl);

    pc::Fcb fcb;
    bool wild = false;
    const bool ok = pc::parse_pattern(pattern, fcb, wild);
    if (ok) {
        ZK_CHECK(std::none_of(fcb.begin(), fcb.end(), IsLower));
        ZK_CHECK(wild == (std::find(fcb.begin(), fcb.end(), '?') != fcb.end()));
        if (!wild) {
            char buf[13];
            const std::string_view name = pc::fcb_to_name(fcb, buf);
            ZK_CHECK(name.size() <= 12 && buf[name.size()] == '\0');
            pc::Fcb again;
            bool wildAgain = true;
            ZK_CHECK(pc::parse_pattern(name, again, wildAgain) && !wildAgain && again == fcb);
        }
    }

    // A folder lists each host name once, in sorted order.
    std::set<std::string> folder;
    std::string_view rest = nl == std::string_view::npos ? std::string_view{} : all.substr(nl + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        folder.emplace(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    const std::vector<std::string> hosts(folder.begin(), folder.end());
    const std::vector<std::string> dos = pc::assign_dos_names(hosts);
    ZK_CHECK(dos.size() == hosts.size());
    ZK_CHECK(dos == ByTrying(hosts, pc::kHighestAliasNumber));
    // With few numbers to give, some names are left out ("").
    const auto highest = static_cast<uint32_t>(1 + size % 12);
    ZK_CHECK(pc::assign_dos_names(hosts, highest) == ByTrying(hosts, highest));
    std::set<std::string> seen;
    for (std::size_t i = 0; i < dos.size(); ++i) {
        CheckDosName(dos[i]);
        ZK_CHECK(seen.insert(dos[i]).second);
        if (pc::is_valid_83(hosts[i]) && dos[i].find('~') == std::string::npos) {
            ZK_CHECK(dos[i] == Upper(hosts[i]));
        }
        if (ok) {
            ZK_CHECK(pc::fcb_matches(fcb, dos[i].c_str()) ==
                     pc::fcb_matches(fcb, pc::fcb_of_name(dos[i])));
        }
    }
    return 0;
}
