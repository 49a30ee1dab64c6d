#include "host/backend.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/headless.h"
#include "host/script_device.h"
#include "host/script_file.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/sdl_window.h"
#include "pc/messages.h"

namespace host {
namespace {

// Reads and parses the script before anything starts; a file that cannot be
// read or a malformed line ends the process with status 2.
std::unique_ptr<ScriptDevice> load_script(const std::string& path) {
    return std::make_unique<ScriptDevice>(load_script_steps(path), write_screenshot);
}

} // namespace

std::unique_ptr<Backend> install_backend(const gfx::DeviceOptions& options) {
    // A printer command that stops reading and a file-size limit are write
    // failures the program reports, not signals that end it.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    std::unique_ptr<ScriptDevice> script;
    if (options.input == gfx::Pointing::Script)
        script = load_script(options.scriptPath);
    if (options.video == gfx::Video::Headless) {
        // Without a script nothing can ever arrive: end the run once the
        // program has waited 10 s of its clock, rather than wait for ever.
        if (!script) {
            script = std::make_unique<ScriptDevice>(std::vector<ScriptStep>{}, write_screenshot);
            script->set_end_handler([](int status, const std::string&) {
                std::fprintf(
                    stderr, "%s\n",
                    pc::tr("zonkle: a headless run without --input=script:FILE gets no input"));
                std::exit(status);
            });
        }
        auto b = std::make_unique<HeadlessBackend>(std::move(script));
        b->install();
        return b;
    }
    return make_window_backend(options, std::move(script));
}

} // namespace host
