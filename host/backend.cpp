#include "host/backend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/headless.h"
#include "host/screenshot.h"
#include "host/script_device.h"
#include "host/sdl/sdl_window.h"
#include "pc/messages.h"

namespace host {
namespace {

[[noreturn]] void script_failure(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(2);
}

constexpr std::size_t kScriptLimit = std::size_t{16} << 20;

// Reads the script file; anything but a regular file of at most 16 MiB is
// refused. It is opened without blocking, so a FIFO with no writer cannot
// hold up the start.
std::vector<char> read_script(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        script_failure("script: cannot open " + path + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        script_failure("script: cannot open " + path + ": " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        script_failure("script: cannot open " + path + ": " + std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode))
        script_failure("script: cannot open " + path + ": not a regular file");
    const std::string tooLarge = "script: " + path + ": larger than 16 MiB";
    if (static_cast<uint64_t>(st.st_size) > kScriptLimit)
        script_failure(tooLarge);
    // The file may grow while it is read: it is read to its end or to one
    // byte past the limit.
    std::vector<char> bytes(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > kScriptLimit)
                break;
            bytes.resize(std::min(2 * got, kScriptLimit + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            script_failure("script: cannot read " + path + ": " + std::strerror(errno));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kScriptLimit)
        script_failure(tooLarge);
    bytes.resize(got);
    return bytes;
}

// Reads and parses the script before anything starts; a file that cannot be
// read or a malformed line ends the process with status 2.
std::unique_ptr<ScriptDevice> load_script(const std::string& path) {
    const std::vector<char> bytes = read_script(path);
    ScriptParse parsed = parse_script(std::span<const char>(bytes.data(), bytes.size()));
    if (!parsed.steps)
        script_failure("script:" + parsed.error);
    return std::make_unique<ScriptDevice>(std::move(*parsed.steps), write_screenshot);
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
