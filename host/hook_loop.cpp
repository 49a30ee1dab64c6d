#include "host/hook_loop.h"

#include <algorithm>
#include <utility>

#include "gfx/driver.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace host {

void HookLoop::opened(const gfx::DeviceInfo& device, int16_t heldButtons) {
    schedule_.reset(device.width, device.height);
    if (script_) {
        script_->display_opened(device.width, device.height, events_.now_ms());
        return;
    }
    pointer_.reset({static_cast<int16_t>(device.width / 2), static_cast<int16_t>(device.height / 2),
                    heldButtons});
    centrePending_ = true;
}

void HookLoop::set_presenter(Presenter* presenter, uint64_t refreshMs) {
    presenter_ = presenter;
    schedule_.set_refresh_ms(refreshMs);
}

void HookLoop::mouse_read() {
    if (inHook_)
        return;
    HookGuard guard(inHook_);
    if (centrePending_) {
        // The pointer starts at the centre once the display start is over.
        centrePending_ = false;
        const PointerState at = events_.start_pointer(pointer_.fed());
        gfx::feed_pointer(at.x, at.y, 0);
        warped(at.x, at.y);
    }
    bool active = pump();
    // A change fed now is the program's to act on before any wait, here or
    // at the key test that follows: a release that waited out an idle wait
    // reached a held arrow's loop late, with a repeat step due meanwhile.
    fedChange_ = false;
    if (const auto p = pointer_.reading()) {
        gfx::feed_pointer(p->x, p->y, p->buttons);
        active = fedChange_ = true;
    }
    if (script_)
        script_->on_mouse_read(events_.now_ms());
    if (flushAtHooks_)
        flush();
    if (idleWait_.idle_at_mouse_read(active, !pointer_.empty()))
        idle();
    else
        keep_host_live();
}

void HookLoop::key_test() {
    if (inHook_)
        return;
    HookGuard guard(inHook_);
    const bool fed = std::exchange(fedChange_, false);
    const bool active = pump() || fed;
    if (script_)
        script_->on_key_test(events_.now_ms());
    if (flushAtHooks_)
        flush();
    if (idleWait_.idle_at_key_test(active, !pointer_.empty(), pc::kbd_hit()))
        idle();
    else
        keep_host_live();
}

void HookLoop::delay(uint32_t ms) {
    // The host stays live (input queued, frames shown) during a delay.
    const uint64_t end = events_.now_ms() + ms;
    for (uint64_t now = events_.now_ms(); now < end; now = events_.now_ms()) {
        pump();
        flush();
        events_.wait(static_cast<uint32_t>(std::min<uint64_t>(end - now, 50)),
                     EventSource::Wait::Delay);
    }
}

void HookLoop::warped(int16_t x, int16_t y) {
    if (script_)
        script_->warped(x, y);
    pointer_.warped(x, y);
}

void HookLoop::pointer_state(PointerState s) {
    if (const auto p = pointer_.push(s))
        gfx::feed_pointer(p->x, p->y, p->buttons);
}

bool HookLoop::pump() {
    const bool any = events_.pump();
    if (any)
        idleWait_.woken();
    return any;
}

void HookLoop::flush() {
    if (presenter_)
        schedule_.flush(events_.now_ms(), *presenter_);
}

std::optional<bool> HookLoop::hand_over(uint32_t ms, EventSource::Wait why) {
    if (!flushAtHooks_)
        flush();
    return events_.wait(ms, why);
}

// Nothing to do: wait for the next host event, until the program's next
// timed work (the caret's blink) or for a wait that starts short and grows
// while nothing happens; cut short for a frame that waits for the next
// refresh, the backend's own timed work and a script step.
void HookLoop::idle() {
    const uint64_t now = events_.now_ms();
    uint32_t wait = idleWait_.sleep_ms(now, pc::take_wake_deadline());
    if (const auto due = schedule_.due_in(now))
        wait = static_cast<uint32_t>(std::min<uint64_t>(wait, *due));
    wait = events_.idle_limit(now, wait);
    if (script_) {
        if (const auto due = script_->due_in(now))
            wait = static_cast<uint32_t>(std::min<uint64_t>(wait, *due));
    }
    if (const auto woken = hand_over(wait, EventSource::Wait::Idle)) {
        if (*woken)
            idleWait_.woken();
        else
            idleWait_.slept();
    }
}

// A loop that keeps finding work still lets the host paint and deliver
// input now and then.
void HookLoop::keep_host_live() {
    if (events_.yield_due())
        hand_over(0, EventSource::Wait::Yield);
}

} // namespace host
