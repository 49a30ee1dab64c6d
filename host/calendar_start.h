#pragma once
// ZONKLE_TIME: the calendar time a run's clock starts from, so that a run
// played again picks the same random template. The calendar reads it when
// the run starts and moves on only with the run's own virtual clock: by the
// headless backend's, the page's calendar (its clock is the browser's) stays.
#include <cstdint>
#include <optional>
#include <span>

namespace host {

// The whole text as a decimal number of seconds since 1970 (a minus sign
// allowed); none for anything else, an empty text and an overflow included.
std::optional<int64_t> parse_calendar_start(std::span<const char> text);

// ZONKLE_TIME from the environment, parsed; none when unset or not a number.
std::optional<int64_t> calendar_start_setting();

} // namespace host
