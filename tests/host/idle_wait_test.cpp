// Where a backend idles, by the order of the kit's mouse readings and key
// tests, and how long it waits.
#include <gtest/gtest.h>

#include <vector>

#include "host/idle_wait.h"

namespace {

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
        for (const Step& s : c.steps)
            EXPECT_EQ(s.mouse ? w.idle_at_mouse_read(s.active, s.pointerWaiting)
                              : w.idle_at_key_test(s.active, s.pointerWaiting, s.keyWaiting),
                      s.idles);
    }
}

TEST(IdleWait, GrowsFromOneMsToThirtyAndStartsAgainWhenWoken) {
    host::IdleWait w;
    std::vector<uint32_t> seen;
    for (int i = 0; i < 7; ++i) {
        seen.push_back(w.ms());
        w.slept();
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 4, 8, 16, 30, 30}));
    w.woken();
    EXPECT_EQ(w.ms(), 1u);
}

} // namespace
