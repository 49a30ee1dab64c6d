#include "host/backend.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/headless.h"
#include "host/screenshot.h"
#include "host/script_device.h"
#include "host/sdl_window.h"

namespace host {
namespace {

[[noreturn]] void script_failure(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(2);
}

// Reads and parses the script before anything starts; a file that cannot be
// read or a malformed line ends the process with status 2.
std::unique_ptr<ScriptDevice> load_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        script_failure("script: cannot open " + path + ": " + std::strerror(errno));
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        script_failure("script: cannot read " + path);
    ScriptParse parsed = parse_script(std::span<const char>(bytes.data(), bytes.size()));
    if (!parsed.steps)
        script_failure("script:" + parsed.error);
    return std::make_unique<ScriptDevice>(std::move(*parsed.steps), write_screenshot);
}

} // namespace

std::unique_ptr<Backend> install_backend(const gfx::DeviceOptions& options) {
    std::unique_ptr<ScriptDevice> script;
    if (options.input == gfx::Pointing::Script)
        script = load_script(options.scriptPath);
    if (options.video == gfx::Video::Headless) {
        // Without a script nothing can ever arrive: end the run once the
        // program has waited 10 s of its clock, rather than wait for ever.
        if (!script) {
            script = std::make_unique<ScriptDevice>(std::vector<ScriptStep>{}, write_screenshot);
            script->set_end_handler([](int status, const std::string&) {
                std::fputs("zonkle: a headless run without --input=script:FILE gets no input\n",
                           stderr);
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
