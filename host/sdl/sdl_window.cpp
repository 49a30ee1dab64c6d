/*
 * Runs the program in an SDL window: its picture, keys, pointer, sound, speech and title. The
 * backend registers itself as display driver and host link, and the hooks the program calls are
 * passed on to loop_, which uses the backend as its event source. pump() drains SDL's queue into
 * keystrokes, pointer changes and redraws, then does the timed work of pausing the speaker and
 * restoring the title. That work happens nowhere else, so idle_limit() cuts waits short to bring
 * pump() round in time.
 */
#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "gfx/driver.h"
#include "host/hook_loop.h"
#include "host/key_feed.h"
#include "host/keys.h"
#include "host/sdl/desktop_speech.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_present.h"
#include "host/sdl/window_open.h"
#include "host/sdl/window_pointer.h"
#include "pc/clock.h"
#include "pc/host_link.h"
#include "pc/keyboard.h"
#include "pc/messages.h"

namespace host {

namespace {

constexpr const char* kTitle = "Zonkle Memo";
constexpr uint64_t kTitleNoteMs = 3000;
// Keys go into the whole keyboard buffer; far more than anyone types ahead
// wait behind it, and a paste beyond that is cut there.
constexpr int kKeyRoom = 16;
constexpr std::size_t kTypeAheadLimit = 4096;

// Owns the window, its presenter and the speaker, and can be opened again after close(). The
// public part is what the program calls; the private EventSource part is for loop_. With a script
// given, the person's typing and pointer are not used, though the host's own keys, such as the
// screenshot key, still work.
class WindowBackend : public Backend,
                      public gfx::DisplayDriver,
                      public pc::HostLink,
                      private EventSource {
  public:
    // Members are built in the order they are declared: options_ and script_ must come before
    // loop_ and pointer_, since script_.get() and pointer_use() read them here.
    WindowBackend(const gfx::DeviceOptions& options, std::unique_ptr<ScriptDevice> script)
        : options_(options), script_(std::move(script)), start_(std::chrono::steady_clock::now()),
          loop_(*this, script_.get(), HookLoop::Flush::AtEveryHook),
          pointer_(loop_, pointer_use()) {
        gfx::set_display_driver(this);
        pc::set_host_link(this);
    }

    // The global pointers are cleared first so that no hook reaches a backend being taken apart.
    // The window and the audio device go before SDL_Quit, which would pull SDL from under them.
    ~WindowBackend() override {
        gfx::set_display_driver(nullptr);
        pc::set_host_link(nullptr);
        close();
        speaker_.close();
        if (SDL_WasInit(0))
            SDL_Quit();
    }

    bool open(const gfx::DeviceInfo& device) override {
        // Opening again replaces the window; SDL's video stays up and is not started twice.
        close();
        if (!SDL_WasInit(SDL_INIT_VIDEO) && !start_video())
            return false;
        width_ = device.width;
        height_ = device.height;
        const Placement pic = picture_size(width_, height_);
        window_ =
            create_window(kTitle, pic, window_scale(pic, options_.scale), options_.fullscreen);
        if (window_)
            presenter_ = make_window_presenter(window_, width_, height_);
        if (!presenter_) {
            // Copied before close(), whose SDL calls could change the error text.
            const std::string why = SDL_GetError();
            close();
            return no_window(why.c_str());
        }
        SDL_SetWindowMinimumSize(window_, std::max(1, pic.w / 2), std::max(1, pic.h / 2));
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        SDL_DisplayMode mode;
        uint64_t refreshMs = 16;
        // 60 Hz gives 16 ms and 144 Hz gives 6; the lower bound of 1 covers rates above 1000. An
        // unknown rate keeps 16.
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
            refreshMs = std::max<uint64_t>(1, 1000 / static_cast<uint64_t>(mode.refresh_rate));
        loop_.set_presenter(presenter_.get(), refreshMs);
        // The pointer is opened before the loop, which is told the pointer's buttons.
        pointer_.opened(window_, *presenter_, width_, height_);
        loop_.opened(device, pointer_.buttons());
        if (!pendingNote_.empty()) {
            show_title_note(pendingNote_, pendingNoteMs_);
            pendingNote_.clear();
        }
        return true;
    }

    // Goes from user to owner: the loop and the pointer let go, then the presenter is destroyed,
    // then the window its renderer draws on. It may be called with nothing open, as open() does
    // the first time.
    void close() override {
        loop_.set_presenter(nullptr);
        pointer_.closed();
        presenter_.reset();
        if (window_)
            SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    void on_mouse_read() override { loop_.mouse_read(); }
    void on_key_test() override { loop_.key_test(); }
    void delay_ms(uint32_t ms) override { loop_.delay(ms); }

    void warp_pointer(int16_t x, int16_t y) override {
        loop_.warped(x, y);
        pointer_.move_to(x, y);
    }

    // Counted from construction on a steady clock, so changes of the system time don't disturb
    // tones, waits or title notes.
    uint64_t now_ms() override {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start_)
                                         .count());
    }

