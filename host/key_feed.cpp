/*
 * Keeps keystrokes and tones in one deque and drains it from the front, stopping at the first
 * entry that cannot go yet, so nothing overtakes what was queued before it.
 */
#include "host/key_feed.h"

#include <algorithm>

namespace host {

void KeyFeed::push(pc::Keystroke k) {
    if (queue_.size() < limit_)
        queue_.emplace_back(k);
}

void KeyFeed::push_tone() {
    if (queue_.size() < limit_)
        queue_.emplace_back(std::nullopt);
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

bool KeyFeed::feed(uint64_t nowMs, int room, const Beep& beep) {
    bool any = false;
    while (!queue_.empty()) {
        const std::optional<pc::Keystroke>& next = queue_.front();
        if (next) {
            // A key the buffer refuses stays in front for the next call.
            if (pc::kbd_count() >= room || !pc::kbd_push(*next))
                break;
        } else {
            const bool keysUnread = turn_ == ToneTurn::AfterKeysRead && pc::kbd_count() > 0;
            if (keysUnread || nowMs < toneFreeAt_)
                break;
            beep(kMissingCharacterToneHz, kMissingCharacterToneMs);
            // A 100 ms tone started at 1000 would hold the next one until 1140.
            toneFreeAt_ = nowMs + kMissingCharacterToneMs + kToneGapMs;
        }
        queue_.pop_front();
        any = true;
    }
    return any;
}

uint32_t KeyFeed::idle_limit(uint64_t nowMs, uint32_t ms) const {
    if (queue_.empty() || queue_.front() || nowMs >= toneFreeAt_)
        return ms;
    // The minimum never exceeds ms, so the cast loses nothing.
    return static_cast<uint32_t>(std::min<uint64_t>(ms, toneFreeAt_ - nowMs));
}

} // namespace host
