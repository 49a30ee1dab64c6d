#pragma once
// Keystrokes on their way into the 16-key keyboard buffer, in the order the
// host sent them, and the missing-character tones between them: a key whose
// character the code page lacks, an input method's commit, a paste or a
// phone's keyboard can bring more than the buffer holds, and none may be
// lost or heard out of its turn.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "host/keys.h"
#include "pc/keyboard.h"

namespace host {

class KeyFeed {
  public:
    // Silence between two missing-character tones, so each one is heard.
    static constexpr uint64_t kToneGapMs = 40;

    using Beep = std::function<void(uint32_t hz, uint32_t ms)>;

    // When a tone may sound: in the window, once the program has taken every
    // key before it; in the page, whose events wait behind the feed, as soon
    // as its keys are in the buffer, so that a loop reading only the mouse
    // is never kept from the release it waits for.
    enum class ToneTurn { AfterKeysRead, AfterKeysQueued };

    // Holds at most limit entries; more are dropped, as a full field drops
    // what is typed into it.
    KeyFeed(std::size_t limit, ToneTurn turn) : limit_(limit), turn_(turn) {}

    void push(pc::Keystroke k);
    // A character that cannot be typed: the missing-character tone.
    void push_tone();
    // Each character's keystroke, or its tone when it has none.
    void add(std::span<const TextKey> keys);
    // Text that came without a key press, character by character.
    void add(std::string_view utf8);
    bool empty() const { return queue_.empty(); }

    // Pushes keystrokes while the buffer holds fewer than room. A tone
    // sounds (through beep) in its turn, once the tone before it is over. True when it typed or
    // sounded anything.
    bool feed(uint64_t nowMs, int room, const Beep& beep);
    // An idle wait from nowMs ends by the time the next tone may sound; the
    // keys wait for the program, which wakes the host itself.
    uint32_t idle_limit(uint64_t nowMs, uint32_t ms) const;

  private:
    std::size_t limit_;
    ToneTurn turn_;
    std::deque<std::optional<pc::Keystroke>> queue_; // nothing: a tone
    uint64_t toneFreeAt_ = 0;
};

} // namespace host
