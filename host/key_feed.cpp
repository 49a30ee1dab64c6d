/*
 * Holds host keystrokes in order until the keyboard buffer has room; tones bypass that queue.
 */
#include "host/key_feed.h"

namespace host {

void KeyFeed::push(pc::Keystroke k) {
    if (queue_.size() < limit_)
        queue_.push_back(k);
}

void KeyFeed::add(std::span<const TextKey> keys) {
    for (const TextKey& t : keys) {
        if (t.stroke)
            push(*t.stroke);
        else
            push_tone();
    }
}

void KeyFeed::add(std::string_view utf8) {
    add(translate_text(utf8));
}

bool KeyFeed::feed(int room, const Tone& tone) {
    bool any = false;
    if (toneDue_) {
        // Cleared first, so a tone asked for during the call survives.
        toneDue_ = false;
        tone();
        any = true;
    }
    // A key that kbd_push refuses stays at the front for the next feed.
    while (!queue_.empty() && pc::kbd_count() < room && pc::kbd_push(queue_.front())) {
        queue_.pop_front();
        any = true;
    }
    return any;
}

} // namespace host
