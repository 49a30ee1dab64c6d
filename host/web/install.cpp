#include "host/backend.h"
#include "host/web/web_backend.h"

namespace host {

// The page has one backend whatever the switches say; a bad switch is
// answered by the program's start-up, whose text the page shows.
std::unique_ptr<Backend> install_backend(const gfx::DeviceOptions& options) {
    return make_web_backend(options);
}

} // namespace host
