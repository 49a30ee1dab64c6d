#pragma once
// Where and how long an interactive backend waits for the next host event
// while the program is idle. Any host event ends a wait at once; the length
// only bounds how often an idle program wakes. With no timed work known the
// wait starts short and grows, and past a quarter of a second it has no end
// but the next host event; when the program has said when its next timed
// work is due (the caret's next blink), the wait lasts until then.
#include <algorithm>
#include <cstdint>
#include <optional>

namespace host {

class IdleWait {
  public:
    static constexpr uint32_t kFirstMs = 1;
    // A wait that only a host event ends: an idle program with nothing due
    // does not wake at all.
    static constexpr uint32_t kForever = UINT32_MAX;
    // The longest of the growing waits before they have no end, and the
    // wait after a deadline that passed and was given again.
    static constexpr uint32_t kLongestMs = 250;
    // Toward a known deadline; also what a deadline that a jump of the clock
    // put far ahead costs at most before it is asked for again.
    static constexpr uint32_t kLongestToDeadlineMs = 500;

    uint32_t ms() const { return ms_; }
    // Something happened: the next wait is short again.
    void woken() { ms_ = kFirstMs; }
    // A wait ran out with nothing: the next one is twice as long, and after
    // the longest, endless.
    void slept() { ms_ = ms_ >= kLongestMs ? kForever : std::min(ms_ * 2, kLongestMs); }

    // How long to sleep at `now` (milliseconds of a monotonic clock) when the
    // program's next timed work is due at `due`: until then, or the growing
    // wait when nothing is due. 0 = do not sleep. A deadline already passed
    // is not slept for once; given again, the work it stood for did not
    // happen, so the wait never spins on it, yet wakes within kLongestMs to
    // look again (the work may still be due on a coarser clock).
    uint32_t sleep_ms(uint64_t now, std::optional<uint64_t> due) {
        const bool passed = due && *due <= now;
        const bool again = passed && havePassed_ && passedDue_ == *due;
        havePassed_ = passed;
        passedDue_ = passed ? *due : 0;
        if (!due)
            return ms_;
        if (again)
            return std::min(ms_, kLongestMs);
        if (passed)
            return 0;
        return static_cast<uint32_t>(std::min<uint64_t>(*due - now, kLongestToDeadlineMs));
    }

    // Where the program idles: a loop that reads only the mouse (waiting for
    // a button) at its mouse reading, one that polls the keyboard too at the
    // key test. Nothing idles while input was just delivered, and a pointer
    // change still waiting for readings holds off a loop that reads both.
    bool idle_at_mouse_read(bool active, bool pointerWaiting) {
        const bool idle = lastHookWasMouse_ && !active && !pointerWaiting;
        lastHookWasMouse_ = true;
        return idle;
    }
    bool idle_at_key_test(bool active, bool pointerWaiting, bool keyWaiting) {
        const bool pointerDue = lastHookWasMouse_ && pointerWaiting;
        lastHookWasMouse_ = false;
        return !active && !pointerDue && !keyWaiting;
    }

  private:
    uint32_t ms_ = kFirstMs;
    bool havePassed_ = false; // the last deadline given had passed: passedDue_
    uint64_t passedDue_ = 0;
    bool lastHookWasMouse_ = false;
};

} // namespace host
