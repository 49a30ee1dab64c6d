#pragma once
// The host pointer and its buttons over the window, in frame pixels: fed to
// the kit as they change, and moved when the kit moves its pointer.
#include <SDL.h>

#include <cstdint>

#include "host/hook_loop.h"
#include "host/sdl/sdl_present.h"

namespace host {

class WindowPointer {
  public:
    // What the host pointer is to the program: nothing (a script drives the
    // input), moved only (the keyboard points), or also read (the mouse points).
    enum class Use { None, Moved, Read };

    WindowPointer(HookLoop& loop, Use use) : loop_(loop), use_(use) {}

    // The window shows a frame of width x height through presenter; the
    // pointer is put at its centre.
    void opened(SDL_Window* window, const WindowPresenter& presenter, int width, int height);
    void closed();

    int16_t buttons() const { return buttons_; }
    // Where the kit's pointer starts: where the host pointer is, which is
    // moved there, with no button down.
    PointerState start();
    // The kit's pointer went to (x, y); the host pointer follows it.
    void move_to(int16_t x, int16_t y);

    void moved(const SDL_MouseMotionEvent& m);
    void button_changed(const SDL_MouseButtonEvent& b);
    // A button held when the window loses the focus, or when the pointer
    // leaves it and the host no longer has that button down, would never
    // see its release: it is let go where the pointer was last, so that no
    // pull-down or repeat waits for it.
    void release_lost_buttons(bool focusLost);

  private:
    bool read() const { return use_ == Use::Read; }

    HookLoop& loop_;
    Use use_;
    SDL_Window* window_ = nullptr;
    const WindowPresenter* presenter_ = nullptr;
    int width_ = 0, height_ = 0;
    int16_t x_ = 0, y_ = 0;
    int16_t buttons_ = 0;
};

} // namespace host
