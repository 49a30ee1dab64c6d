/*
 * Serves as both display driver and host link, running on a counter of virtual milliseconds
 * instead of real time. install() registers the object for both roles; after that, mouse readings
 * and key tests advance now_ and pass it to the script, if there is one. The calendar adds the
 * same counter to a base fixed at construction.
 */
#include "host/headless.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/calendar_start.h"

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
    // A hook reached from within a hook returns at once, so the clock isn't advanced twice.
    if (inHook_)
        return;
    HookGuard guard(inHook_);
    ++now_;
    if (centrePending_) {
        // The pointer starts at the centre once the display start is over.
        centrePending_ = false;
        gfx::feed_pointer(centreX_, centreY_, 0);
    }
    if (script_)
        script_->on_mouse_read(now_);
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
    if (script_)
        script_->on_key_test(now_);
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
