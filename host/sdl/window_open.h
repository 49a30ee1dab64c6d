#pragma once
// Opening the window: SDL's video on a display server, the window's size
// and its icon.
#include <SDL.h>

#include "host/frame_place.h"

namespace host {

// Starts SDL's video on a display server; false (after the hint on stderr)
// when there is none to show a window on.
bool start_video();

// Writes why no window opened and the hint about --video=headless; false.
bool no_window(const char* why);

// The window scale: asked (0 = none asked), or the largest that fits the
// desktop; one that does not fit becomes the largest that does, with a warning.
int window_scale(const Placement& picture, int asked);

// A resizable window showing the picture at scale, with the program's title
// and icon; nullptr when SDL cannot make one.
SDL_Window* create_window(const char* title, const Placement& picture, int scale, bool fullscreen);

} // namespace host
