/*
 * Drains one deque in order; a tone at its front holds back the keys behind it until the keyboard
 * buffer is empty.
 */
#include "host/key_queue.h"

namespace host {

void KeyQueue::push(pc::Keystroke k) {
    if (queue_.size() < kLimit)
        queue_.emplace_back(k);
}

void KeyQueue::push_tone() {
    if (queue_.size() < kLimit)
        queue_.emplace_back(std::nullopt);
}

void KeyQueue::feed(const std::function<void()>& tone) {
    while (!queue_.empty()) {
        const std::optional<pc::Keystroke>& next = queue_.front();
        if (next) {
            // A refused key stays in front for the next call.
            if (!pc::kbd_push(*next))
                return;
        } else {
            if (pc::kbd_count() > 0)
                return;
            tone();
        }
        queue_.pop_front();
    }
}

} // namespace host
