/*
 * Resolves the name in a page link against a listing the caller supplies. The value is first
 * screened as a plain name; then the listing gets DOS names, the entries matching *.ZK are kept by
 * index, and the value is compared with those alone. hosts and dos run in parallel, so one index
 * serves both.
 */
#include "host/template_link.h"

#include <algorithm>
#include <cstddef>

#include "pc/dosnames.h"

namespace host {
namespace {

constexpr std::size_t kLongestName = 255;

// A name a DOS file could stand for: no folder separators, no drive colon, no
// wildcards or redirections, no control characters, no "." or ".." anywhere
// a folder could be named by it.
bool is_plain_name(std::string_view v) {
    // Emptiness is tested first because front() on an empty view is undefined.
    if (v.empty() || v.size() > kLongestName || v.front() == '.' ||
        v.find("..") != std::string_view::npos)
        return false;
    return std::none_of(v.begin(), v.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F ||
               std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    });
}

// Folds ASCII letters only; other bytes must be equal.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool has_extension(std::string_view v) {
    const std::size_t dot = v.rfind('.');
    return dot != std::string_view::npos && dot > 0;
}

} // namespace

LinkedTemplate find_linked_template(std::string_view value, const std::vector<std::string>& hosts) {
    if (!is_plain_name(value))
        return {LinkedTemplate::Kind::NotName, {}};
    const std::vector<std::string> dos = pc::assign_dos_names(hosts);
    pc::Fcb pattern{};
    bool wild = false;
    pc::parse_pattern("*.ZK", pattern, wild);
    std::vector<std::size_t> templates;
    for (std::size_t i = 0; i < hosts.size() && i < dos.size(); ++i)
        if (!dos[i].empty() && pc::fcb_matches(pattern, dos[i].c_str()))
            templates.push_back(i);

    std::vector<std::string> tries{std::string(value)};
    if (!has_extension(value))
        tries.push_back(std::string(value) + ".zk");
    // "memo" is tried as "memo", then "memo.zk"; "memo.txt" only as itself. The exact pass runs
    // first, so with both "a.zk" and "A.zk" present, "A.zk" finds its own file.
    for (const std::string& t : tries) {
        for (std::size_t i : templates)
            if (hosts[i] == t)
                return {LinkedTemplate::Kind::Found, hosts[i]};
        for (std::size_t i : templates)
            if (same_ignoring_case(hosts[i], t) || same_ignoring_case(dos[i], t))
                return {LinkedTemplate::Kind::Found, hosts[i]};
    }
    return {LinkedTemplate::Kind::Unknown, {}};
}

} // namespace host
