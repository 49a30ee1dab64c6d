/*
 * Remembers for each variable where its value came from, in one table shared by the whole process;
 * setting a variable again replaces its origin.
 */
#include "pc/value_origin.h"

#include <map>

namespace pc {
namespace {

// The table is built on first use, so callers need no set-up; std::less<> lets find take a
// string_view without building a string.
std::map<std::string, std::string, std::less<>>& origins() {
    static std::map<std::string, std::string, std::less<>> table;
    return table;
}

} // namespace

void set_value_origin(std::string_view variable, std::string origin) {
    origins()[std::string(variable)] = std::move(origin);
}

std::string value_origin(std::string_view variable) {
    const auto& table = origins();
    const auto at = table.find(variable);
    return at != table.end() ? at->second : std::string(variable);
}

} // namespace pc
