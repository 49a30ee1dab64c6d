// Every pointer change the host sees must reach the kit for two mouse
// readings, in order, however quickly the changes came.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/pointer_queue.h"

namespace {

using host::PointerState;

// Push is the host reporting a state, Read the kit asking for the mouse, and Warp the kit moving
// the pointer itself.
enum class Op { Push, Read, Warp };

struct Step {
    Op op;
    PointerState state;                // pushed, or the place warped to
    // Empty means the kit must be given nothing new at this step; for a Warp it has to be empty,
    // as the test takes no state from warped().
    std::optional<PointerState> given; // what the kit is given at this step
};

constexpr PointerState kStart{10, 10, 0};

Step push(PointerState s, std::optional<PointerState> given = std::nullopt) {
    return {Op::Push, s, given};
}
Step read(std::optional<PointerState> given = std::nullopt) {
    return {Op::Read, {}, given};
}

TEST(PointerQueue, EachChangeIsSeenByTwoReadings) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A button change waits for a reading and then stays for two: press and release pushed
    // together give the press at the first reading, nothing at the second and the release at the
    // third. The click at (50, 60) is split because both place and button differ from (10, 10, 0),
    // so the move comes first with buttons 0. A move with nothing waiting is returned by push at
    // once, and needs no second reading before the next one.
    const Case cases[] = {
        {"a press and release together at the pointer",
         {push({10, 10, 1}), push({10, 10, 0}), read(PointerState{10, 10, 1}), read(),
          read(PointerState{10, 10, 0}), read(), read()}},
        {"a click away from the pointer is a move there first",
         {push({50, 60, 1}), push({50, 60, 0}), read(PointerState{50, 60, 0}), read(),
          read(PointerState{50, 60, 1}), read(), read(PointerState{50, 60, 0})}},
        {"a move with nothing waiting is given at once",
         {push({20, 30, 0}, PointerState{20, 30, 0}), read(),
          push({21, 30, 0}, PointerState{21, 30, 0}), push({21, 30, 0}), read()}},
        {"moves while a press is held become one, given after it",
         {push({10, 10, 1}), read(PointerState{10, 10, 1}), push({11, 11, 1}), push({12, 13, 1}),
          read(), read(PointerState{12, 13, 1}), read(), read()}},
        {"a move waits behind a release that is not yet read twice",
         {push({10, 10, 1}), push({10, 10, 0}), push({40, 40, 0}), read(PointerState{10, 10, 1}),
          read(), read(PointerState{10, 10, 0}), read(), read(PointerState{40, 40, 0})}},
        {"a change after many idle readings is given at the next one",
         {read(), read(), read(), push({10, 10, 2}), read(PointerState{10, 10, 2})}},
        {"the kit's own move is where the next change is judged from",
         {{Op::Warp, {100, 90, 0}, std::nullopt},
          push({100, 90, 1}),
          read(PointerState{100, 90, 1}),
          read(),
          push({100, 90, 0}),
          read(PointerState{100, 90, 0})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::PointerQueue q;
        q.reset(kStart);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& s = c.steps[i];
            std::optional<PointerState> given;
            if (s.op == Op::Push)
                given = q.push(s.state);
            else if (s.op == Op::Read)
                given = q.reading();
            else
                q.warped(s.state.x, s.state.y);
            // Ends the whole test on a mismatch, since the lines below read through s.given.
            ASSERT_EQ(given.has_value(), s.given.has_value());
            if (given) {
                EXPECT_EQ(given->x, s.given->x);
                EXPECT_EQ(given->y, s.given->y);
                EXPECT_EQ(given->buttons, s.given->buttons);
                EXPECT_EQ(q.fed(), *given);
            }
        }
        EXPECT_TRUE(q.empty());
    }
}

TEST(PointerQueue, ResetForgetsWhatWaits) {
    host::PointerQueue q;
    q.reset(kStart);
    q.push({10, 10, 1});
    q.reading();
    q.push({10, 10, 0});
    q.reset({5, 5, 0});
    EXPECT_TRUE(q.empty());
    EXPECT_FALSE(q.reading());
    // The press had been read only once, so without the reset this move would have waited. That it
    // comes back at once shows the second reading still owed was forgotten along with the release.
    EXPECT_EQ(q.push({6, 5, 0}), (PointerState{6, 5, 0}));
}

} // namespace
