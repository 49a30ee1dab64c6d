#pragma once
// The window's pointer in frame pixels, one axis at a time: a frame of size
// pixels is drawn over the output pixels [at, at + len), and the output has
// factor pixels to a window coordinate (more than 1 on a high-density
// screen).

namespace host {

// The frame pixel under window coordinate w, clamped to the frame; len > 0.
int frame_pixel_at(int w, double factor, int at, int len, int size);
// The window coordinate of the middle of frame pixel i, one that
// frame_pixel_at reads back as i wherever the pixel has a coordinate of its
// own.
int window_coord_of(int i, double factor, int at, int len, int size);

} // namespace host
