// The random template pick's generator and its seeding.
#include <gtest/gtest.h>

#include "app/random_pick.h"

namespace {

TEST(RandomPick, ClassicGeneratorFirstDraw) {
    // The first draw of the well-known C library example generator.
    EXPECT_EQ(RandomDraw(1), 16838);
    EXPECT_EQ(RandomDraw(0), 0);
    for (uint32_t seed = 0; seed <= 0xFFFF; seed += 97) {
        const int16_t r = RandomDraw(static_cast<uint16_t>(seed));
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST(RandomPick, SeedsFromTheLowSixteenBitsOfTheTime) {
    EXPECT_EQ(RandomTemplateIndex(1, 7), 16838 % 7);
    EXPECT_EQ(RandomTemplateIndex(65536 + 1, 7), 16838 % 7);
    EXPECT_EQ(RandomTemplateIndex(1'700'000'000, 1), 0);
    EXPECT_EQ(RandomTemplateIndex(-1, 5), RandomDraw(0xFFFF) % 5);
}

} // namespace
