#include "host/web/web_backend.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "gfx/driver.h"
#include "host/calendar_start.h"
#include "host/frame_place.h"
#include "host/idle_wait.h"
#include "host/keys.h"
#include "host/pointer_queue.h"
#include "host/script_device.h"
#include "host/text_feed.h"
#include "host/web/dom_keys.h"
#include "host/web/page_link.h"
#include "pc/clock.h"
#include "pc/host_link.h"
#include "pc/keyboard.h"

namespace host {
namespace {

// The browser gets the thread at least this often, even from a busy loop.
constexpr double kLongestRunMs = 50;
// Keys wait in the page while the buffer is this full, so none is dropped.
constexpr int kKeyRoom = 14;

class WebBackend : public Backend, public gfx::DisplayDriver, public pc::HostLink {
  public:
    explicit WebBackend(const gfx::DeviceOptions& options)
        : options_(options), start_(web::page_now_ms()), fixedTime_(calendar_start_setting()) {
        gfx::set_display_driver(this);
        pc::set_host_link(this);
    }

    ~WebBackend() override {
        gfx::set_display_driver(nullptr);
        pc::set_host_link(nullptr);
        web::play_tone(0);
    }

    bool open(const gfx::DeviceInfo& device) override {
        width_ = device.width;
        height_ = device.height;
        rgb_.assign(static_cast<std::size_t>(width_) * height_, 0);
        dirty_ = true;
        pointer_.reset({static_cast<int16_t>(width_ / 2), static_cast<int16_t>(height_ / 2), 0});
        centrePending_ = true;
        return true;
    }

    void close() override { width_ = height_ = 0; }

    void on_mouse_read() override {
        if (inHook_)
            return;
        HookGuard guard(inHook_);
        if (centrePending_) {
            // The pointer starts at the centre once the display start is over.
            centrePending_ = false;
            gfx::feed_pointer(pointer_.fed().x, pointer_.fed().y, 0);
        }
        const bool active = pump();
        if (const auto p = pointer_.reading())
            gfx::feed_pointer(p->x, p->y, p->buttons);
        if (idleWait_.idle_at_mouse_read(active, !pointer_.empty()))
            idle();
        else
            keep_page_live();
    }

    void warp_pointer(int16_t x, int16_t y) override {
        // The browser cannot move its pointer; the kit's pointer moves alone,
        // and the next host move is judged from there.
        pointer_.warped(x, y);
    }

    void on_key_test() override {
        if (inHook_)
            return;
        HookGuard guard(inHook_);
        const bool active = pump();
        if (idleWait_.idle_at_key_test(active, !pointer_.empty(), pc::kbd_hit()))
            idle();
        else
            keep_page_live();
    }

    uint64_t now_ms() override { return static_cast<uint64_t>(web::page_now_ms() - start_); }

    void delay_ms(uint32_t ms) override {
        // Input is queued and frames shown during a delay.
        const uint64_t end = now_ms() + ms;
        for (uint64_t now = now_ms(); now < end; now = now_ms()) {
            pump();
            yield(static_cast<uint32_t>(std::min<uint64_t>(end - now, 50)), false);
        }
    }

    void tone(uint32_t hz) override { web::play_tone(hz); }

    int64_t calendar_time() override {
        return fixedTime_ ? *fixedTime_ : static_cast<int64_t>(std::time(nullptr));
    }

    void say(std::string_view utf8) override { web::say(utf8); }
    void name_document(std::string_view utf8) override { web::name_document(utf8); }

  private:
    bool host_pointer() const { return options_.input == gfx::Pointing::Mouse; }

    // Takes the page's events; keys only while the keyboard buffer has room
    // (the rest stay queued in the page). True when there was any.
    bool pump() {
        bool any = feed_text();
        // Events after a text wait until all of it is typed, so nothing
        // overtakes it.
        while (text_.empty()) {
            const web::PageEvent e = web::next_event(pc::kbd_count() < kKeyRoom);
            if (e.kind == web::PageEvent::Kind::None)
                break;
            any = true;
            switch (e.kind) {
            case web::PageEvent::Kind::Key:
                key(e);
                break;
            case web::PageEvent::Kind::Pointer:
                pointer(e);
                break;
            case web::PageEvent::Kind::Resize:
                roomW_ = e.x;
                roomH_ = e.y;
                dirty_ = true;
                break;
            case web::PageEvent::Kind::Text:
                text_.add(e.text);
                feed_text();
                break;
            case web::PageEvent::Kind::None:
                break;
            }
        }
        if (any)
            idleWait_.woken();
        return any;
    }

