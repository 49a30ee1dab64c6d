#pragma once
// Text that arrives without key presses (a phone's keyboard, an input
// method's commit, a paste) typed as keys at the pace the program takes
// them, so none is lost at the keyboard buffer's 16 strokes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

#include "host/keys.h"

namespace host {

class TextFeed {
  public:
    // More than any field takes; characters past it are dropped, as a full
    // field drops them.
    static constexpr std::size_t kMaxPending = 256;
    // Silence between two missing-character tones, so each one is heard.
    static constexpr uint64_t kToneGapMs = 40;

    using Beep = std::function<void(uint32_t hz, uint32_t ms)>;

    // Queues the characters of utf8 (each one keystroke, or a tone for a
    // character the code page lacks).
    void add(std::string_view utf8);
    bool empty() const { return pending_.empty(); }
    // Pushes keystrokes while the buffer holds fewer than room, and sounds a
    // missing character's tone once the tone before it is over. True when it
    // typed or sounded anything.
    bool feed(uint64_t nowMs, int room, const Beep& beep);

  private:
    std::deque<TextKey> pending_;
    uint64_t toneFreeAt_ = 0;
};

} // namespace host
