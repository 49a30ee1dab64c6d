#pragma once
// The browser backend: the frame drawn into the page's canvas, keys, pointer
// and touch from the page, tones through Web Audio, and the program's idle
// waits handed to the browser (the build uses ASYNCIFY for that).
#include <memory>

#include "gfx/devices.h"
#include "host/backend.h"

namespace host {

std::unique_ptr<Backend> make_web_backend(const gfx::DeviceOptions& options);

} // namespace host
