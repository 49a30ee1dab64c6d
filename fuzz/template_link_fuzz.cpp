// Template links: the value (the first line of the input) looked up among
// host names (the other lines). A file found is one of those given and a
// template; a value holding a folder separator or ".." is never looked up.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "host/template_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = in.find('\n');
    const std::string_view value = in.substr(0, nl);
    std::vector<std::string> hosts;
    for (std::string_view rest = nl == std::string_view::npos ? "" : in.substr(nl + 1);
         !rest.empty();) {
        const std::size_t end = rest.find('\n');
        if (!rest.substr(0, end).empty())
            hosts.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
    }
    std::sort(hosts.begin(), hosts.end());
    const host::LinkedTemplate t = host::find_linked_template(value, hosts);
    using K = host::LinkedTemplate::Kind;
    const bool path = value.find_first_of("/\\") != std::string_view::npos ||
                      value.find("..") != std::string_view::npos;
    if (path)
        ZK_CHECK(t.kind == K::NotName);
    if (t.kind == K::Found) {
        ZK_CHECK(std::find(hosts.begin(), hosts.end(), t.host) != hosts.end());
        ZK_CHECK(t.host.size() >= 3);
    } else {
        ZK_CHECK(t.host.empty());
    }
    return 0;
}
