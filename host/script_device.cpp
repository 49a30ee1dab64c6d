#include "host/script_device.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "gfx/driver.h"

namespace host {

ScriptDevice::ScriptDevice(std::vector<ScriptStep> steps, ShotWriter shot)
    : steps_(std::move(steps)), shot_(std::move(shot)) {
    end_ = [](int status, const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        std::exit(status);
    };
}

void ScriptDevice::append(std::vector<ScriptStep> steps) {
    for (auto& s : steps)
        steps_.push_back(std::move(s));
}

void ScriptDevice::display_opened(int16_t width, int16_t height, uint64_t now) {
    open_ = true;
    if (!started_) {
        x_ = static_cast<int16_t>(width / 2);
        y_ = static_cast<int16_t>(height / 2);
        buttons_ = 0;
        lastProgress_ = now;
    }
    feed();
}

void ScriptDevice::feed() const {
    gfx::feed_pointer(x_, y_, buttons_);
}

void ScriptDevice::on_mouse_read(uint64_t now) {
    if (open_ && !started_) {
        started_ = true;
        lastProgress_ = now;
        // Display start may have reset the graphics kit's pointer.
        feed();
    }
    pump(lastHookMouse_ ? Hook::MouseAgain : Hook::Mouse, now);
    lastHookMouse_ = true;
    ++mouseReads_;
}

void ScriptDevice::on_key_test(uint64_t now) {
    pump(Hook::Key, now);
    lastHookMouse_ = false;
}

std::optional<uint64_t> ScriptDevice::due_in(uint64_t now) const {
    if (!started_ || done())
        return std::nullopt;
    const ScriptStep& s = steps_[next_];
    if (s.kind == ScriptStep::Kind::Wait)
        return applied_ && waitUntil_ > now ? waitUntil_ - now : 0;
    return 0;
}

bool ScriptDevice::apply(const ScriptStep& s, Hook hook, uint64_t now) {
    using K = ScriptStep::Kind;
    switch (s.kind) {
    case K::Key:
        // Only into an empty buffer, with no half-read extended key, so
        // the key before it has been read.
        if (pc::kbd_hit())
            return false;
        pc::kbd_push(s.key);
        break;
    case K::Move:
        x_ = s.x;
        y_ = s.y;
        feed();
        break;
    case K::Press:
        buttons_ = static_cast<int16_t>(buttons_ | s.button);
        feed();
        break;
    case K::Release:
        buttons_ = static_cast<int16_t>(buttons_ & ~s.button);
        feed();
        break;
    case K::Wait:
        waitUntil_ = now + s.ms;
        break;
    case K::Shot: {
        // The program waits for input with nothing pending: a keyboard
        // test that will find the buffer empty, or, with a button held, a
        // loop that reads only the mouse (a held bar entry, a drag). Two
        // mouse readings in a row with no button held are the program at
        // work between waits.
        const bool mouseWait = hook == Hook::MouseAgain && buttons_ != 0;
        if ((hook != Hook::Key && !mouseWait) || pc::kbd_hit())
            return false;
        std::string error;
        if (!shot_ || !shot_(s.file, error))
            end(2, "script:" + std::to_string(s.line) + ": cannot write " + s.file +
                       (error.empty() ? "" : ": " + error));
        break;
    }
    }
    appliedAtRead_ = mouseReads_;
    return true;
}

bool ScriptDevice::complete(const ScriptStep& s, uint64_t now) const {
    using K = ScriptStep::Kind;
    switch (s.kind) {
    case K::Key:
        return !pc::kbd_hit();
    case K::Move:
    case K::Press:
    case K::Release:
        // Two readings of the mouse have sampled the change.
        return mouseReads_ >= appliedAtRead_ + 2;
    case K::Wait:
        return now >= waitUntil_;
    case K::Shot:
        return true;
    }
    return true;
}

void ScriptDevice::pump(Hook hook, uint64_t now) {
    if (!started_ || ended_)
        return;
    while (next_ < steps_.size()) {
        const ScriptStep& s = steps_[next_];
        if (!applied_) {
            if (!apply(s, hook, now))
                break;
            applied_ = true;
            if (ended_)
                return;
        }
        if (!complete(s, now))
            break;
        ++next_;
        applied_ = false;
        lastProgress_ = now;
    }
    // Keys that others put in the buffer mean the program has input; a key
    // of the script that stays unread does not.
    const bool ownKey = !done() && applied_ && steps_[next_].kind == ScriptStep::Kind::Key;
    if (!ownKey && pc::kbd_hit())
        lastProgress_ = now;
    if (now < lastProgress_ + kIdleLimitMs)
        return;
    if (done()) {
        end(3, "script: input exhausted");
    } else if (steps_[next_].kind != ScriptStep::Kind::Wait || !applied_) {
        end(3, "script: input exhausted: the step of line " + std::to_string(steps_[next_].line) +
                   " was not taken up in 10 s");
    }
}

void ScriptDevice::end(int status, const std::string& message) {
    ended_ = true;
    end_(status, message);
}

} // namespace host
