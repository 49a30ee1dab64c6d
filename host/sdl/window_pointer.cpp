/*
 * Keeps the host pointer's place and buttons in frame pixels and reports their changes to the hook
 * loop. Events count only between opened and closed and only when the mouse is read, while move_to
 * also moves the host pointer when the keyboard points.
 */
#include "host/sdl/window_pointer.h"

namespace host {

namespace {

// Left and right trade places: SDL's mask has left as 1 and right as 4, so a left button alone
// becomes 4 here.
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

} // namespace

void WindowPointer::opened(SDL_Window* window, const WindowPresenter& presenter, int width,
                           int height) {
    window_ = window;
    presenter_ = &presenter;
    width_ = width;
    height_ = height;
    // Only noted here; the host pointer itself moves in start().
    x_ = static_cast<int16_t>(width / 2);
    y_ = static_cast<int16_t>(height / 2);
}

void WindowPointer::closed() {
    window_ = nullptr;
    presenter_ = nullptr;
}

PointerState WindowPointer::start() {
    move_to(x_, y_);
    return {x_, y_, 0};
}

void WindowPointer::move_to(int16_t x, int16_t y) {
    // Recorded before the check, so the place is kept even when no host pointer is moved. The
    // check also keeps zero sizes from to_window, which divides by them.
    x_ = x;
    y_ = y;
    if (!presenter_ || width_ <= 0 || height_ <= 0 || use_ == Use::None)
        return;
    const SDL_Point w = presenter_->to_window(x, y, width_, height_);
    SDL_WarpMouseInWindow(window_, w.x, w.y);
}

void WindowPointer::moved(const SDL_MouseMotionEvent& m) {
    if (!read() || !window_)
        return;
    presenter_->to_frame(m.x, m.y, width_, height_, x_, y_);
    loop_.pointer_state({x_, y_, buttons_});
}

void WindowPointer::button_changed(const SDL_MouseButtonEvent& b) {
    if (!read() || !window_)
        return;
    presenter_->to_frame(b.x, b.y, width_, height_, x_, y_);
    // SDL_BUTTON turns the button's number into its mask bit. Buttons beyond the three give 0 and
    // leave buttons_ as it was.
    const int16_t bit = kit_buttons(SDL_BUTTON(b.button));
    buttons_ =
        static_cast<int16_t>(b.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit);
    loop_.pointer_state({x_, y_, buttons_});
}

void WindowPointer::release_lost_buttons(bool focusLost) {
    if (!read() || !window_ || buttons_ == 0)
        return;
    int16_t still = 0;
    if (!focusLost) {
        int x = 0, y = 0;
        // The mask keeps only buttons already reported as down, so one pressed outside the window
        // is not added. With buttons_ at 5 and only the left still held, 4 remains and the right
        // is let go.
        still = static_cast<int16_t>(kit_buttons(SDL_GetGlobalMouseState(&x, &y)) & buttons_);
    }
    if (still == buttons_)
        return;
    buttons_ = still;
    loop_.pointer_state({x_, y_, buttons_});
}

} // namespace host
