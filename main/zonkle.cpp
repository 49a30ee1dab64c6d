// Wires the backend the device switches ask for, enters the folder the
// program works in, then runs the program.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "app/program.h"
#include "gfx/devices.h"
#include "host/backend.h"
#include "host/start_folder.h"

int main(int argc, char** argv) {
    auto parsed = gfx::parse_device_options(
        std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0), std::getenv("METAPARM"));
    // A bad switch, --help and --version are answered by the device selection
    // in the program's start-up; that needs neither a window nor a script.
    gfx::DeviceOptions options;
    const bool starts = parsed.options && !parsed.options->help && !parsed.options->version;
    if (starts) {
        options = *parsed.options;
    } else {
        options.video = gfx::Video::Headless;
        options.input = gfx::Pointing::Keys;
    }
    // The backend reads its script where the command was given; the folder is
    // changed after that, before the program's first file call and before any
    // window opens.
    auto backend = host::install_backend(options);
    std::string startFile;
    if (starts) {
        const host::StartPlace place = host::enter_start_folder(options);
        for (const auto& warning : place.warnings)
            std::fprintf(stderr, "%s\n", warning.c_str());
        if (!place.ok) {
            std::fprintf(stderr, "%s\n", place.error.c_str());
            return 2;
        }
        startFile = place.startFile;
    }
    const int status = ProgramMain(argc, argv, startFile);
#ifdef __EMSCRIPTEN__
    // A main that has given the browser the thread (asyncify) returns to no
    // one: only exit ends the run and tells the page.
    backend.reset();
    std::exit(status);
#endif
    return status;
}
