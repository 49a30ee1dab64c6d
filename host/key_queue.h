#pragma once
// Keystrokes on their way into the 16-key keyboard buffer, in the order the
// host sent them: an input method's commit or a paste can bring more at once
// than the buffer holds, and none may be lost.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "pc/keyboard.h"

namespace host {

class KeyQueue {
  public:
    // Far more than anyone types ahead; a paste beyond it is cut there.
    static constexpr std::size_t kLimit = 4096;

    void push(pc::Keystroke k);
    // A character that cannot be typed: the missing-character tone, sounded
    // in its turn.
    void push_tone();
    // Moves keystrokes into the keyboard buffer while it has room. A tone
    // sounds (through tone) once the program has taken every key before it.
    void feed(const std::function<void()>& tone);
    bool empty() const { return queue_.empty(); }

  private:
    std::deque<std::optional<pc::Keystroke>> queue_; // nothing: a tone
};

} // namespace host
