// Keystrokes and missing-character tones on their way into the keyboard
// buffer: all of them, in order, at the pace the program takes keys, each
// tone in its turn and apart from the one before.
#include "host/key_feed.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/keyboard.h"

namespace {

constexpr uint64_t kTonePeriod = host::kMissingCharacterToneMs + host::KeyFeed::kToneGapMs;

struct Fed {
    std::string heard;           // the characters the program read, '!' a tone
    std::vector<uint64_t> tones; // when each tone sounded
    int fullest = 0;             // the most keys the buffer held
};

// Feeds until nothing is left, the clock moving 10 ms a round and the
// program reading `reads` keys a round from round `firstRead` on.
Fed FeedAll(host::KeyFeed& feed, int room, int reads, int firstRead) {
    Fed out;
    uint64_t now = 0;
    auto beep = [&](uint32_t hz, uint32_t ms) {
        EXPECT_EQ(hz, host::kMissingCharacterToneHz);
        EXPECT_EQ(ms, host::kMissingCharacterToneMs);
        out.heard += '!';
        out.tones.push_back(now);
    };
    for (int round = 0; round < 100000 && (!feed.empty() || pc::kbd_count() > 0);
         ++round, now += 10) {
        feed.feed(now, room, beep);
        out.fullest = std::max(out.fullest, pc::kbd_count());
        for (int i = 0; round >= firstRead && i < reads && pc::kbd_count() > 0; ++i)
            out.heard += static_cast<char>(pc::kbd_read_key().ch);
    }
    return out;
}

pc::Keystroke Key(char c) {
    return {static_cast<uint8_t>(c), 0};
}

using Turn = host::KeyFeed::ToneTurn;
constexpr Turn kWindow = Turn::AfterKeysRead;
constexpr Turn kPage = Turn::AfterKeysQueued;

struct Case {
    const char* name;
    Turn turn;
    std::size_t limit;
    int room;
    int reads;
    int firstRead;
    std::function<void(host::KeyFeed&)> queue;
    std::string heard;
    int fullest;
};

class KeyFeedTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::kbd_clear(); }
    void TearDown() override { pc::kbd_clear(); }
};

const std::string kForty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

TEST_F(KeyFeedTest, TypesEveryKeyInOrderAndEachToneInItsTurn) {
    const std::vector<Case> cases = {
        {"a commit past the window's whole buffer, the tone after its keys", kWindow, 4096, 16, 1,
         0,
         [](host::KeyFeed& f) {
             for (char c : std::string("abcdefghijklmnopq"))
                 f.push(Key(c));
             f.push_tone();
             f.push(Key('r'));
         },
         "abcdefghijklmnopq!r", 16},
        {"the window's flood, cut at its limit", kWindow, 4096, 16, 16, 0,
         [](host::KeyFeed& f) {
             for (int i = 0; i < 4096 + 10; ++i)
                 f.push(Key('x'));
         },
         std::string(4096, 'x'), 16},
        {"forty characters of text, read one a round", kPage, 256, 14, 1, 0,
         [](host::KeyFeed& f) { f.add(kForty); }, kForty, 14},
        {"forty characters of text, read three a round", kPage, 256, 14, 3, 0,
         [](host::KeyFeed& f) { f.add(kForty); }, kForty, 14},
        {"forty characters of text, read at once", kPage, 256, 14, 16, 0,
         [](host::KeyFeed& f) { f.add(kForty); }, kForty, 14},
        // é is typed; the two kanji and the emoji (one character outside the
        // basic plane) have no code page byte.
        {"text with missing characters", kPage, 256, 14, 16, 0,
         [](host::KeyFeed& f) {
             f.add("\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC"
                   "a\xF0\x9F\x98\x80"
                   "b");
         },
         "!\x82!a!b", 1}, // each tone heard as its keys go in, ahead of their reading
        {"text past what any field takes", kPage, 256, 14, 16, 0,
         [](host::KeyFeed& f) {
             f.add(std::string(100 * 1024, 'z'));
             f.add("more");
         },
         std::string(256, 'z'), 14},
        // A key whose character is missing, typed after two keys the program
        // has not read yet: in the window its tone waits for them; in the
        // page it sounds once they are in the buffer, ahead of their reading.
        {"the window: a key's tone behind keys still unread", kWindow, 4096, 16, 1, 5,
         [](host::KeyFeed& f) {
             f.push(Key('a'));
             f.push(Key('b'));
             f.push_tone();
             f.push(Key('c'));
         },
         "ab!c", 2},
        {"the page: a key's tone behind keys still unread", kPage, 256, 14, 1, 5,
         [](host::KeyFeed& f) {
             f.push(Key('a'));
             f.push(Key('b'));
             f.push_tone();
             f.push(Key('c'));
         },
         "!abc", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::kbd_clear();
        host::KeyFeed feed(c.limit, c.turn);
        c.queue(feed);
        const Fed run = FeedAll(feed, c.room, c.reads, c.firstRead);
        EXPECT_EQ(run.heard, c.heard);
        EXPECT_EQ(run.fullest, c.fullest);
        EXPECT_TRUE(feed.empty());
        for (std::size_t i = 1; i < run.tones.size(); ++i)
            EXPECT_GE(run.tones[i] - run.tones[i - 1], kTonePeriod);
    }
}

// An idle host wakes for a tone that waits only for the one before it.
TEST_F(KeyFeedTest, AnIdleWaitEndsWhenTheNextToneIsDue) {
    host::KeyFeed feed(16, kWindow);
    EXPECT_EQ(feed.idle_limit(0, 500), 500u);
    feed.push_tone();
    feed.push_tone();
    feed.feed(1000, 16, [](uint32_t, uint32_t) {});
    ASSERT_FALSE(feed.empty());
    EXPECT_EQ(feed.idle_limit(1010, 500), kTonePeriod - 10);
    EXPECT_EQ(feed.idle_limit(1010, 20), 20u);
    EXPECT_EQ(feed.idle_limit(1000 + kTonePeriod, 500), 500u);
}

} // namespace
