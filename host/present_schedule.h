#pragma once
// When an interactive backend shows the frame: when the frame or the visible
// pointer changed, or the output must be drawn whole again (exposed,
// resized, full screen toggled), at most once per display refresh. A change
// that must wait for the next refresh is shown by a later flush, and the
// idle wait is cut short for it.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gfx/driver.h"

namespace host {

// Shows what the schedule composed: the window's renderer or surface, the
// page's canvas.
class Presenter {
  public:
    virtual ~Presenter() = default;
    // rgb is the whole screen as the user sees it (0x00RRGGBB, width x
    // height); r the part of it that changed, all of it when whole, which
    // also says the output must be drawn whole. False when the output could
    // not be drawn on: the next present draws it whole.
    virtual bool present(std::span<const uint32_t> rgb, int width, int height,
                         const gfx::PixelRect& r, bool whole) = 0;
};

// The screen as the schedule reads it: the graphics kit's, or a test's own.
struct FrameSource {
    uint64_t (*generation)() = gfx::frame_generation;
    std::optional<gfx::PixelRect> (*compose)(std::span<uint32_t> out,
                                             bool all) = gfx::compose_rgb_changed;
};

class PresentSchedule {
  public:
    explicit PresentSchedule(FrameSource frame = {}) : frame_(frame) {}

    // A screen of width x height opened: the next present draws it whole.
    void reset(int width, int height);
    // At most one present every ms (0: every flush that finds a change).
    void set_refresh_ms(uint64_t ms) { refreshMs_ = ms; }
    // The output must be drawn whole at the next present.
    void redraw_all() { whole_ = true; }

    // Presents through p at `now` (milliseconds of a monotonic clock) when
    // something changed and the refresh allows it.
    void flush(uint64_t now, Presenter& p);
    // How long from `now` until a present that had to wait falls due
    // (0: it is due); nothing when none waits.
    std::optional<uint64_t> due_in(uint64_t now) const;

  private:
    FrameSource frame_;
    std::vector<uint32_t> rgb_; // the screen as the frame's compose keeps it
    int width_ = 0, height_ = 0;
    uint64_t refreshMs_ = 0;
    uint64_t shownGeneration_ = 0;
    uint64_t lastPresent_ = 0;
    bool presented_ = false;
    bool pending_ = false;
    bool whole_ = false;
};

} // namespace host
