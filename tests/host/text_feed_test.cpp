// Text without key presses typed at the pace the program takes keys.
#include "host/text_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keyboard.h"

namespace {

struct Fed {
    std::string typed;           // the characters the program read, in order
    std::vector<uint64_t> beeps; // when each missing-character tone sounded
};

// Feeds until the feed is empty, the program reading `reads` keys between
// feeds, the clock moving 10 ms a round.
Fed FeedAll(host::TextFeed& feed, int reads, int room = 14) {
    Fed out;
    uint64_t now = 0;
    for (int round = 0; round < 10000 && !feed.empty(); ++round, now += 10) {
        feed.feed(now, room, [&](uint32_t hz, uint32_t ms) {
            EXPECT_EQ(hz, host::kMissingCharacterToneHz);
            EXPECT_EQ(ms, host::kMissingCharacterToneMs);
            out.beeps.push_back(now);
        });
        EXPECT_LE(pc::kbd_count(), room);
        for (int i = 0; i < reads && pc::kbd_hit(); ++i)
            out.typed += static_cast<char>(pc::kbd_read());
    }
    while (pc::kbd_hit())
        out.typed += static_cast<char>(pc::kbd_read());
    return out;
}

class TextFeedTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::kbd_clear(); }
    void TearDown() override { pc::kbd_clear(); }
};

TEST_F(TextFeedTest, ManyCharactersAreTypedInOrderWithNoneLost) {
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    for (int reads : {1, 3, 16}) {
        host::TextFeed feed;
        feed.add(forty);
        const Fed fed = FeedAll(feed, reads);
        EXPECT_EQ(fed.typed, forty) << reads;
        EXPECT_TRUE(fed.beeps.empty());
    }
}

TEST_F(TextFeedTest, MissingCharactersEachSoundOneToneInTheirPlace) {
    host::TextFeed feed;
    // é is typed; the two kanji and the emoji (one character outside the
    // basic plane) have no code page byte.
    feed.add("\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC"
             "a\xF0\x9F\x98\x80"
             "b");
    const Fed fed = FeedAll(feed, 16);
    EXPECT_EQ(fed.typed, "\x82"
                         "ab");
    ASSERT_EQ(fed.beeps.size(), 3u);
    for (std::size_t i = 1; i < fed.beeps.size(); ++i)
        EXPECT_GE(fed.beeps[i] - fed.beeps[i - 1],
                  host::kMissingCharacterToneMs + host::TextFeed::kToneGapMs);
}

TEST_F(TextFeedTest, TextPastWhatAnyFieldTakesIsDropped) {
    host::TextFeed feed;
    feed.add(std::string(100 * 1024, 'z'));
    feed.add("more");
    const Fed fed = FeedAll(feed, 16);
    EXPECT_EQ(fed.typed, std::string(host::TextFeed::kMaxPending, 'z'));
}

} // namespace
