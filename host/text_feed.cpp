/*
 * Holds translated characters in one queue, which add() fills and feed() drains from the front. An
 * entry that must wait stops the loop, so later keystrokes never overtake an earlier tone.
 */
#include "host/text_feed.h"

#include "pc/keyboard.h"

namespace host {

void TextFeed::add(std::string_view utf8) {
    for (const TextKey& t : translate_text(utf8)) {
        if (pending_.size() >= kMaxPending)
            break;
        pending_.push_back(t);
    }
}

bool TextFeed::feed(uint64_t nowMs, int room, const Beep& beep) {
    bool any = false;
    while (!pending_.empty()) {
        const TextKey& t = pending_.front();
        if (t.stroke) {
            if (pc::kbd_count() >= room)
                break;
            pc::kbd_push(*t.stroke);
        } else {
            if (nowMs < toneFreeAt_)
                break;
            beep(kMissingCharacterToneHz, kMissingCharacterToneMs);
            toneFreeAt_ = nowMs + kMissingCharacterToneMs + kToneGapMs;
        }
        // t refers to this entry, so it is removed only after its last use.
        pending_.pop_front();
        any = true;
    }
    return any;
}

} // namespace host
