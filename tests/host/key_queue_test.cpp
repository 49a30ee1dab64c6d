// Keystrokes waiting for room in the keyboard buffer: all of them, in order,
// with each tone sounded once the keys before it have been taken.
#include "host/key_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyQueue, FeedsTheBufferAsItEmptiesAndTonesInTheirTurn) {
    pc::kbd_clear();
    host::KeyQueue q;
    std::string seen;
    auto tone = [&] { seen += '!'; };
    for (char c : std::string("abcdefghijklmnopq"))
        q.push(pc::Keystroke{static_cast<uint8_t>(c), 0});
    q.push_tone();
    q.push(pc::Keystroke{'r', 0});
    q.feed(tone);
    EXPECT_EQ(pc::kbd_count(), 16);
    EXPECT_FALSE(q.empty());
    // Each key taken makes room for the next; the tone waits for an empty buffer.
    while (!q.empty() || pc::kbd_count() > 0) {
        if (pc::kbd_count() > 0) {
            seen += static_cast<char>(pc::kbd_read_key().ch);
        }
        q.feed(tone);
    }
    EXPECT_EQ(seen, "abcdefghijklmnopq!r");
    pc::kbd_clear();
}

TEST(KeyQueue, AFloodIsCutAtItsLimit) {
    pc::kbd_clear();
    host::KeyQueue q;
    for (std::size_t i = 0; i < host::KeyQueue::kLimit + 10; ++i)
        q.push(pc::Keystroke{'x', 45});
    std::size_t n = 0;
    for (q.feed([] {}); pc::kbd_count() > 0; q.feed([] {})) {
        (void)pc::kbd_read_key();
        ++n;
    }
    EXPECT_EQ(n, host::KeyQueue::kLimit);
    EXPECT_TRUE(q.empty());
    pc::kbd_clear();
}

} // namespace
