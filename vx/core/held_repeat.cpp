/*
 * Counts the steps a hold still owes as the total earned so far less taken_, which never falls.
 */
#include "vx/core/held_repeat.h"

#include <algorithm>

namespace vx_core {

namespace {
uint64_t held_for(uint64_t pressMs, uint64_t nowMs) {
    return nowMs > pressMs ? nowMs - pressMs : 0;
}
} // namespace

int HeldRepeat::take(uint64_t nowMs) {
    const int64_t due = held_steps(held_for(press_, nowMs));
    const int64_t steps = std::max<int64_t>(due - taken_, 0);
    taken_ = std::max(taken_, due);
    return static_cast<int>(steps);
}

void HeldRepeat::skip(uint64_t nowMs) {
    taken_ = std::max(taken_, held_steps(held_for(press_, nowMs)));
}

uint64_t HeldRepeat::next_due() const {
    // With taken_ at 1 this is press_ + 400; with taken_ at 2 it is press_ + 460.
    return press_ + kRepeatDelayMs + static_cast<uint64_t>(taken_ - 1) * kRepeatEveryMs;
}

} // namespace vx_core
