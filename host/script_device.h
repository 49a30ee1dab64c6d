#pragma once
// The script input device: parsed steps played into the keyboard buffer and
// the pointer (guarantees in docs/backends.md).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/script_parse.h"

namespace host {

// Plays steps into the keyboard buffer and the pointer. The backend calls
// the hooks at every mouse reading and keyboard test, after its clock moved.
class ScriptDevice {
  public:
    // How the run ends when the script cannot go on: status 3 when input
    // is exhausted, 2 when a screenshot cannot be written. The default
    // writes the message on stderr and exits with the status.
    using EndHandler = std::function<void(int status, const std::string& message)>;
    // Writes the screen as the user sees it to a PNG file; false with a
    // reason when it cannot.
    using ShotWriter = std::function<bool(const std::string& path, std::string& error)>;

    ScriptDevice(std::vector<ScriptStep> steps, ShotWriter shot);

    void append(std::vector<ScriptStep> steps);
    void set_end_handler(EndHandler handler) { end_ = std::move(handler); }

    // The display opened with this size: the pointer goes to its centre.
    // Steps begin at the first mouse reading after that (kit start is over
    // by then, so nothing the script types is flushed by it).
    void display_opened(int16_t width, int16_t height, uint64_t now);
    // Starts the steps now, without waiting for a display (tests of the
    // keyboard alone).
    void start(uint64_t now) {
        if (!started_) {
            started_ = true;
            lastProgress_ = now;
        }
    }
    // Called before the graphics kit samples the pointer.
    void on_mouse_read(uint64_t now);
    // Called before the keyboard buffer is looked at.
    void on_key_test(uint64_t now);

    // MoveMouse moved the pointer: later button steps happen there.
    void warped(int16_t x, int16_t y) {
        x_ = x;
        y_ = y;
    }

    // Every step applied and complete, as the last hook saw it (a key read
    // since then counts at the next mouse reading or keyboard test).
    bool done() const { return next_ == steps_.size(); }
    bool started() const { return started_; }
    // A step could be applied now or a wait is running: the backend should
    // not block for long. Milliseconds until the running wait ends, 0 when
    // something is due at once, nothing when the device waits for the
    // program.
    std::optional<uint64_t> due_in(uint64_t now) const;
    int16_t pointer_x() const { return x_; }
    int16_t pointer_y() const { return y_; }
    int16_t buttons() const { return buttons_; }

    // Program clock the device waits, after its last step, before it ends
    // the run as exhausted; the same time without progress on a step ends
    // it as stalled.
    static constexpr uint64_t kIdleLimitMs = 10000;

  private:
    // MouseAgain: a mouse reading right after another, with no keyboard
    // test between.
    enum class Hook { Mouse, MouseAgain, Key };
    void pump(Hook hook, uint64_t now);
    bool apply(const ScriptStep& step, Hook hook, uint64_t now);
    bool complete(const ScriptStep& step, uint64_t now) const;
    void feed() const;
    void end(int status, const std::string& message);

    std::vector<ScriptStep> steps_;
    ShotWriter shot_;
    EndHandler end_;
    std::size_t next_ = 0; // first step not complete
    bool applied_ = false; // steps_[next_] has been applied
    bool open_ = false;    // display open
    bool started_ = false;
    bool ended_ = false;
    bool lastHookMouse_ = false;
    uint64_t mouseReads_ = 0; // mouse readings taken so far
    uint64_t appliedAtRead_ = 0;
    uint64_t waitUntil_ = 0;
    uint64_t lastProgress_ = 0;
    int16_t x_ = 0, y_ = 0, buttons_ = 0;
};

} // namespace host
