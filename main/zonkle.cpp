// Wires the backend the device switches ask for, then runs the program.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "app/program.h"
#include "gfx/devices.h"
#include "host/backend.h"

int main(int argc, char** argv) {
    auto parsed = gfx::parse_device_options(std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0),
                                            std::getenv("METAPARM"));
    // A bad switch is reported by the device selection itself, which runs in
    // the program's start-up; until then any backend will do.
    gfx::DeviceOptions options = parsed.options.value_or(gfx::DeviceOptions{});
    if (!parsed.options) {
        options.video = gfx::Video::Headless;
        options.input = gfx::Pointing::Keys;
    }
    auto backend = host::install_backend(options);
    return ProgramMain(argc, argv);
}
