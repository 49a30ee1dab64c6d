/*
 * Paces pointer changes by readings: a pure move is returned at once when nothing waits and the
 * last state has had its kReadingsPerChange readings, while other changes queue for reading().
 */
#include "host/pointer_queue.h"

namespace host {

void PointerQueue::reset(PointerState start) {
    queue_.clear();
    fed_ = start;
    fedReadings_ = kReadingsPerChange;
}

std::optional<PointerState> PointerQueue::push(PointerState s) {
    const PointerState& prev = queue_.empty() ? fed_ : queue_.back().state;
    if (s.buttons == prev.buttons) {
        if (queue_.empty() && fedReadings_ >= kReadingsPerChange) {
            if (s == fed_)
                return std::nullopt;
            fed_ = s;
            return s;
        }
        // Successive moves collapse into the newest one; button changes stay separate entries.
        if (!queue_.empty() && queue_.back().move)
            queue_.back().state = s;
        else if (s != prev)
            queue_.push_back({s, true});
        return std::nullopt;
    }
    // The move goes first with the old buttons, so the button changes at the new position.
    if (s.x != prev.x || s.y != prev.y)
        queue_.push_back({{s.x, s.y, prev.buttons}, true});
    queue_.push_back({s, false});
    return std::nullopt;
}

std::optional<PointerState> PointerQueue::reading() {
    std::optional<PointerState> due;
    if (!queue_.empty() && fedReadings_ >= kReadingsPerChange) {
        fed_ = queue_.front().state;
        queue_.pop_front();
        fedReadings_ = 0;
        due = fed_;
    }
    // The reading that hands out a state counts as its first.
    if (fedReadings_ < kReadingsPerChange)
        ++fedReadings_;
    return due;
}

void PointerQueue::warped(int16_t x, int16_t y) {
    fed_.x = x;
    fed_.y = y;
}

} // namespace host