    void key(const web::PageEvent& e) {
        web::DomKey k;
        k.code = e.code;
        k.key = e.key;
        k.ctrl = e.ctrl;
        k.alt = e.alt;
        k.altGraph = e.altGraph;
        k.shift = e.shift;
        k.numLock = e.numLock;
        k.capsLock = e.capsLock;
        k.repeat = e.repeat;
        const web::DomStrokes d = keys_.strokes(k);
        for (const pc::Keystroke& s : d.strokes)
            pc::kbd_push(s);
        // A character the code page lacks is not typed; a short low tone
        // says so, as in the window.
        if (d.missing)
            web::play_beep(kMissingCharacterToneHz, kMissingCharacterToneMs);
    }

    bool feed_text() { return text_.feed(now_ms(), kKeyRoom, web::play_beep); }

    // Queues the pointer's states for the readings to come.
    void pointer(const web::PageEvent& e) {
        if (!host_pointer() || width_ <= 0 || height_ <= 0)
            return;
        const PointerState s{static_cast<int16_t>(std::clamp(e.x, 0, width_ - 1)),
                             static_cast<int16_t>(std::clamp(e.y, 0, height_ - 1)), e.buttons};
        if (const auto p = pointer_.push(s))
            gfx::feed_pointer(p->x, p->y, p->buttons);
    }

    // Draws what changed of the frame into the page when it or the pointer
    // changed (the browser paints it when it gets the thread back): only
    // the changed rectangle is composed, turned into canvas bytes and put
    // into the canvas; all of it when the page's room changed.
    void present() {
        if (width_ <= 0 || height_ <= 0)
            return;
        const uint64_t gen = gfx::frame_generation();
        if (gen == shownGeneration_ && !dirty_)
            return;
        const std::optional<gfx::PixelRect> changed = gfx::compose_rgb_changed(rgb_, dirty_);
        shownGeneration_ = gen;
        if (!changed && !dirty_)
            return;
        const gfx::PixelRect r =
            dirty_ || !changed ? gfx::PixelRect{0, 0, width_, height_} : *changed;
        rgba_.resize(rgb_.size());
        // 0x00RRGGBB to the canvas's R, G, B, A bytes.
        for (int y = r.y; y < r.y + r.h; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * width_;
            for (std::size_t i = row + r.x; i < row + r.x + r.w; ++i) {
                const uint32_t p = rgb_[i];
                rgba_[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
            }
        }
        Placement css = picture_size(width_, height_);
        if (options_.scale > 0) {
            css.w *= options_.scale;
            css.h *= options_.scale;
        } else if (roomW_ > 0 && roomH_ > 0) {
            css = place_frame(width_, height_, roomW_, roomH_);
        }
        web::show_frame(rgba_, width_, height_, {r.x, r.y, r.w, r.h}, css.w, css.h);
        dirty_ = false;
    }

    void yield(uint32_t ms, bool idle) {
        present();
        web::wait_for_event(ms, idle);
        lastYield_ = web::page_now_ms();
    }

    // A loop that keeps finding work still lets the browser paint and
    // deliver input now and then.
    void keep_page_live() {
        if (web::page_now_ms() - lastYield_ >= kLongestRunMs)
            yield(0, false);
    }

    // Nothing to do: wait for the next page event, until the program's next
    // timed work (the caret's blink) or for a wait that starts short and
    // grows while nothing happens.
    void idle() {
        uint32_t wait = idleWait_.sleep_ms(now_ms(), pc::take_wake_deadline());
        // Text still to type waits at most for the gap after a tone.
        if (!text_.empty())
            wait = std::min<uint32_t>(wait, TextFeed::kToneGapMs);
        yield(wait, text_.empty());
        if (web::event_waiting(true))
            idleWait_.woken();
        else
            idleWait_.slept();
    }

    gfx::DeviceOptions options_;
    double start_;
    std::optional<int64_t> fixedTime_;
    web::DomKeyTranslator keys_;
    TextFeed text_;
    std::vector<uint32_t> rgb_;  // the screen as compose_rgb_changed keeps it
    std::vector<uint32_t> rgba_; // the same as canvas bytes
    int width_ = 0, height_ = 0;
    int roomW_ = 0, roomH_ = 0;
    uint64_t shownGeneration_ = 0;
    bool dirty_ = false;
    PointerQueue pointer_;
    bool centrePending_ = false;
    bool inHook_ = false;
    IdleWait idleWait_;
    double lastYield_ = 0;
};

} // namespace

std::unique_ptr<Backend> make_web_backend(const gfx::DeviceOptions& options) {
    return std::make_unique<WebBackend>(options);
}

} // namespace host
