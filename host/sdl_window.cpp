#include "host/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gfx/driver.h"
#include "host/frame_rect.h"
#include "host/icon.h"
#include "host/idle_wait.h"
#include "host/key_queue.h"
#include "host/keys.h"
#include "host/pointer_queue.h"
#include "host/screenshot.h"
#include "host/sdl_audio.h"
#include "host/x11_errors.h"
#include "pc/clock.h"
#include "pc/host_link.h"
#include "pc/keyboard.h"

namespace host {

int largest_scale(const Placement& picture, int usableW, int usableH) {
    // Leave room for the window's title bar.
    const int h = usableH - 48;
    int scale = 1;
    if (picture.w <= 0 || picture.h <= 0)
        return scale;
    while ((scale + 1) * picture.w <= usableW && (scale + 1) * picture.h <= h)
        ++scale;
    return scale;
}

std::string screenshot_path(const char* pictures, const char* home, std::time_t when) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = ".";
    if (pictures != nullptr && *pictures != '\0' && fs::is_directory(pictures, ec))
        folder = pictures;
    else if (home != nullptr && *home != '\0')
        folder = home;
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "zonkle-%Y%m%d-%H%M%S", &local);
    fs::path path = folder / (std::string(stamp) + ".png");
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
        path = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    return path.string();
}

namespace {

constexpr const char* kTitle = "Zonkle Memo";
constexpr uint64_t kTitleNoteMs = 3000;
// Whether a renderer draws on the processor: SDL's own software renderer, or
// OpenGL through a software rasteriser (Mesa's llvmpipe, softpipe, swrast).
bool renders_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return true;
    if (std::string_view(info.name).substr(0, 6) != "opengl")
        return false;
    // The renderer's context is current: ask it who draws.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    if (name == nullptr)
        return false;
    const std::string_view who(reinterpret_cast<const char*>(name));
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (who.find(soft) != std::string_view::npos)
            return true;
    }
    return false;
}

int16_t kit_buttons(Uint32 state) {
    int16_t b = 0;
    if (state & SDL_BUTTON_LMASK)
        b |= 4;
    if (state & SDL_BUTTON_MMASK)
        b |= 2;
    if (state & SDL_BUTTON_RMASK)
        b |= 1;
    return b;
}

class WindowBackend : public Backend, public gfx::DisplayDriver, public pc::HostLink {
  public:
    WindowBackend(const gfx::DeviceOptions& options, std::unique_ptr<ScriptDevice> script)
        : options_(options), script_(std::move(script)), start_(std::chrono::steady_clock::now()) {
        gfx::set_display_driver(this);
        pc::set_host_link(this);
    }

    ~WindowBackend() override {
        gfx::set_display_driver(nullptr);
        pc::set_host_link(nullptr);
        close();
        speaker_.close();
        if (SDL_WasInit(0))
            SDL_Quit();
    }

    bool open(const gfx::DeviceInfo& device) override {
        close();
        if (!SDL_WasInit(SDL_INIT_VIDEO) && !start_video())
            return false;
        width_ = device.width;
        height_ = device.height;
        const Placement pic = picture_size(width_, height_);
        if (!create_window(pic, window_scale(pic))) {
            const std::string why = SDL_GetError();
            close();
            return no_window(why.c_str());
        }
        SDL_SetWindowMinimumSize(window_, std::max(1, pic.w / 2), std::max(1, pic.h / 2));
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        SDL_DisplayMode mode;
        refreshMs_ = 16;
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
            refreshMs_ = std::max<uint64_t>(1, 1000 / static_cast<uint64_t>(mode.refresh_rate));
        rgb_.assign(static_cast<std::size_t>(width_) * height_, 0);
        dirty_ = true;
        if (script_) {
            script_->display_opened(device.width, device.height, now_ms());
        } else {
            pointerX_ = static_cast<int16_t>(width_ / 2);
            pointerY_ = static_cast<int16_t>(height_ / 2);
            pointer_.reset({pointerX_, pointerY_, hostButtons_});
            centrePending_ = true;
        }
        return true;
    }

    void close() override {
        if (texture_)
            SDL_DestroyTexture(texture_);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        drawsOnSurface_ = false;
        window_ = nullptr;
    }

    void on_mouse_read() override {
        if (inHook_)
            return;
        HookGuard guard(inHook_);
        if (centrePending_) {
            // The pointer starts at the centre once the display start is over.
            centrePending_ = false;
            gfx::feed_pointer(pointerX_, pointerY_, 0);
            warp_pointer(pointerX_, pointerY_);
        }
        const bool active = pump();
        if (const auto p = pointer_.reading())
            gfx::feed_pointer(p->x, p->y, p->buttons);
        if (script_)
            script_->on_mouse_read(now_ms());
        present_if_due();
        if (idleWait_.idle_at_mouse_read(active, !pointer_.empty()))
            idle();
    }

