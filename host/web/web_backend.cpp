#include "host/web/web_backend.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "gfx/driver.h"
#include "host/calendar_start.h"
#include "host/frame_place.h"
#include "host/hook_loop.h"
#include "host/key_feed.h"
#include "host/keys.h"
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
// More than any field takes (the page's text events are cut to it).
constexpr std::size_t kFeedLimit = 256;

class WebBackend : public Backend,
                   public gfx::DisplayDriver,
                   public pc::HostLink,
                   private EventSource,
                   private Presenter {
  public:
    explicit WebBackend(const gfx::DeviceOptions& options)
        : options_(options), start_(web::page_now_ms()), fixedTime_(calendar_start_setting()),
          loop_(*this, nullptr, HookLoop::Flush::BeforeWaits) {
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
        loop_.set_presenter(this);
        loop_.opened(device);
        return true;
    }

    void close() override {
        width_ = height_ = 0;
        loop_.set_presenter(nullptr);
    }

    void on_mouse_read() override { loop_.mouse_read(); }
    void on_key_test() override { loop_.key_test(); }
    void delay_ms(uint32_t ms) override { loop_.delay(ms); }

    // The browser cannot move its pointer; the kit's pointer moves alone,
    // and the next host move is judged from there.
    void warp_pointer(int16_t x, int16_t y) override { loop_.warped(x, y); }

    uint64_t now_ms() override { return static_cast<uint64_t>(web::page_now_ms() - start_); }

    void tone(uint32_t hz) override { web::play_tone(hz); }
    void timed_tone(uint32_t hz, uint32_t ms) override { web::play_beep(hz, ms); }

    int64_t calendar_time() override {
        return fixedTime_ ? *fixedTime_ : static_cast<int64_t>(std::time(nullptr));
    }

    void say(std::string_view utf8) override { web::say(utf8); }
    void name_document(std::string_view utf8) override { web::name_document(utf8); }
    void top_window(int left, int top, int right, int bottom) override {
        web::top_window(left, top, right, bottom);
    }

  private:
    bool host_pointer() const { return options_.input == gfx::Pointing::Mouse; }

    // Takes the page's events; keys only while the keyboard buffer has room
    // (the rest stay queued in the page). True when there was any.
    bool pump() override {
        bool any = feed_keys();
        // Events after a text or a tone wait until all of it is typed or
        // sounded, so nothing overtakes it.
        while (feed_.empty()) {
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
                loop_.redraw_all();
                break;
            case web::PageEvent::Kind::Text:
                feed_.add(e.text);
                feed_keys();
                break;
            case web::PageEvent::Kind::None:
                break;
            }
        }
        return any;
    }

    // Gives the browser the thread (it paints then). The page is told the
    // program is idle only when no text or tone waits.
    std::optional<bool> wait(uint32_t ms, Wait why) override {
        web::wait_for_event(ms, why == Wait::Idle && feed_.empty());
        lastYield_ = web::page_now_ms();
        if (why != Wait::Idle)
            return std::nullopt;
        return web::event_waiting(true);
    }

    // A loop that keeps finding work still lets the browser paint and
    // deliver input now and then.
    bool yield_due() override { return web::page_now_ms() - lastYield_ >= kLongestRunMs; }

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
            feed_.push(s);
        // A character the code page lacks is not typed; a short low tone
        // says so, as in the window, and holds no key.
        if (d.missing)
            feed_.push_tone();
        feed_keys();
    }

    bool feed_keys() {
        return feed_.feed(kKeyRoom,
                          [] { pc::short_tone(kMissingCharacterToneHz, kMissingCharacterToneMs); });
    }

    // Queues the pointer's states for the readings to come.
    void pointer(const web::PageEvent& e) {
        if (!host_pointer() || width_ <= 0 || height_ <= 0)
            return;
        loop_.pointer_state({static_cast<int16_t>(std::clamp(e.x, 0, width_ - 1)),
                             static_cast<int16_t>(std::clamp(e.y, 0, height_ - 1)), e.buttons});
    }

    // Draws what changed of the frame into the canvas (the browser paints it
    // when it gets the thread back): the rectangle turned into canvas bytes,
    // at the size the page's room or the scale gives the picture.
    bool present(std::span<const uint32_t> rgb, int width, int height, const gfx::PixelRect& r,
                 bool) override {
        rgba_.resize(rgb.size());
        // 0x00RRGGBB to the canvas's R, G, B, A bytes.
        for (int y = r.y; y < r.y + r.h; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * width;
            for (std::size_t i = row + r.x; i < row + r.x + r.w; ++i) {
                const uint32_t p = rgb[i];
                rgba_[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
            }
        }
        Placement css = picture_size(width, height);
        if (options_.scale > 0) {
            // A scale the page's room cannot hold is lowered to one it can, as the window
            // does: a picture larger than the room would hide the menu bar out of reach.
            int scale = options_.scale;
            while (scale > 1 && roomW_ > 0 && roomH_ > 0 &&
                   (css.w * scale > roomW_ || css.h * scale > roomH_)) {
                --scale;
            }
            css.w *= scale;
            css.h *= scale;
        } else if (roomW_ > 0 && roomH_ > 0) {
            css = place_frame(width, height, roomW_, roomH_);
        }
        web::show_frame(rgba_, width, height, {r.x, r.y, r.w, r.h}, css.w, css.h);
        return true;
    }

    gfx::DeviceOptions options_;
    double start_;
    std::optional<int64_t> fixedTime_;
    HookLoop loop_;
    web::DomKeyTranslator keys_;
    KeyFeed feed_{kFeedLimit};
    std::vector<uint32_t> rgba_; // the screen as canvas bytes
    int width_ = 0, height_ = 0;
    int roomW_ = 0, roomH_ = 0;
    double lastYield_ = 0;
};

} // namespace

std::unique_ptr<Backend> make_web_backend(const gfx::DeviceOptions& options) {
    return std::make_unique<WebBackend>(options);
}

} // namespace host
