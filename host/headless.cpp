#include "host/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "host/calendar_start.h"
#include "host/hook_loop.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace host {

int64_t headless_start_time() {
    return calendar_start_setting().value_or(static_cast<int64_t>(std::time(nullptr)));
}

HeadlessBackend::HeadlessBackend(std::unique_ptr<ScriptDevice> script)
    : script_(std::move(script)), calendarBase_(headless_start_time()) {}

HeadlessBackend::~HeadlessBackend() {
    // An object that was not installed must not clear a driver and link that another one set.
    if (installed_) {
        gfx::set_display_driver(nullptr);
        pc::set_host_link(nullptr);
    }
}

void HeadlessBackend::install() {
    gfx::set_display_driver(this);
    pc::set_host_link(this);
    installed_ = true;
}

bool HeadlessBackend::open(const gfx::DeviceInfo& device) {
    open_ = true;
    if (script_)
        script_->display_opened(device.width, device.height, now_);
    centreX_ = static_cast<int16_t>(device.width / 2);
    centreY_ = static_cast<int16_t>(device.height / 2);
    // Without a script, the first mouse reading after opening feeds the centre position.
    centrePending_ = !script_;
    return true;
}

void HeadlessBackend::close() {
    open_ = false;
}

void HeadlessBackend::on_mouse_read() {
    if (inHook_)
        return;
    HookGuard guard(inHook_);
    ++now_;
    if (centrePending_) {
        // The pointer starts at the centre once the display start is over.
        centrePending_ = false;
        gfx::feed_pointer(centreX_, centreY_, 0);
    }
    // Only a script's wait lets the clock jump: without one the look costs
    // nothing more (dialog loops poll back to back).
    if (script_) {
        script_->on_mouse_read(now_);
        sleep(idle_.idle_at_mouse_read(false, false));
    }
}

void HeadlessBackend::warp_pointer(int16_t x, int16_t y) {
    if (script_)
        script_->warped(x, y);
}

void HeadlessBackend::on_key_test() {
    if (inHook_)
        return;
    HookGuard guard(inHook_);
    ++now_;
    if (script_) {
        script_->on_key_test(now_);
        sleep(idle_.idle_at_key_test(false, false, pc::kbd_hit()));
    }
}

void HeadlessBackend::sleep(bool idle) {
    // The clock jumps to the end of the script's wait, or to the program's
    // next timed work (the caret's blink) when that comes first: what the
    // program sees is what a clock moving 1 ms a look would show it. The
    // program asks for its timed work at each poll, so only a second idle
    // look in the same wait that finds none asked for means there is none.
    const std::optional<uint64_t> due = script_->due_in(now_);
    if (!due || *due == 0) {
        noWorkUntil_ = 0;
        return;
    }
    if (!idle)
        return;
    const uint64_t end = now_ + *due;
    const std::optional<uint64_t> wake = pc::take_wake_deadline();
    const bool none = !wake && noWorkUntil_ == end;
    noWorkUntil_ = wake ? 0 : end;
    if (wake)
        now_ = std::min(end, std::max(*wake, now_));
    else if (none)
        now_ = end;
}

void HeadlessBackend::say(std::string_view utf8) {
    const char* path = std::getenv("ZONKLE_SPEECH_LOG");
    if (path == nullptr || *path == '\0')
        return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fwrite(utf8.data(), 1, utf8.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

int64_t HeadlessBackend::calendar_time() {
    // Whole seconds only: 1999 ms adds 1.
    return calendarBase_ + static_cast<int64_t>(now_ / 1000);
}

} // namespace host
