#pragma once
// Where and how long an interactive backend waits for the next host event
// while the program is idle. Any host event ends a wait at once; the length
// only bounds how often an idle program wakes. With no timed work known the
// wait starts short and grows to a quarter of a second; when the program
// has said when its next timed work is due (the caret's next blink), the wait
// lasts until then.
#include <algorithm>
#include <cstdint>
#include <optional>

namespace host {

class IdleWait {
  public:
    static constexpr uint32_t kFirstMs = 1;
    // Without a known deadline: four wake-ups a second at most. A browser
    // page costs about 0.03 % of a core for each wake-up a second.
    static constexpr uint32_t kLongestMs = 250;
    // Toward a known deadline; also what a deadline that a jump of the clock
    // put far ahead costs at most before it is asked for again.
    static constexpr uint32_t kLongestToDeadlineMs = 500;

    uint32_t ms() const { return ms_; }
    // Something happened: the next wait is short again.
    void woken() { ms_ = kFirstMs; }
    // A wait ran out with nothing: the next one is twice as long.
    void slept() { ms_ = std::min(ms_ * 2, kLongestMs); }

    // How long to sleep at `now` (milliseconds of a monotonic clock) when the
    // program's next timed work is due at `due`: until then, or the growing
    // wait when nothing is due. 0 = do not sleep. A deadline already passed
    // is not slept for once; given again, the work it stood for did not
    // happen, and it counts as none, so the wait never spins on it.
    uint32_t sleep_ms(uint64_t now, std::optional<uint64_t> due) {
        const bool passed = due && *due <= now;
        const bool again = passed && havePassed_ && passedDue_ == *due;
        havePassed_ = passed;
        passedDue_ = passed ? *due : 0;
        if (!due || again)
            return ms_;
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