    void tone(uint32_t hz) override { speaker_.tone(hz); }
    void timed_tone(uint32_t hz, uint32_t ms) override { speaker_.timed(hz, ms, now_ms()); }

    int64_t calendar_time() override { return static_cast<int64_t>(std::time(nullptr)); }

    void title_note(std::string_view utf8, uint32_t ms) override {
        if (window_) {
            show_title_note(std::string(utf8), ms);
        } else {
            // A later note replaces one still waiting. Its time starts when open() shows it, not
            // now.
            pendingNote_ = utf8;
            pendingNoteMs_ = ms;
        }
    }

    void say(std::string_view utf8) override { speech_.say(utf8, false); }
    void say_instead(std::string_view utf8) override { speech_.say(utf8, true); }

  private:
    // Static because it runs while speech_ is being initialised, before the object is complete.
    static SpeechOptions speech_options() {
        std::string warning;
        SpeechOptions o = SpeechOptions::from_environment(warning);
        if (!warning.empty())
            std::fprintf(stderr, "%s\n", warning.c_str());
        return o;
    }

    PointerState start_pointer(PointerState) override { return pointer_.start(); }

    // A wait of 0 ms is none: the idle wait's length stays as it is. An
    // endless one sleeps until the next event.
    std::optional<bool> wait(uint32_t ms, Wait) override {
        if (ms == 0)
            return std::nullopt;
        // With a null event SDL leaves the event in its queue, for pump() to take.
        if (ms == IdleWait::kForever)
            return SDL_WaitEvent(nullptr) == 1;
        // SDL takes a signed int, so longer waits are capped; a timeout gives false.
        return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(ms, INT32_MAX))) ==
               1;
    }

    // The next missing-character tone and the title's note end it on time.
    uint32_t idle_limit(uint64_t now, uint32_t ms) override {
        ms = speaker_.idle_limit(now, ms);
        if (titleNoteUntil_ == 0)
            return ms;
        // With the note due at 5000, now at 4700 and 1000 ms asked, the wait is 300 ms; an overdue
        // note gives 0.
        return static_cast<uint32_t>(
            std::min<uint64_t>(ms, titleNoteUntil_ > now ? titleNoteUntil_ - now : 0));
    }

    WindowPointer::Use pointer_use() const {
        if (script_)
            return WindowPointer::Use::None;
        return options_.input == gfx::Pointing::Mouse ? WindowPointer::Use::Read
                                                      : WindowPointer::Use::Moved;
    }
    bool host_keys() const { return !script_; }

    // Closing the window doesn't end the program: it gets a keystroke and decides for itself. This
    // goes straight to the keyboard buffer, not behind the keys waiting in typed_.
    void quit_key() { pc::kbd_push(pc::Keystroke{26, 44}); }

    void key_down(const SDL_KeyboardEvent& e) {
        const Uint16 m = e.keysym.mod;
        KeyEvent k;
        k.code = static_cast<uint16_t>(e.keysym.scancode);
        // SDL sets this bit for keys that have no character, such as arrows and function keys;
        // those pass 0 and are known by their scancode.
        k.symbol = (e.keysym.sym & SDLK_SCANCODE_MASK) ? 0 : static_cast<char32_t>(e.keysym.sym);
        k.mods.ctrl = (m & KMOD_CTRL) != 0;
        k.mods.shift = (m & KMOD_SHIFT) != 0;
        k.mods.leftAlt = (m & KMOD_LALT) != 0;
        k.mods.rightAlt = (m & KMOD_RALT) != 0;
        k.mods.numLock = (m & KMOD_NUM) != 0;
        k.mods.capsLock = (m & KMOD_CAPS) != 0;
        k.repeat = e.repeat != 0;
        const KeyResult r = keys_.key_down(k);
        if (r.action == KeyAction::ToggleFullScreen)
            toggle_fullscreen();
        else if (r.action == KeyAction::Screenshot)
            save_screenshot();
        else if (r.action == KeyAction::RepeatSpeech)
            speech_.repeat_last();
        else if (r.action == KeyAction::Keystroke && host_keys())
            typed_.push(r.stroke);
    }

    // Text with its key just before it is that key's; any other text (an
    // input method's commit, a compose sequence) is typed as it comes.
    void text_input(const char* text) {
        // The translator sees the text even under a script, so its record of the last key stays in
        // step; the result is then dropped.
        const std::vector<TextKey> typed = keys_.text(text);
        if (host_keys())
            typed_.add(typed);
    }

    // A character the code page lacks is not typed; a short low tone says so
    // while the keys after it go on.
    static void missing_character_tone() {
        pc::short_tone(kMissingCharacterToneHz, kMissingCharacterToneMs);
    }

    // The screen as the user sees it, pointer included, at the frame's size;
    // the title says where it went (or why not) for a few seconds.
    void save_screenshot() {
        std::string problem;
        const std::string folder = screenshot_folder(&problem);
        // HOME is the fallback for when the pictures folder doesn't exist.
        const std::string path =
            screenshot_path(folder.c_str(), std::getenv("HOME"), std::time(nullptr));
        std::string error;
        std::string note = write_screenshot(path, error)
                               ? pc::fill(pc::tr("Saved %s"), {path})
                               : pc::fill(pc::tr("Cannot save %s: %s"), {path, error});
        // A folder problem is added even to a successful save, since the picture may have landed
        // somewhere unexpected.
        if (!problem.empty())
            note += " (" + problem + ")";
        show_title_note(note, kTitleNoteMs);
    }

    void show_title_note(const std::string& note, uint64_t ms) {
        SDL_SetWindowTitle(window_, note.c_str());
        // A new note replaces the one on show and starts its own time; there is no queue.
        titleNoteUntil_ = now_ms() + ms;
    }

    void end_title_note() {
        // 0 means that no note is showing, which keeps the title from being set again at every
        // pump.
        if (titleNoteUntil_ != 0 && now_ms() >= titleNoteUntil_) {
            SDL_SetWindowTitle(window_, kTitle);
            titleNoteUntil_ = 0;
        }
    }

    void toggle_fullscreen() {
        if (!window_)
            return;
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // The output size changes with the mode, so the whole frame has to be drawn anew.
        loop_.redraw_all();
    }

    // Empties the queue in one go and returns whether there was any event. The work after the loop
    // is done even when there was none, since tones and notes end by the clock.
    bool pump() override {
        bool any = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            any = true;
            // A key's text comes right after it; after anything else, text
            // comes without a key.
            if (e.type != SDL_TEXTINPUT)
                keys_.end_key();
            switch (e.type) {
            case SDL_QUIT:
                quit_key();
                break;
            case SDL_WINDOWEVENT:
                // Any window event but a close asks for a full redraw, which covers resizing and
                // uncovering without telling them apart.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    quit_key();
                else
                    loop_.redraw_all();
                // Button releases outside the window may not arrive here. The argument tells a
                // lost focus from a pointer that merely left.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_LEAVE)
                    pointer_.release_lost_buttons(e.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
                break;
            case SDL_KEYDOWN:
                key_down(e.key);
                break;
            case SDL_TEXTINPUT:
                text_input(e.text.text);
                break;
            case SDL_MOUSEMOTION:
                pointer_.moved(e.motion);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                pointer_.button_changed(e.button);
                break;
            default:
                break;
            }
        }
        // The queue is empty: text arriving at a later pump must not be taken for the last key's.
        keys_.end_key();
        // Keys waiting for room in the keyboard buffer go in as the program
        // takes keys.
        typed_.feed(kKeyRoom, missing_character_tone);
        // Pauses the device once a timed tone has run out; idle_limit() made sure the loop woke
        // for it.
        speaker_.settle(now_ms());
        end_title_note();
        return any;
    }

    gfx::DeviceOptions options_;
    std::unique_ptr<ScriptDevice> script_;
    std::chrono::steady_clock::time_point start_;
    // Declared after script_ and before pointer_, which holds on to it; destruction runs the other
    // way, so the pointer goes first.
    HookLoop loop_;
    WindowPointer pointer_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
    SdlSpeaker speaker_;
    DesktopSpeech speech_{speech_options()};
    KeyTranslator keys_;
    KeyFeed typed_{kTypeAheadLimit};
    int width_ = 0, height_ = 0;
    uint64_t titleNoteUntil_ = 0; // when the title goes back to the program's name
    std::string pendingNote_;     // a note given before the window opened
    uint32_t pendingNoteMs_ = 0;
};

} // namespace

std::unique_ptr<Backend> make_window_backend(const gfx::DeviceOptions& options,
                                             std::unique_ptr<ScriptDevice> script) {
    return std::make_unique<WindowBackend>(options, std::move(script));
}

} // namespace host
