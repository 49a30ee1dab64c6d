// The hook loop the window and the page share, driven through a fake
// backend on a fake clock: where frames are shown (at the hook, or just
// before the host gets the thread), what cuts an idle wait short, the
// pointer's start at the centre and the guard against re-entry.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gfx/driver.h"
#include "gfx/gfx.h"
#include "host/hook_loop.h"
#include "pc/clock.h"
#include "pc/host_link.h"
#include "pc/keyboard.h"

namespace {

using Wait = host::EventSource::Wait;

class FakeBackend : public gfx::DisplayDriver,
                    public pc::HostLink,
                    public host::EventSource,
                    public host::Presenter {
  public:
    FakeBackend(host::HookLoop::Flush flush, uint64_t refreshMs)
        : refreshMs_(refreshMs), loop_(*this, nullptr, flush) {
        gfx::set_display_driver(this);
        pc::set_host_link(this);
        pc::kbd_clear();
    }
    ~FakeBackend() override {
        gfx::set_display_driver(nullptr);
        pc::set_host_link(nullptr);
        pc::kbd_clear();
    }

    uint64_t now = 0;
    bool eventWaiting = false; // the next pump finds an event
    bool yieldDue = false;
    bool looksAtKeys = true; // the pump looks at the keyboard buffer
    std::vector<std::string> log;

    bool open(const gfx::DeviceInfo& device) override {
        loop_.set_presenter(this, refreshMs_);
        loop_.opened(device);
        return true;
    }
    void close() override { loop_.set_presenter(nullptr); }
    void on_mouse_read() override { loop_.mouse_read(); }
    void warp_pointer(int16_t x, int16_t y) override { loop_.warped(x, y); }
    void on_key_test() override { loop_.key_test(); }
    uint64_t now_ms() override { return now; }
    void delay_ms(uint32_t ms) override { loop_.delay(ms); }
    void tone(uint32_t) override {}
    int64_t calendar_time() override { return 0; }

    bool pump() override {
        log.push_back("pump");
        // Looking at the keyboard from inside a hook calls the hook again.
        if (looksAtKeys)
            (void)pc::kbd_hit();
        const bool any = eventWaiting;
        eventWaiting = false;
        return any;
    }
    std::optional<bool> wait(uint32_t ms, Wait why) override {
        log.push_back((why == Wait::Idle    ? "idle "
                       : why == Wait::Delay ? "delay "
                                            : "yield ") +
                      std::to_string(ms));
        now += ms;
        return false;
    }
    bool yield_due() override { return yieldDue; }
    host::PointerState start_pointer(host::PointerState centre) override {
        log.push_back("start " + std::to_string(centre.x) + " " + std::to_string(centre.y));
        return centre;
    }
    bool present(std::span<const uint32_t>, int, int, const gfx::PixelRect& r, bool) override {
        log.push_back("present " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                      std::to_string(r.w) + " " + std::to_string(r.h));
        return true;
    }

    std::vector<std::string> take_log() { return std::exchange(log, {}); }

  private:
    uint64_t refreshMs_;
    host::HookLoop loop_;
};

void paint_corner() {
    Rect r;
    SetRect(&r, 0, 0, 9, 9);
    PaintRect(r);
}

using Log = std::vector<std::string>;

TEST(HookLoop, TheWindowShowsAChangeAtTheHookAndCutsTheIdleWaitForOneThatWaits) {
    FakeBackend b(host::HookLoop::Flush::AtEveryHook, 16);
    ASSERT_EQ(InitGrafix(-4), 0);
    b.on_mouse_read();
    EXPECT_EQ(b.take_log(), (Log{"start 320 240", "pump", "present 0 0 640 480"}));
    // Nothing to do: the wait starts at 1 ms and doubles.
    b.on_key_test();
    b.on_key_test();
    EXPECT_EQ(b.take_log(), (Log{"pump", "idle 1", "pump", "idle 2"}));
    // A change 3 ms after the last present waits for the refresh; the idle
    // wait ends when it falls due, and the hook after it shows it.
    paint_corner();
    for (int i = 0; i < 4; ++i)
        b.on_key_test();
    EXPECT_EQ(b.take_log(), (Log{"pump", "idle 4", "pump", "idle 8", "pump", "idle 1", "pump",
                                 "present 0 0 10 10", "idle 32"}));
    // Input just delivered: no wait.
    b.eventWaiting = true;
    b.on_key_test();
    EXPECT_EQ(b.take_log(), (Log{"pump"}));
}

TEST(HookLoop, ThePageShowsAChangeJustBeforeItGivesTheBrowserTheThread) {
    FakeBackend b(host::HookLoop::Flush::BeforeWaits, 0);
    ASSERT_EQ(InitGrafix(-4), 0);
    b.on_mouse_read();
    b.on_key_test();
    EXPECT_EQ(b.take_log(),
              (Log{"start 320 240", "pump", "pump", "present 0 0 640 480", "idle 1"}));
    // A busy program: no idle wait, but the browser gets the thread when due.
    paint_corner();
    b.eventWaiting = true;
    b.on_key_test();
    b.eventWaiting = true;
    b.yieldDue = true;
    b.on_key_test();
    EXPECT_EQ(b.take_log(), (Log{"pump", "pump", "present 0 0 10 10", "yield 0"}));
    // A delay keeps the host live in steps of at most 50 ms.
    b.yieldDue = false;
    b.looksAtKeys = false;
    pc::delay_ms(70);
    EXPECT_EQ(b.take_log(), (Log{"pump", "delay 50", "pump", "delay 20"}));
}

} // namespace
