#pragma once
// What the DOS searches return, as the DOS file tests compare it.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/dosfiles.h"

namespace pc_test {

// Every DOS name find-first/find-next return for the search pattern, in their order.
inline std::vector<std::string> find_all(const std::string& spec) {
    std::vector<std::string> names;
    pc::FindData fd;
    for (int rc = pc::find_first(spec.c_str(), 0, &fd); rc == 0; rc = pc::find_next(&fd))
        names.emplace_back(fd.name);
    return names;
}

// The size an exact find reports for the pattern, or -1 when it finds nothing.
inline int64_t found_size(const std::string& spec) {
    pc::FindData fd;
    return pc::find_first(spec.c_str(), 0, &fd) == 0 ? static_cast<int64_t>(fd.size) : -1;
}

} // namespace pc_test
