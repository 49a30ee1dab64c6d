#include "host/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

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

} // namespace

std::vector<ScriptStep> load_script_steps(const std::string& path) {
    const std::vector<char> bytes = read_script(path);
    ScriptParse parsed = parse_script(std::span<const char>(bytes.data(), bytes.size()));
    if (!parsed.steps)
        script_failure("script:" + parsed.error);
    return std::move(*parsed.steps);
}

} // namespace host
