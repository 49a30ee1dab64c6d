/*
 * Brings up SDL's video, chooses a scale for the picture and makes the window with its icon.
 * start_video has to succeed first, because the scale is taken from the desktop bounds SDL reports
 * and the window needs a running driver. Failures to start are reported on stderr through
 * no_window.
 */
#include "host/sdl/window_open.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/icon.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/x11_errors.h"
#include "pc/messages.h"

namespace host {

// For a 640 x 400 picture on 1920 x 1080, 1032 rows remain: scale 2 needs 800 and fits, scale 3
// needs 1200 and does not, so the result is 2.
int largest_scale(const Placement& picture, int usableW, int usableH) {
    // Leave room for the window's title bar.
    const int h = usableH - 48;
    int scale = 1;
    // An empty picture would fit at any scale and the loop below would not end.
    if (picture.w <= 0 || picture.h <= 0)
        return scale;
    while ((scale + 1) * picture.w <= usableW && (scale + 1) * picture.h <= h)
        ++scale;
    return scale;
}

// Returns false so that start_video can report and fail in one statement.
bool no_window(const char* why) {
    const std::string line = pc::fill(
        pc::tr("zonkle: cannot open a window (%s); run with --video=headless to go without one"),
        {why});
    std::fprintf(stderr, "%s\n", line.c_str());
    return false;
}

bool start_video() {
    // SDL falls back on drivers that show nothing; only a display server
    // (or a driver the user asked for) counts as a window.
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return no_window(pc::tr("no display server"));
    // Must come before SDL_Init, which opens the display.
    if (std::getenv("DISPLAY"))
        handle_x11_errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return no_window(SDL_GetError());
    std::atexit(SDL_Quit);
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (chosen || (driver != "offscreen" && driver != "dummy"))
        return true;
    // SDL_Init succeeded here, but with a driver that shows nothing, so video is shut down again
    // before failing.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL fell back because the server named did not answer.
    const char* named = std::getenv("DISPLAY");
    if (named == nullptr)
        named = std::getenv("WAYLAND_DISPLAY");
    const std::string why =
        named ? pc::fill(pc::tr("the display server '%s' does not answer"), {named})
              : pc::tr("no display server");
    return no_window(why.c_str());
}

int window_scale(const Placement& picture, int asked) {
    SDL_Rect usable;
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    // With the bounds unknown, the default is 1 and a scale asked for is taken unchecked.
    const int fits = known ? largest_scale(picture, usable.w, usable.h) : 1;
    if (asked <= 0)
        return fits;
    if (known && asked > fits) {
        const std::string line =
            pc::fill(pc::tr("zonkle: --scale=%s does not fit the screen (%s x %s); using %s"),
                     {std::to_string(asked), std::to_string(usable.w), std::to_string(usable.h),
                      std::to_string(fits)});
        std::fprintf(stderr, "%s\n", line.c_str());
        return fits;
    }
    return asked;
}

SDL_Window* create_window(const char* title, const Placement& picture, int scale, bool fullscreen) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          picture.w * scale, picture.h * scale, flags);
    if (!window)
        return nullptr;
    // The surface uses these pixels without copying them, so the vector must outlive it. SDL keeps
    // its own copy of the icon, which is why the surface can be freed at once. Without a surface
    // the window is still returned, only without this icon.
    std::vector<uint32_t> icon = draw_icon(kWindowIconSize);
    if (SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kWindowIconSize, kWindowIconSize, 32,
                                               kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window, s);
        SDL_FreeSurface(s);
    }
    return window;
}

} // namespace host
