#pragma once
// The presentation backends and the script input device. main() picks one
// from the device switches and installs it before the program starts.
#include <memory>

#include "gfx/devices.h"

namespace host {

class Backend {
  public:
    virtual ~Backend() = default;
};

// Makes and installs (as the gfx display driver and the pc host link) the
// backend the options ask for: the SDL2 window or headless, with the script
// input device when options.input is Pointing::Script. A malformed script
// ends the process with "script:LINE: ..." and status 2.
std::unique_ptr<Backend> install_backend(const gfx::DeviceOptions& options);

} // namespace host
