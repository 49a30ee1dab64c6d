/*
 * Prepares the user's templates folder through host::enter_start_folder, then opens it with
 * xdg-open in a child process and waits for that to end. The path is read back as the current
 * directory, so the process has to be inside the folder by then.
 */
#include "main/open_templates.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/start_folder.h"
#include "pc/messages.h"

namespace entry {

int open_templates_folder(const std::string& templatesSetting) {
    const host::StartPlace place = host::enter_start_folder({"", true, templatesSetting});
    for (const auto& warning : place.warnings)
        std::fprintf(stderr, "%s\n", warning.c_str());
    if (!place.ok) {
        std::fprintf(stderr, "%s\n", place.error.c_str());
        return 2;
    }
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    if (ec) {
        std::fprintf(stderr, "%s\n",
                     pc::fill(pc::tr("zonkle: the templates folder: %s"), {ec.message()}).c_str());
        return 2;
    }
    // Pending output goes out first, so it comes before whatever xdg-open prints.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("xdg-open", "xdg-open", folder.c_str(), static_cast<char*>(nullptr));
        std::fprintf(stderr, "%s\n",
                     pc::fill(pc::tr("zonkle: xdg-open: %s"), {std::strerror(errno)}).c_str());
        ::_exit(2);
    }
    if (child < 0) {
        std::fprintf(stderr, "%s\n",
                     pc::fill(pc::tr("zonkle: xdg-open: %s"), {std::strerror(errno)}).c_str());
        return 2;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so wait again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit status and counts as 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

} // namespace entry
