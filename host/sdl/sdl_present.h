#pragma once
// The window's two ways of showing the frame, chosen when it opens: with a
// GPU, a streaming texture drawn by SDL's renderer; without one, only what
// changed drawn into the window's own surface.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "host/frame_place.h"
#include "host/present_schedule.h"

namespace host {

class WindowPresenter : public Presenter {
  public:
    // The frame pixel (of a frame of width x height) under the window
    // coordinates (wx, wy), clamped to the frame; x and y stay as they are
    // when the frame has no room in the window.
    void to_frame(int wx, int wy, int width, int height, int16_t& x, int16_t& y) const;
    // The window coordinates of the centre of frame pixel (x, y).
    SDL_Point to_window(int x, int y, int width, int height) const;

  protected:
    explicit WindowPresenter(SDL_Window* window) : window_(window) {}
    // The output's size in its own pixels.
    virtual void output_size(int& w, int& h) const = 0;
    // Output pixels per window coordinate.
    double output_factor() const;
    // Where the frame of width x height is drawn in the output.
    Placement placement(int width, int height) const;

    SDL_Window* window_;
};

// The presenter for a frame of width x height in the window; nothing when
// no renderer can be made.
std::unique_ptr<WindowPresenter> make_window_presenter(SDL_Window* window, int width, int height);

} // namespace host
