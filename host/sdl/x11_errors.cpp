#include "host/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

namespace host {
namespace {

// SDL loads libX11 itself at run time and the program does not link it, so
// the handlers are installed through the same library, looked up by name
// (the header gives the types only).
using IoErrorHandler = int (*)(Display*);
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler g_previous = nullptr;

int lost_display(Display*) {
    static constexpr char kMessage[] = "zonkle: the display connection was lost\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kMessage, std::strlen(kMessage));
    ::_exit(1);
}

int x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow)
        return 0;
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

} // namespace

void handle_x11_errors() {
    static bool installed = false;
    if (installed)
        return;
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;
    // Kept loaded for the life of the process: SDL uses the same library.
    auto* setIo = reinterpret_cast<SetIoErrorHandler>(::dlsym(x11, "XSetIOErrorHandler"));
    auto* set = reinterpret_cast<SetErrorHandler>(::dlsym(x11, "XSetErrorHandler"));
    if (setIo == nullptr || set == nullptr)
        return;
    setIo(lost_display);
    g_previous = set(x_error);
    installed = true;
}

} // namespace host
