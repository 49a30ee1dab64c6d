/*
 * Reads a run's starting calendar time from the environment, treating an unset variable and
 * malformed text alike as none.
 */
#include "host/calendar_start.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace host {

std::optional<int64_t> parse_calendar_start(std::span<const char> text) {
    if (text.empty())
        return std::nullopt;
    int64_t t = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, t);
    // from_chars stops at the first unusable character, so 12x leaves p before end; overflow sets
    // ec.
    if (ec != std::errc() || p != end)
        return std::nullopt;
    return t;
}

std::optional<int64_t> calendar_start_setting() {
    const char* v = std::getenv("ZONKLE_TIME");
    if (v == nullptr)
        return std::nullopt;
    return parse_calendar_start(std::string_view(v));
}

} // namespace host
