// Wires the backend the device switches ask for, then runs the program.
#include <cstdlib>
#include <span>

#include "app/program.h"
#include "gfx/devices.h"
#include "host/backend.h"

int main(int argc, char** argv) {
    auto parsed = gfx::parse_device_options(
        std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0), std::getenv("METAPARM"));
    // A bad switch and --help are answered by the device selection in the
    // program's start-up; that needs neither a window nor a script.
    gfx::DeviceOptions options;
    if (parsed.options && !parsed.options->help) {
        options = *parsed.options;
    } else {
        options.video = gfx::Video::Headless;
        options.input = gfx::Pointing::Keys;
    }
    auto backend = host::install_backend(options);
    return ProgramMain(argc, argv);
}
