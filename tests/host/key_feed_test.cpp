// Keystrokes on their way into the keyboard buffer: all of them, in order,
// at the pace the program takes keys; the missing-character tone sounds
// without holding any key behind it, and a run of them sounds once.
#include "host/key_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/fake_link.h"
#include "pc/keyboard.h"

namespace {

struct Fed {
    std::string heard; // the characters the program read, '!' a tone
    int fullest = 0;   // the most keys the buffer held
};

// Feeds until nothing is left, the clock moving 10 ms a round and the
// program reading `reads` keys a round from round `firstRead` on.
Fed FeedAll(host::KeyFeed& feed, int room, int reads, int firstRead) {
    Fed out;
    auto tone = [&] { out.heard += '!'; };
    for (int round = 0; round < 100000 && (!feed.empty() || pc::kbd_count() > 0); ++round) {
        feed.feed(room, tone);
        out.fullest = std::max(out.fullest, pc::kbd_count());
        for (int i = 0; round >= firstRead && i < reads && pc::kbd_count() > 0; ++i)
            out.heard += static_cast<char>(pc::kbd_read_key().ch);
    }
    return out;
}

pc::Keystroke Key(char c) {
    return {static_cast<uint8_t>(c), 0};
}

class KeyFeedTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::kbd_clear(); }
    void TearDown() override { pc::kbd_clear(); }
};

const std::string kForty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

TEST_F(KeyFeedTest, TypesEveryKeyInOrderAndNeverHoldsOneForATone) {
    const struct Case {
        const char* name;
        std::size_t limit;
        int room, reads, firstRead;
        void (*queue)(host::KeyFeed&);
        std::string heard;
        int fullest;
    } cases[] = {
        {"a commit past the window's whole buffer, a tone among its keys", 4096, 16, 1, 0,
         [](host::KeyFeed& f) {
             for (char c : std::string("abcdefghijklmnopq"))
                 f.push(Key(c));
             f.push_tone();
             f.push(Key('r'));
         },
         "!abcdefghijklmnopqr", 16},
        {"the window's flood, cut at its limit", 4096, 16, 16, 0,
         [](host::KeyFeed& f) {
             for (int i = 0; i < 4096 + 10; ++i)
                 f.push(Key('x'));
         },
         std::string(4096, 'x'), 16},
        {"forty characters of text, read one a round", 256, 14, 1, 0,
         [](host::KeyFeed& f) { f.add(kForty); }, kForty, 14},
        {"forty characters of text, read at once", 256, 14, 16, 0,
         [](host::KeyFeed& f) { f.add(kForty); }, kForty, 14},
        // é is typed; the two kanji and the emoji (one character outside the
        // basic plane) have no code page byte: one tone for all of them.
        {"text with missing characters", 256, 14, 16, 0,
         [](host::KeyFeed& f) {
             f.add("\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC"
                   "a\xF0\x9F\x98\x80"
                   "b");
         },
         "!\x82"
         "ab",
         3},
        {"text past what any field takes", 256, 14, 16, 0,
         [](host::KeyFeed& f) {
             f.add(std::string(100 * 1024, 'z'));
             f.add("more");
         },
         std::string(256, 'z'), 14},
        // Keys the program has not read yet, then a missing character and a
        // key: the tone sounds at once, and the key after it goes in too.
        {"a tone behind keys still unread", 4096, 16, 1, 5,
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
        host::KeyFeed feed(c.limit);
        c.queue(feed);
        const Fed run = FeedAll(feed, c.room, c.reads, c.firstRead);
        EXPECT_EQ(run.heard, c.heard);
        EXPECT_EQ(run.fullest, c.fullest);
        EXPECT_TRUE(feed.empty());
    }
}

// Missing characters arriving in bursts, as the host's text events bring
// them (a paste, a held key), then Ctrl+Z, on a clock the test moves: the
// tones go to the host to end on its own, a run sounds once a tone's time
// at most, and Ctrl+Z is in the buffer in the round it came.
TEST_F(KeyFeedTest, CtrlZAfterABurstOfMissingCharactersIsInTheBufferAtOnce) {
    constexpr uint64_t kTonePeriod = pc::kMissingCharacterToneMs + pc::kShortToneGapMs;
    constexpr const char* kZhe = "\xD0\x96"; // Ж, which code page 437 lacks
    const pc::Keystroke ctrlZ{26, 44};
    for (const int burst : {1, 16, 4096}) {
        SCOPED_TRACE(burst);
        pc::kbd_clear();
        pc_test::FakeLink link;
        link.ms = 1000;
        host::KeyFeed feed(4096);
        auto tone = [] {
            pc::short_tone(pc::kMissingCharacterToneHz, pc::kMissingCharacterToneMs);
        };
        // Fifteen characters an event (SDL's text events hold 32 bytes), one
        // event a millisecond; the program reads every key it gets.
        const uint64_t start = link.ms;
        for (int sent = 0; sent < burst; sent += 15, ++link.ms) {
            std::string text;
            for (int i = sent; i < std::min(burst, sent + 15); ++i)
                text += kZhe;
            feed.add(text);
            feed.feed(16, tone);
            EXPECT_EQ(pc::kbd_count(), 0);
        }
        const uint64_t burstMs = link.ms - start;
        feed.push(ctrlZ);
        feed.feed(16, tone);
        ASSERT_EQ(pc::kbd_count(), 1);
        EXPECT_EQ(pc::kbd_read_key(), ctrlZ);
        EXPECT_TRUE(feed.empty());
        EXPECT_GE(link.timedTones.size(), 1u);
        EXPECT_LE(link.timedTones.size(), 1 + burstMs / kTonePeriod);
        EXPECT_TRUE(link.tones.empty()) << "no tone that the program has to end";
        EXPECT_TRUE(link.delays.empty()) << "nothing waits for a tone";
    }
}

} // namespace
