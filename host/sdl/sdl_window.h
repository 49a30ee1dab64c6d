#pragma once
// The SDL2 window backend; host/sdl/ is the only code that includes SDL.
#include <memory>

#include "gfx/devices.h"
#include "host/backend.h"
#include "host/frame_place.h"
#include "host/script_device.h"

namespace host {

// Makes and installs the window backend. The window itself opens when the
// graphics kit starts the display; with no display server that open fails
// (the kit then reports its missing driver) after a hint on stderr.
std::unique_ptr<Backend> make_window_backend(const gfx::DeviceOptions& options,
                                             std::unique_ptr<ScriptDevice> script);

// The largest whole scale (at least 1) at which a window showing the picture
// fits a desktop area of usableW x usableH, with 48 rows kept for the title bar.
int largest_scale(const Placement& picture, int usableW, int usableH);

} // namespace host
