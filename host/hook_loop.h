#pragma once
// The hooks of an interactive backend, the same for the window and the page:
// at the kit's mouse readings and key tests, and through delays, they take
// the host's events, feed the pointer's queued changes, play the script,
// show the frame on the present schedule and, when the program is idle,
// wait for the host. A backend brings only what is its own: its events and
// its wait (an EventSource) and its presenter.
#include <cstdint>
#include <optional>

#include "gfx/driver.h"
#include "host/idle_wait.h"
#include "host/pointer_queue.h"
#include "host/present_schedule.h"
#include "host/script_device.h"

namespace host {

// Set while a backend hook runs, so that the script device looking at the
// keyboard (which calls the hook again) does not re-enter it.
class HookGuard {
  public:
    explicit HookGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~HookGuard() { flag_ = false; }
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;

  private:
    bool& flag_;
};

class EventSource {
  public:
    // Why the loop hands the thread to the host: the program is idle, it
    // delays, or a busy program lets the host do its own work (yield_due).
    enum class Wait { Idle, Delay, Yield };

    virtual ~EventSource() = default;
    virtual uint64_t now_ms() = 0;
    // Delivers every waiting host event: keys into the keyboard buffer,
    // pointer states through HookLoop::pointer_state. True when any came.
    virtual bool pump() = 0;
    // Waits up to ms for the next host event. An idle wait answers whether
    // an event ended it; nothing when the backend did not wait at all.
    virtual std::optional<bool> wait(uint32_t ms, Wait why) = 0;
    // The longest an idle wait starting at now may last, for the backend's
    // own timed work.
    virtual uint32_t idle_limit(uint64_t now, uint32_t ms) {
        (void)now;
        return ms;
    }
    // A busy program must give the host the thread now.
    virtual bool yield_due() { return false; }
    // Where the kit's pointer starts once the display start is over: the
    // centre, unless the backend knows better (the window: where the host
    // pointer went meanwhile, and it moves the host pointer there).
    virtual PointerState start_pointer(PointerState centre) { return centre; }
};

class HookLoop {
  public:
    // The window shows a change at the next hook; the page only when it
    // hands the browser the thread, which paints only then.
    enum class Flush { AtEveryHook, BeforeWaits };

    // script may be null; it then leaves the host's keys and pointer alone.
    HookLoop(EventSource& events, ScriptDevice* script, Flush flush)
        : events_(events), script_(script), flushAtHooks_(flush == Flush::AtEveryHook) {}

    // The display opened: it is drawn whole next, and the pointer starts at
    // its centre (or the script starts).
    void opened(const gfx::DeviceInfo& device, int16_t heldButtons = 0);
    // Where frames go (nullptr: nowhere), at most one every refreshMs.
    void set_presenter(Presenter* presenter, uint64_t refreshMs = 0);
    void redraw_all() { schedule_.redraw_all(); }

    // The display driver's and the host link's hooks.
    void mouse_read();
    void key_test();
    void delay(uint32_t ms);
    // The kit moved the pointer itself.
    void warped(int16_t x, int16_t y);

    // A host pointer state, fed to the kit at once or queued for its readings.
    void pointer_state(PointerState s);

  private:
    bool pump();
    void flush();
    void idle();
    void keep_host_live();
    std::optional<bool> hand_over(uint32_t ms, EventSource::Wait why);

    EventSource& events_;
    ScriptDevice* script_;
    Presenter* presenter_ = nullptr;
    bool flushAtHooks_;
    bool inHook_ = false;
    bool centrePending_ = false;
    bool fedChange_ = false; // the last mouse reading gave the kit a change
    PointerQueue pointer_;
    IdleWait idleWait_;
    PresentSchedule schedule_;
};

} // namespace host
