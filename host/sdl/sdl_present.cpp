/*
 * Puts the program's frame on the window, scaled and placed by place_frame. make_window_presenter
 * picks one of two presenters: one uploads the changed part to a texture and redraws the window
 * through an SDL renderer, the other scales the changed part straight into the window surface. The
 * base class turns window coordinates into frame pixels and back from the same placement, taking
 * the output size from the presenter in use, so the pointer agrees with what is drawn.
 */
#include "host/sdl/sdl_present.h"

#include <cstdlib>
#include <string_view>

#include "host/frame_rect.h"
#include "host/window_point.h"

namespace host {
namespace {

// Whether a renderer draws on the processor: SDL's own software renderer, or
// OpenGL through a software rasteriser (Mesa's llvmpipe, softpipe, swrast).
bool renders_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // A renderer that cannot be described counts as hardware, which keeps the ordinary texture
    // path.
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return true;
    // The prefix matches "opengl" as well as "opengles2"; other drivers have no GL string to ask
    // for.
    if (std::string_view(info.name).substr(0, 6) != "opengl")
        return false;
    // The renderer's context is current: ask it who draws.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    // Looked up at run time through SDL, so nothing here links against OpenGL; a missing function
    // means "not software".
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

// One streaming texture, updated where the frame changed and drawn scaled
// over the whole window at each present.
class RendererPresenter : public WindowPresenter {
  public:
    RendererPresenter(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
        : WindowPresenter(window), renderer_(renderer), texture_(texture) {}
    // The texture belongs to the renderer and has to go first.
    ~RendererPresenter() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    void output_size(int& w, int& h) const override {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }

    // The last argument is not needed here: the texture keeps the whole frame and the window is
    // redrawn in full at every call.
    bool present(std::span<const uint32_t> rgb, int width, int height, const gfx::PixelRect& r,
                 bool) override {
        const SDL_Rect changed{r.x, r.y, r.w, r.h};
        // The source starts at the first changed pixel but steps by whole frame rows: with a width
        // of 640 and a rectangle at (10, 2), it starts at pixel 1290.
        SDL_UpdateTexture(texture_, &changed,
                          rgb.data() + static_cast<std::size_t>(r.y) * width + r.x,
                          width * static_cast<int>(sizeof(uint32_t)));
        // Black fills the bars around the frame; the back buffer's contents can't be relied on
        // after a present, so it is cleared each time.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const Placement p = placement(width, height);
        const SDL_Rect dst{p.x, p.y, p.w, p.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
        return true;
    }

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
};

// No renderer: the changed rectangle is scaled into the window's surface and
// only that is shown, the whole window after a change of the window.
class SurfacePresenter : public WindowPresenter {
  public:
    explicit SurfacePresenter(SDL_Window* window) : WindowPresenter(window) {}

    // The surface is in window coordinates.
    void output_size(int& w, int& h) const override { SDL_GetWindowSize(window_, &w, &h); }

    bool present(std::span<const uint32_t> rgb, int width, int height, const gfx::PixelRect& pr,
                 bool whole) override {
        // Fetched at every present because SDL invalidates the surface when the window is resized.
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s || SDL_LockSurface(s) != 0)
            return false;
        const Rect r{pr.x, pr.y, pr.w, pr.h};
        const Placement p = place_frame(width, height, s->w, s->h);
        // Clears the bars left from the window's former size; draw_scaled is given the frame's
        // placement alone.
        if (whole)
            SDL_FillRect(s, nullptr, 0);
        auto* pixels = static_cast<uint32_t*>(s->pixels);
        // The pitch is in bytes and the pixels are 32-bit, hence the division by 4. This relies on
        // the format check in make_window_presenter.
        draw_scaled(rgb, width, height, r, p, pixels, s->pitch / 4, s->w, s->h);
        SDL_UnlockSurface(s);
        // A change covering the full frame shows the whole window, bars included; a smaller one
        // shows just the output pixels it maps to.
        if (r == Rect{0, 0, width, height}) {
            SDL_UpdateWindowSurface(window_);
        } else {
            const Rect o = output_rect(r, p, width, height);
            const SDL_Rect shown{o.x, o.y, o.w, o.h};
            SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
        }
        return true;
    }
};

} // namespace

double WindowPresenter::output_factor() const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    output_size(ow, oh);
    // A window 640 wide with 1280 output pixels gives 2.0, as on high-density displays. With no
    // usable size the factor is 1. The width's factor serves both axes.
    return ww > 0 && ow > 0 ? static_cast<double>(ow) / ww : 1.0;
}

Placement WindowPresenter::placement(int width, int height) const {
    int ow = 0, oh = 0;
    output_size(ow, oh);
    return place_frame(width, height, ow, oh);
}

void WindowPresenter::to_frame(int wx, int wy, int width, int height, int16_t& x,
                               int16_t& y) const {
    const Placement p = placement(width, height);
    const double f = output_factor();
    // No room for the frame: leaving before the division by its size keeps the caller's x and y.
    if (p.w <= 0 || p.h <= 0)
        return;
    x = static_cast<int16_t>(frame_pixel_at(wx, f, p.x, p.w, width));
    y = static_cast<int16_t>(frame_pixel_at(wy, f, p.y, p.h, height));
}

SDL_Point WindowPresenter::to_window(int x, int y, int width, int height) const {
    const Placement p = placement(width, height);
    const double f = output_factor();
    return {window_coord_of(x, f, p.x, p.w, width), window_coord_of(y, f, p.y, p.h, height)};
}

std::unique_ptr<WindowPresenter> make_window_presenter(SDL_Window* window, int width, int height) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    // A driver named in SDL_RENDER_DRIVER is the user's choice and is kept, even when it draws in
    // software.
    if (renderer && !std::getenv("SDL_RENDER_DRIVER") && renders_in_software(renderer)) {
        // No GPU: the renderer would redraw the whole window, on threads of
        // its own, at every present (a caret blink); drawing only what
        // changed into the window's surface costs far less.
        SDL_DestroyRenderer(renderer);
        // Has to be set before the surface is fetched; otherwise SDL may back the surface with a
        // renderer of its own.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        const SDL_Surface* surface = SDL_GetWindowSurface(window);
        // SurfacePresenter writes raw 0x00RRGGBB values, so any other surface format goes back to
        // a renderer.
        if (surface && surface->format->format == SDL_PIXELFORMAT_RGB888)
            return std::make_unique<SurfacePresenter>(window);
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer)
        return nullptr;
    // SDL reads this hint when a texture is created, so it must come before SDL_CreateTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // RGB888 is 32 bits a pixel in SDL, the layout of the frame's 0x00RRGGBB values, so present()
    // uploads them unconverted.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::make_unique<RendererPresenter>(window, renderer, texture);
}

} // namespace host
