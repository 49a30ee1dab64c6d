// Where a backend idles, by the order of the kit's mouse readings and key
// tests, and how long it waits.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/idle_wait.h"

namespace {

// Drives host::IdleWait through tables of steps and compares each answer with the one written
// beside it. One half asks whether a mouse reading or key test is the place to idle; the other
// asks how many milliseconds to sleep there. The object remembers earlier calls, so the order of
// steps within a case is part of the case, and a fresh object per case keeps them apart.
TEST(IdleWait, IdlesWhereTheWaitingLoopLooks) {
    struct Step {
        bool mouse; // a mouse reading, else a key test
        bool active, pointerWaiting, keyWaiting;
        bool idles;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // A mouse reading idles only when the reading before it was also a mouse reading; a key test
    // in between takes over the idling. A waiting pointer change stops a key test only if a mouse
    // reading came before it, since a loop that never reads the mouse would never take the change.
    const Case cases[] = {
        {"a loop of key tests idles at each",
         {{false, false, false, false, true}, {false, false, false, false, true}}},
        {"a loop of mouse readings idles from the second",
         {{true, false, false, false, false}, {true, false, false, false, true}}},
        {"a loop reading both idles at the key test",
         {{true, false, false, false, false},
          {false, false, false, false, true},
          {true, false, false, false, false}}},
        {"input just delivered never idles",
         {{false, true, false, false, false},
          {true, false, false, false, false},
          {true, true, false, false, false}}},
        {"a waiting key never idles", {{false, false, false, true, false}}},
        {"a pointer change waiting holds off a loop reading both",
         {{true, false, true, false, false}, {false, false, true, false, false}}},
        {"a loop of key tests alone is not held off by the pointer",
         {{false, false, true, false, true}}},
        {"a loop of mouse readings waits for the change to be fed",
         {{true, false, true, false, false}, {true, false, true, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::IdleWait w;
        // A mouse step drops keyWaiting, which idle_at_mouse_read does not take.
        for (const Step& s : c.steps)
            EXPECT_EQ(s.mouse ? w.idle_at_mouse_read(s.active, s.pointerWaiting)
                              : w.idle_at_key_test(s.active, s.pointerWaiting, s.keyWaiting),
                      s.idles);
    }
}

TEST(IdleWait, GrowsFromOneMsToNoEndAndStartsAgainWhenWoken) {
    host::IdleWait w;
    std::vector<uint32_t> seen;
    for (int i = 0; i < 11; ++i) {
        seen.push_back(w.sleep_ms(1000, std::nullopt));
        w.slept();
    }
    constexpr uint32_t kForever = host::IdleWait::kForever;
    // Doubling stops at 250 where 256 would come next; after those nine finite waits the tenth has
    // no end.
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 4, 8, 16, 32, 64, 128, 250, kForever, kForever}));
    w.woken();
    EXPECT_EQ(w.sleep_ms(1000, std::nullopt), 1u);
}

// How long a wait sleeps by the deadline of the program's next timed work,
// on a clock the test sets: a step after a run of empty waits (grown to the
// longest), or right after an event.
TEST(IdleWait, SleepsUntilTheNextDeadlineAndNeverSpinsOnOne) {
    struct Step {
        uint64_t now;
        std::optional<uint64_t> due;
        uint32_t sleeps;
    };
    struct Case {
        const char* what;
        bool grown;
        std::vector<Step> steps;
    };
    // A deadline ahead gives due minus now, 1330 - 1000 = 330, whether or not the wait has grown.
    // A passed one gives 0 once; the same value again gives the plain wait, capped at kLongestMs
    // even when grown to kForever. A different deadline in between makes the old one count anew.
    const Case cases[] = {
        {"the caret's next blink, in 330 ms: one sleep to it", true, {{1000, 1330, 330}}},
        {"right after a key the wait still runs to the blink", false, {{1000, 1330, 330}}},
        {"a deadline 1 ms away", true, {{1000, 1001, 1}}},
        {"a deadline reached: no sleep", true, {{1000, 1000, 0}}},
        {"a deadline far ahead (the clock jumped back): no longer than the longest",
         true,
         {{1000, 3'601'000, host::IdleWait::kLongestToDeadlineMs}}},
        {"a deadline behind (the clock jumped on): at once, then the plain wait",
         true,
         {{5000, 1330, 0}, {5000, 1330, host::IdleWait::kLongestMs}, {5200, 1330, 250}}},
        {"a passed deadline given again still wakes to look again",
         true,
         {{5000, 5000, 0}, {5000, 5000, host::IdleWait::kLongestMs}}},
        {"a passed deadline given again after a new one counts again",
         true,
         {{1000, 900, 0}, {1000, 1200, 200}, {1300, 900, 0}}},
        {"no deadline: no end", true, {{1000, std::nullopt, host::IdleWait::kForever}}},
        {"no deadline right after an event: short", false, {{1000, std::nullopt, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::IdleWait w;
        // Ten empty waits use up the nine finite lengths, so a grown case starts at kForever.
        for (int i = 0; c.grown && i < 10; ++i)
            w.slept();
        for (const Step& s : c.steps)
            EXPECT_EQ(w.sleep_ms(s.now, s.due), s.sleeps) << "at " << s.now;
    }
}

} // namespace
