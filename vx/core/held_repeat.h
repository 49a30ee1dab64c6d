#pragma once
// The timing of a step that repeats while a button is held on it (a scroll
// arrow, the trough beside a thumb): one step at the press, one 400 ms after
// it and one every 60 ms after that, by the program's clock. The loop that
// asks may run at any speed: each question answers every step that fell due
// since the last one.
#include <cstdint>

namespace vx_core {

inline constexpr uint64_t kRepeatDelayMs = 400;
inline constexpr uint64_t kRepeatEveryMs = 60;

// The steps a hold of heldMs has earned, the press's own included: 1 up to
// 399 ms, 2 at 400 ms, then one more every 60 ms (12 at 1000 ms).
constexpr int64_t held_steps(uint64_t heldMs) {
    return heldMs < kRepeatDelayMs
               ? 1
               : 2 + static_cast<int64_t>((heldMs - kRepeatDelayMs) / kRepeatEveryMs);
}

class HeldRepeat {
  public:
    // A press at pressMs whose first step has been taken.
    explicit HeldRepeat(uint64_t pressMs) : press_(pressMs) {}
    // The steps due by nowMs that were not taken yet, taking them.
    int take(uint64_t nowMs);
    // The pointer is off the part it pressed at nowMs: the steps that fall
    // due while it is away are dropped, not made up when it comes back.
    void skip(uint64_t nowMs);
    // The clock time at which the next step falls due.
    uint64_t next_due() const;

  private:
    uint64_t press_;
    int64_t taken_ = 1;
};

} // namespace vx_core
