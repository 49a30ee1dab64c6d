#include "pc/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "fake_link.h"
#include "support/tone_log.h"

namespace {

// Ticks at 1193182 / 65536 Hz for a time of day in milliseconds.
uint32_t ticks_for(uint64_t ms_of_day) {
    return static_cast<uint32_t>(ms_of_day * 1193182 / 65536000);
}

// Seconds since 1970 of today's local time h:m:s.
int64_t local_time_of_day(int h, int m, int s) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

TEST(TickCounter, CountsSinceLocalMidnightOnTheHostClock) {
    pc_test::FakeLink link;
    link.ms = 5000; // the host clock need not start at 0
    link.calendar = local_time_of_day(13, 20, 10) - 5;
    EXPECT_EQ(pc::bios_ticks(), ticks_for((13 * 3600 + 20 * 60 + 10) * 1000ull));
    link.ms += 1000;
    EXPECT_EQ(pc::bios_ticks(), ticks_for((13 * 3600 + 20 * 60 + 11) * 1000ull));
    link.ms += 250;
    EXPECT_EQ(pc::bios_ticks(), ticks_for((13 * 3600 + 20 * 60 + 11) * 1000ull + 250));
    EXPECT_EQ(pc::clock_ms(), 6250u);
}

TEST(TickCounter, WrapsAtMidnight) {
    pc_test::FakeLink link;
    link.calendar = local_time_of_day(23, 59, 59);
    EXPECT_EQ(pc::bios_ticks(), ticks_for(86399000ull));
    link.ms = 1500;
    EXPECT_EQ(pc::bios_ticks(), ticks_for(500));
}

TEST(Speaker, TonesGoToTheHostAndTheLog) {
    zk::test::ToneLog tones;
    {
        pc_test::FakeLink link;
        pc::sound(440);
        pc::delay_ms(250);
        pc::nosound();
        pc::sound(1000);
        link.ms += 30;
        pc::sound(2000); // a new tone ends the one before
        link.ms += 5;
        pc::nosound();
        pc::nosound(); // nothing sounding: nothing logged
        EXPECT_EQ(link.tones, (std::vector<uint32_t>{440, 0, 1000, 2000, 0, 0}));
        EXPECT_EQ(link.delays, std::vector<uint32_t>{250});
    }
    tones.stop();
    EXPECT_EQ(tones.text(), "440 250\n1000 30\n2000 5\n");
}

TEST(Calendar, ComesFromTheHost) {
    pc_test::FakeLink link;
    link.calendar = 1'700'000'000;
    EXPECT_EQ(pc::calendar_time(), 1'700'000'000);
}

} // namespace

// The host millisecond at which the tick asked for is reached, on an injected
// clock: the system time set back or forward meanwhile moves nothing, since
// the counter runs on the host's monotonic clock from its base on.
TEST(WakeDeadline, IsWhenTheCounterReachesTheTickAskedFor) {
    pc_test::FakeLink link;
    link.ms = 7000;
    link.calendar = local_time_of_day(13, 20, 10) - 7;
    const uint32_t now = pc::bios_ticks();
    EXPECT_FALSE(pc::take_wake_deadline()) << "nothing asked";

    pc::wake_at_tick(now + 6);
    pc::wake_at_tick(now + 9); // the earliest asked counts
    link.calendar -= 3600;     // the system time set back an hour
    const auto due = pc::take_wake_deadline();
    ASSERT_TRUE(due);
    EXPECT_FALSE(pc::take_wake_deadline()) << "taken once";
    EXPECT_GT(*due, 7000u + 5 * 54);
    EXPECT_LT(*due, 7000u + 6 * 55 + 1);
    link.ms = *due - 1;
    EXPECT_EQ(pc::bios_ticks(), now + 5);
    link.ms = *due;
    EXPECT_EQ(pc::bios_ticks(), now + 6);

    link.calendar += 7200; // and forward
    pc::wake_at_tick(now + 6);
    EXPECT_EQ(pc::take_wake_deadline(), *due) << "reached: now";
    pc::wake_at_tick(now + 2);
    EXPECT_EQ(pc::take_wake_deadline(), *due) << "behind the counter: now";
}

TEST(WakeDeadline, ATickPastMidnightIsDueAfterIt) {
    pc_test::FakeLink link;
    link.calendar = local_time_of_day(23, 59, 59);
    pc::wake_at_tick(pc::bios_ticks() + 30); // 1.6 s on, in the next day
    const auto due = pc::take_wake_deadline();
    ASSERT_TRUE(due);
    EXPECT_GT(*due, 1000u);
    EXPECT_LT(*due, 1700u);
}