    void warp_pointer(int16_t x, int16_t y) override {
        if (script_)
            script_->warped(x, y);
        pointerX_ = x;
        pointerY_ = y;
        pointer_.warped(x, y);
        if (!window_ || width_ <= 0 || height_ <= 0 || script_)
            return;
        const Placement p = placement();
        const double f = output_factor();
        const int wx = static_cast<int>((p.x + (x * p.w + p.w / 2) / width_) / f);
        const int wy = static_cast<int>((p.y + (y * p.h + p.h / 2) / height_) / f);
        SDL_WarpMouseInWindow(window_, wx, wy);
    }

    void on_key_test() override {
        if (inHook_)
            return;
        HookGuard guard(inHook_);
        const bool active = pump();
        if (script_)
            script_->on_key_test(now_ms());
        present_if_due();
        if (idleWait_.idle_at_key_test(active, !pointer_.empty(), pc::kbd_hit()))
            idle();
    }

    uint64_t now_ms() override {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start_)
                                         .count());
    }

    void delay_ms(uint32_t ms) override {
        // The window stays live (input queued, frames shown) during a delay.
        const uint64_t end = now_ms() + ms;
        for (uint64_t now = now_ms(); now < end; now = now_ms()) {
            pump();
            present_if_due();
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint64_t>(end - now, 50)));
        }
    }

    void tone(uint32_t hz) override { speaker_.tone(hz); }

    int64_t calendar_time() override { return static_cast<int64_t>(std::time(nullptr)); }

  private:
    // Starts SDL's video on a display server; false (after the hint) when
    // there is none to show a window on.
    static bool start_video() {
        // SDL falls back on drivers that show nothing; only a display
        // server (or a driver the user asked for) counts as a window.
        const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
        if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            return no_window("no display server");
        if (std::getenv("DISPLAY"))
            handle_x11_errors();
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return no_window(SDL_GetError());
        std::atexit(SDL_Quit);
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        if (chosen || (driver != "offscreen" && driver != "dummy"))
            return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL fell back because the server named did not answer.
        const char* named = std::getenv("DISPLAY");
        if (named == nullptr)
            named = std::getenv("WAYLAND_DISPLAY");
        const std::string why =
            named ? "the display server '" + std::string(named) + "' does not answer"
                  : "no display server";
        return no_window(why.c_str());
    }

    // The --scale asked for, or the largest that fits the desktop; one that
    // does not fit becomes the largest that does, with a warning.
    int window_scale(const Placement& pic) const {
        SDL_Rect usable;
        const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
        const int fits = known ? largest_scale(pic, usable.w, usable.h) : 1;
        if (options_.scale <= 0)
            return fits;
        if (known && options_.scale > fits) {
            std::fprintf(stderr, "zonkle: --scale=%d does not fit the screen (%d x %d); using %d\n",
                         options_.scale, usable.w, usable.h, fits);
            return fits;
        }
        return options_.scale;
    }

    bool create_window(const Placement& pic, int scale) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   pic.w * scale, pic.h * scale, flags);
        if (!window_)
            return false;
        set_icon();
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ && !std::getenv("SDL_RENDER_DRIVER") && renders_in_software(renderer_)) {
            // No GPU: the renderer would redraw the whole window, on threads
            // of its own, at every present (a caret blink); drawing only what
            // changed into the window's surface costs far less.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            const SDL_Surface* surface = SDL_GetWindowSurface(window_);
            if (surface && surface->format->format == SDL_PIXELFORMAT_RGB888) {
                drawsOnSurface_ = true;
                return true;
            }
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
        }
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_)
            return false;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     width_, height_);
        return texture_ != nullptr;
    }

    void set_icon() {
        std::vector<uint32_t> icon = draw_icon(kWindowIconSize);
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
                icon.data(), kWindowIconSize, kWindowIconSize, 32, kWindowIconSize * 4,
                SDL_PIXELFORMAT_ARGB8888)) {
            SDL_SetWindowIcon(window_, s);
            SDL_FreeSurface(s);
        }
    }

    static bool no_window(const char* why) {
        std::fprintf(stderr,
                     "zonkle: cannot open a window (%s); run with --video=headless to go "
                     "without one\n",
                     why);
        return false;
    }

    // The output's size in its own pixels: the renderer's, or the window's
    // surface, which is in window coordinates.
    void output_size(int& ow, int& oh) const {
        if (renderer_)
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        else
            SDL_GetWindowSize(window_, &ow, &oh);
    }

    double output_factor() const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        output_size(ow, oh);
        return ww > 0 && ow > 0 ? static_cast<double>(ow) / ww : 1.0;
    }

    Placement placement() const {
        int ow = 0, oh = 0;
        output_size(ow, oh);
        return place_frame(width_, height_, ow, oh);
    }

    // Window coordinates to frame pixels, clamped to the frame.
    void to_frame(int wx, int wy) {
        const Placement p = placement();
        const double f = output_factor();
        if (p.w <= 0 || p.h <= 0)
            return;
        const long ox = static_cast<long>(wx * f) - p.x;
        const long oy = static_cast<long>(wy * f) - p.y;
        pointerX_ = static_cast<int16_t>(std::clamp<long>(ox * width_ / p.w, 0, width_ - 1));
        pointerY_ = static_cast<int16_t>(std::clamp<long>(oy * height_ / p.h, 0, height_ - 1));
    }

    bool host_pointer() const { return !script_ && options_.input == gfx::Pointing::Mouse; }
    bool host_keys() const { return !script_; }

    void quit_key() { pc::kbd_push(pc::Keystroke{26, 44}); }

    void key_down(const SDL_KeyboardEvent& e) {
        const Uint16 m = e.keysym.mod;
        KeyEvent k;
        k.code = static_cast<uint16_t>(e.keysym.scancode);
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
        else if (r.action == KeyAction::Keystroke && host_keys())
            typed_.push(r.stroke);
    }

    // Text with its key just before it is that key's; any other text (an
    // input method's commit, a compose sequence) is typed as it comes.
    void text_input(const char* text) {
        const std::vector<TextKey> typed = keys_.text(text);
        if (!host_keys())
            return;
        for (const TextKey& t : typed) {
            if (t.stroke)
                typed_.push(*t.stroke);
            else
                typed_.push_tone();
        }
    }

    // Keys waiting for room in the keyboard buffer go in as the program
    // takes keys.
    void feed_keys() { typed_.feed(missing_character_tone); }

    // A character the code page lacks is not typed; a short low tone says so.
    static void missing_character_tone() {
        pc::sound(kMissingCharacterToneHz);
        SDL_Delay(kMissingCharacterToneMs);
        pc::nosound();
    }

    // The screen as the user sees it, pointer included, at the frame's size;
    // the title says where it went (or why not) for a few seconds.
    void save_screenshot() {
        const std::string path =
            screenshot_path(screenshot_folder().c_str(), std::getenv("HOME"), std::time(nullptr));
        std::string error;
        const std::string note =
            write_screenshot(path, error) ? "Saved " + path : "Cannot save " + path + ": " + error;
        SDL_SetWindowTitle(window_, note.c_str());
        titleNoteUntil_ = now_ms() + kTitleNoteMs;
    }

    void end_title_note() {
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
        dirty_ = true;
    }

    void pointer_moved(const SDL_MouseMotionEvent& m) {
        if (!host_pointer() || !window_)
            return;
        to_frame(m.x, m.y);
        if (const auto p = pointer_.push({pointerX_, pointerY_, hostButtons_}))
            gfx::feed_pointer(p->x, p->y, p->buttons);
    }

    void button_changed(const SDL_MouseButtonEvent& b) {
        if (!host_pointer() || !window_)
            return;
        to_frame(b.x, b.y);
        const int16_t bit = kit_buttons(SDL_BUTTON(b.button));
        hostButtons_ = static_cast<int16_t>(b.type == SDL_MOUSEBUTTONDOWN ? hostButtons_ | bit
                                                                          : hostButtons_ & ~bit);
        pointer_.push({pointerX_, pointerY_, hostButtons_});
    }

    // A button held when the window loses the focus, or when the pointer
    // leaves it and the host no longer has that button down, would never
    // see its release: it is let go where the pointer was last, so that no
    // pull-down or repeat waits for it.
    void release_lost_buttons(bool focusLost) {
        if (!host_pointer() || !window_ || hostButtons_ == 0)
            return;
        int16_t still = 0;
        if (!focusLost) {
            int x = 0, y = 0;
            still = static_cast<int16_t>(kit_buttons(SDL_GetGlobalMouseState(&x, &y)) & hostButtons_);
        }
        if (still == hostButtons_)
            return;
        hostButtons_ = still;
        pointer_.push({pointerX_, pointerY_, hostButtons_});
    }

    // Delivers every waiting host event; true when there was any.
    bool pump() {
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
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    quit_key();
                else
                    dirty_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_LEAVE)
                    release_lost_buttons(e.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
                break;
            case SDL_KEYDOWN:
                key_down(e.key);
                break;
            case SDL_TEXTINPUT:
                text_input(e.text.text);
                break;
            case SDL_MOUSEMOTION:
                pointer_moved(e.motion);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                button_changed(e.button);
                break;
            default:
                break;
            }
        }
        keys_.end_key();
        feed_keys();
        if (any)
            idleWait_.woken();
        return any;
    }

    // Presents the frame when it or the pointer changed, at most once per
    // display refresh; a change that must wait is shown by a later hook.
    void present_if_due() {
        if (!texture_ && !drawsOnSurface_)
            return;
        end_title_note();
        const uint64_t gen = gfx::frame_generation();
        if (gen == shownGeneration_ && !dirty_)
            return;
        const uint64_t now = now_ms();
        if (presented_ && now < lastPresent_ + refreshMs_) {
            presentPending_ = true;
            return;
        }
        // Only what changed is composed and handed on; the whole frame when
        // the window itself needs drawing again.
        const Rect all{0, 0, width_, height_};
        const std::optional<gfx::PixelRect> changed = gfx::compose_rgb_changed(rgb_, dirty_);
        bool shown = true;
        if (changed || dirty_) {
            const Rect r =
                dirty_ || !changed ? all : Rect{changed->x, changed->y, changed->w, changed->h};
            if (drawsOnSurface_)
                shown = present_on_surface(r);
            else
                present_with_renderer(r);
        }
        shownGeneration_ = gen;
        dirty_ = !shown; // a surface that could not be drawn on is drawn whole later
        presentPending_ = false;
        presented_ = true;
        lastPresent_ = now;
    }

    void present_with_renderer(const Rect& r) {
        const SDL_Rect changed{r.x, r.y, r.w, r.h};
        SDL_UpdateTexture(texture_, &changed,
                          rgb_.data() + static_cast<std::size_t>(r.y) * width_ + r.x,
                          width_ * static_cast<int>(sizeof(uint32_t)));
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const Placement p = placement();
        const SDL_Rect dst{p.x, p.y, p.w, p.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    }

    // Draws the frame's rectangle r (the whole frame after a change of the
    // window) into the window's surface and shows only that; false when the
    // surface cannot be drawn on.
    bool present_on_surface(const Rect& r) {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s || SDL_LockSurface(s) != 0)
            return false;
        const Placement p = place_frame(width_, height_, s->w, s->h);
        if (dirty_)
            SDL_FillRect(s, nullptr, 0);
        auto* pixels = static_cast<uint32_t*>(s->pixels);
        draw_scaled(rgb_, width_, height_, r, p, pixels, s->pitch / 4, s->w, s->h);
        SDL_UnlockSurface(s);
        if (r == Rect{0, 0, width_, height_}) {
            SDL_UpdateWindowSurface(window_);
        } else {
            const Rect o = output_rect(r, p, width_, height_);
            const SDL_Rect shown{o.x, o.y, o.w, o.h};
            SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
        }
        return true;
    }

    // Nothing to do: block until the next host event, until the program's
    // next timed work (the caret's blink) or for a wait that starts short
    // and grows while nothing happens; cut short for a frame that waits for
    // the next refresh, the title's note and a script step.
    void idle() {
        const uint64_t now = now_ms();
        uint64_t wait = idleWait_.sleep_ms(now, pc::take_wake_deadline());
        const auto until = [now](uint64_t at) { return at > now ? at - now : 0; };
        if (presentPending_)
            wait = std::min(wait, until(lastPresent_ + refreshMs_));
        if (titleNoteUntil_ != 0)
            wait = std::min(wait, until(titleNoteUntil_));
        if (script_) {
            if (auto due = script_->due_in(now))
                wait = std::min<uint64_t>(wait, *due);
        }
        if (wait == 0)
            return;
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(wait)) == 1)
            idleWait_.woken();
        else
            idleWait_.slept();
    }

    gfx::DeviceOptions options_;
    PointerQueue pointer_;
    int16_t hostButtons_ = 0;
    std::unique_ptr<ScriptDevice> script_;
    std::chrono::steady_clock::time_point start_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool drawsOnSurface_ = false; // no renderer: the window's surface is drawn on
    SdlSpeaker speaker_;
    KeyTranslator keys_;
    KeyQueue typed_;
    std::vector<uint32_t> rgb_;
    int width_ = 0, height_ = 0;
    int16_t pointerX_ = 0, pointerY_ = 0;
    uint64_t shownGeneration_ = 0;
    uint64_t lastPresent_ = 0;
    uint64_t refreshMs_ = 16;
    bool presented_ = false;
    bool presentPending_ = false;
    bool dirty_ = false;
    bool inHook_ = false;
    bool centrePending_ = false;
    IdleWait idleWait_;
    uint64_t titleNoteUntil_ = 0; // when the title goes back to the program's name
};

} // namespace

std::unique_ptr<Backend> make_window_backend(const gfx::DeviceOptions& options,
                                             std::unique_ptr<ScriptDevice> script) {
    return std::make_unique<WindowBackend>(options, std::move(script));
}

} // namespace host
