// ZONKLE_TIME from any bytes: a number comes only from a whole decimal text,
// and it prints back as that text without its leading zeros.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "check.h"
#include "host/calendar_start.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const char> text(reinterpret_cast<const char*>(data), size);
    const auto t = host::parse_calendar_start(text);
    if (!t)
        return 0;
    std::string digits(text.begin(), text.end());
    const bool negative = digits.starts_with('-');
    if (negative)
        digits.erase(0, 1);
    ZK_CHECK(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    ZK_CHECK(std::to_string(*t) == (negative && digits != "0" ? "-" : "") + digits);
    return 0;
}
