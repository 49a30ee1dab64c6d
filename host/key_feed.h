#pragma once
// Keystrokes on their way into the 16-key keyboard buffer, in the order the
// host sent them: an input method's commit, a paste or a phone's keyboard
// can bring more than the buffer holds, and none may be lost. A character
// the code page lacks sounds the missing-character tone without holding any
// key behind it, so Ctrl+Z and Esc always reach the program at once.
#include <cstddef>
#include <deque>
#include <functional>
#include <span>
#include <string_view>

#include "host/keys.h"
#include "pc/keyboard.h"

namespace host {

class KeyFeed {
  public:
    // Sounds the missing-character tone without waiting (pc::short_tone:
    // one asked for while the last still sounds adds nothing).
    using Tone = std::function<void()>;

    // Holds at most limit keystrokes; more are dropped, as a full field drops
    // what is typed into it.
    explicit KeyFeed(std::size_t limit) : limit_(limit) {}

    void push(pc::Keystroke k);
    // A character that cannot be typed: the tone, at the next feed.
    void push_tone() { toneDue_ = true; }
    // Each character's keystroke, or the tone when it has none.
    void add(std::span<const TextKey> keys);
    // Text that came without a key press, character by character.
    void add(std::string_view utf8);
    bool empty() const { return queue_.empty() && !toneDue_; }

    // Sounds a tone asked for since the last feed (once, however many were
    // asked for), then pushes keystrokes while the buffer holds fewer than
    // room. True when it typed or sounded anything.
    bool feed(int room, const Tone& tone);

  private:
    std::size_t limit_;
    std::deque<pc::Keystroke> queue_;
    bool toneDue_ = false;
};

} // namespace host
