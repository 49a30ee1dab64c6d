#pragma once
// Where and how long an interactive backend waits for the next host event
// while the program is idle: short at first, so input lands at once, and
// growing while nothing happens, so a dialog waiting for the user costs next
// to no CPU.
#include <algorithm>
#include <cstdint>

namespace host {

class IdleWait {
  public:
    static constexpr uint32_t kFirstMs = 1;
    static constexpr uint32_t kLongestMs = 30;

    uint32_t ms() const { return ms_; }
    // Something happened: the next wait is short again.
    void woken() { ms_ = kFirstMs; }
    // A wait ran out with nothing: the next one is twice as long.
    void slept() { ms_ = std::min(ms_ * 2, kLongestMs); }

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
    bool lastHookWasMouse_ = false;
};

} // namespace host
