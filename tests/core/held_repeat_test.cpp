// The timing of a step repeated while a button is held: one at the press,
// one at 400 ms, then one every 60 ms, made up after a slow pass but not
// after the pointer was away.
#include "vx/core/held_repeat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vx_core::HeldRepeat;

TEST(HeldRepeat, StepsFollowTheClockWhateverTheQuestionsInBetween) {
    struct Ask {
        bool away; // the pointer is off the part it pressed
        uint64_t at;
        int steps;
    };
    struct Case {
        const char* what;
        std::vector<Ask> asks; // pressed at 1000
    };
    const Case cases[] = {
        {"a click", {{false, 1001, 0}, {false, 1399, 0}}},
        {"asked once at 1 s", {{false, 2000, 11}}},
        {"asked at 1.4 s and 2 s", {{false, 1400, 1}, {false, 2000, 10}}},
        // The steps due until 1.7 s are dropped; the next falls due at 1.76 s.
        {"away from 1.1 s to 1.7 s",
         {{false, 1100, 0},
          {true, 1700, 0},
          {false, 1710, 0},
          {false, 1720, 0},
          {false, 1760, 1},
          {false, 2000, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldRepeat repeat(1000);
        EXPECT_EQ(repeat.next_due(), 1400u);
        for (const Ask& a : c.asks) {
            if (a.away) {
                repeat.skip(a.at);
            } else {
                EXPECT_EQ(repeat.take(a.at), a.steps) << a.at;
            }
        }
    }
}

TEST(HeldRepeat, AHoldOfOneSecondMakesTwelveStepsAskedOftenOrSeldom) {
    for (const uint64_t every : {1u, 20u, 59u, 150u}) {
        HeldRepeat repeat(1000);
        int total = 1; // the press's own
        for (uint64_t t = 1000 + every; t < 2000; t += every)
            total += repeat.take(t);
        total += repeat.take(2000);
        EXPECT_EQ(total, 12) << every;
        EXPECT_EQ(repeat.next_due(), 2060u) << every;
    }
}

} // namespace
