/*
 * Decides at each flush whether the screen is composed and presented. A flush too soon after the
 * last present only sets pending_, and due_in turns that flag and lastPresent_ into a waiting
 * time.
 */
#include "host/present_schedule.h"

namespace host {

void PresentSchedule::reset(int width, int height) {
    width_ = width;
    height_ = height;
    rgb_.assign(static_cast<std::size_t>(width) * height, 0);
    whole_ = true;
}

void PresentSchedule::flush(uint64_t now, Presenter& p) {
    // Read before composing, so a change counted after this line still differs at the next flush.
    const uint64_t gen = frame_.generation();
    if (gen == shownGeneration_ && !whole_)
        return;
    if (presented_ && now < lastPresent_ + refreshMs_) {
        pending_ = true;
        return;
    }
    // Only what changed is composed and handed on; the whole screen when the
    // output itself needs drawing again.
    const std::optional<gfx::PixelRect> changed = frame_.compose(rgb_, whole_);
    bool shown = true;
    if (changed || whole_) {
        const gfx::PixelRect r =
            whole_ || !changed ? gfx::PixelRect{0, 0, width_, height_} : *changed;
        shown = p.present(rgb_, width_, height_, r, whole_);
    }
    shownGeneration_ = gen;
    // A failed present keeps whole_ set, so the next flush gets past the generation check even if
    // the frame stays the same.
    whole_ = !shown;
    pending_ = false;
    presented_ = true;
    lastPresent_ = now;
}

std::optional<uint64_t> PresentSchedule::due_in(uint64_t now) const {
    if (!pending_)
        return std::nullopt;
    // With a last present at 100 and a refresh of 16, a call at 110 gives 6 and one at 120 gives
    // 0.
    const uint64_t due = lastPresent_ + refreshMs_;
    return due > now ? due - now : 0;
}

} // namespace host
