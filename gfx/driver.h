#pragma once
// What the graphics kit needs of a presentation backend, and what a backend
// may read from and feed into the graphics kit. Implemented in host/.
#include <cstdint>
#include <optional>
#include <span>

namespace gfx {

struct DeviceInfo {
    int16_t code; // device table code, 1..7
    int16_t width;
    int16_t height;
    int16_t colours; // 2, 4, 16 or 256
};

class DisplayDriver {
  public:
    virtual ~DisplayDriver() = default;
    // Opens the display for the device; false = no display can be opened.
    virtual bool open(const DeviceInfo& device) = 0;
    // Back to text mode: the display closes.
    virtual void close() = 0;
    // Called at every ReadMouse before the pointer state is sampled, so the
    // backend can deliver pending host events and present a changed frame.
    virtual void on_mouse_read() = 0;
    // MoveMouse moved the pointer; the backend moves the host pointer too.
    virtual void warp_pointer(int16_t x, int16_t y) = 0;
};

// The backend in use; nullptr = none (InitGrafix then reports -1).
void set_display_driver(DisplayDriver* driver);

// Feeds the pointer as the host sees it, in frame pixels; the graphics kit
// clamps it to the LimitMouse box and keeps the button state.
void feed_pointer(int16_t x, int16_t y, int16_t buttons);

// Counter that changes whenever the frame or the visible pointer changes, so
// a backend presents only when something changed.
uint64_t frame_generation();

// The screen as the user sees it: the indexed frame with the pointer drawn
// over it when visible, expanded to 0x00RRGGBB, width x height pixels.
void compose_rgb(std::span<uint32_t> out);

// A rectangle of frame pixels.
struct PixelRect {
    int x, y, w, h;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// As compose_rgb, but only where the screen changed since the last call: out
// must hold what that call (or the one with all) left in it. With all, or
// when out is not the frame's size, the whole screen is composed. Returns the
// rectangle composed; nothing when nothing changed.
std::optional<PixelRect> compose_rgb_changed(std::span<uint32_t> out, bool all);
DeviceInfo current_device();

// The palette of the current mode, 256 entries of 0x00RRGGBB.
std::span<const uint32_t, 256> palette();

} // namespace gfx
