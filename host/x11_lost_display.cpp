#include "host/x11_lost_display.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

namespace host {
namespace {

// SDL loads libX11 itself at run time; the program does not link it, so the
// handler is installed through the same library, looked up by name.
struct Display;
using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

int lost_display(Display*) {
    static constexpr char kMessage[] = "zonkle: the display connection was lost\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kMessage, std::strlen(kMessage));
    ::_exit(1);
}

} // namespace

void end_on_lost_x_display() {
    static bool installed = false;
    if (installed)
        return;
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;
    // Kept loaded for the life of the process: SDL uses the same library.
    auto* set = reinterpret_cast<SetIoErrorHandler>(::dlsym(x11, "XSetIOErrorHandler"));
    if (set == nullptr)
        return;
    set(lost_display);
    installed = true;
}

} // namespace host
