#pragma once
// The headless backend: the same frame buffer, no window, no sound, and a
// virtual clock that moves 1 ms at every mouse reading and keyboard test and
// by the full length of every delay; while the program waits for input
// during a script's wait, it jumps ahead instead.
#include <cstdint>
#include <memory>
#include <string_view>

#include "gfx/driver.h"
#include "host/backend.h"
#include "host/idle_wait.h"
#include "host/script_device.h"
#include "pc/host_link.h"

namespace host {

class HeadlessBackend : public Backend, public gfx::DisplayDriver, public pc::HostLink {
  public:
    // script may be null (keys and pointer then come only from the program
    // or a test). The backend does not install itself; see install().
    explicit HeadlessBackend(std::unique_ptr<ScriptDevice> script = nullptr);
    ~HeadlessBackend() override;

    // Makes this the display driver and host link; undone by the destructor.
    void install();

    bool open(const gfx::DeviceInfo& device) override;
    void close() override;
    void on_mouse_read() override;
    void warp_pointer(int16_t x, int16_t y) override;

    void on_key_test() override;
    uint64_t now_ms() override { return now_; }
    void delay_ms(uint32_t ms) override { now_ += ms; }
    void tone(uint32_t) override {}
    int64_t calendar_time() override;
    // Appended, one line an utterance, to the file ZONKLE_SPEECH_LOG names.
    void say(std::string_view utf8) override;

    ScriptDevice* script() { return script_.get(); }
    bool is_open() const { return open_; }

  private:
    // At a look at the input: when the program idles during a script's wait,
    // the clock moves on.
    void sleep(bool idle);

    std::unique_ptr<ScriptDevice> script_;
    uint64_t now_ = 0;
    int64_t calendarBase_;
    bool installed_ = false;
    bool open_ = false;
    bool inHook_ = false;
    IdleWait idle_;
    uint64_t noWorkUntil_ = 0; // the wait's end, when the last look found no timed work asked for
    bool centrePending_ = false;
    int16_t centreX_ = 0, centreY_ = 0; // the script device itself looks at the keyboard
};

// Calendar time a headless run starts at: ZONKLE_TIME when it holds a
// number of seconds since 1970, else the real time.
int64_t headless_start_time();

} // namespace host
