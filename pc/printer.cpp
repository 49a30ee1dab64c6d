#include "pc/printer.h"

#include "pc/codepage.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace pc {
namespace {

std::string g_pending;
std::string g_error;
bool g_atexit_registered = false;

// Ignores SIGPIPE for the lifetime of the guard, so a command that stops
// reading early turns into a short write rather than killing the program.
class IgnoreSigpipe {
  public:
    IgnoreSigpipe() {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGPIPE, &ign, &old_);
    }
    ~IgnoreSigpipe() { sigaction(SIGPIPE, &old_, nullptr); }
    IgnoreSigpipe(const IgnoreSigpipe&) = delete;
    IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

  private:
    struct sigaction old_ {};
};

// Writes everything; false with errno set on failure.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string deliver_to_file(const std::string& path, std::string_view job) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return "cannot write " + path + ": " + std::strerror(errno);
    bool ok = write_all(fd, job);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        return "cannot write " + path + ": " + std::strerror(err);
    return {};
}

// The first executable regular file named `name` in a PATH folder.
std::string find_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return {};
    std::string_view rest(path);
    for (;;) {
        size_t colon = rest.find(':');
        std::string candidate(rest.substr(0, colon));
        if (candidate.empty())
            candidate.push_back('.');
        candidate.push_back('/');
        candidate.append(name);
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

// Runs the program with the job on its standard input and its standard output
// sent to our standard error (a normal run writes nothing to stdout), then
// waits for it.
std::string deliver_to_program(const char* what, const char* exe, char* const argv[],
                               std::string_view job) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::string("cannot start ") + what + ": " + std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        return std::string("cannot start ") + what + ": " + std::strerror(rc);
    }
    {
        IgnoreSigpipe guard;
        // A short write (the program stopped reading) is judged by its exit
        // status below.
        write_all(fds[1], job);
        ::close(fds[1]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::string(what) + " could not be waited for: " + std::strerror(errno);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    if (WIFEXITED(status))
        return std::string(what) + " failed with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string(what) + " killed by signal " + std::to_string(WTERMSIG(status));
    return std::string(what) + " failed";
}

std::string deliver(std::string_view cp437_job) {
    // Every destination receives the job in the outside character set.
    const std::string text = printer_text(cp437_job, charset_setting());
    const std::string_view job = text;
    const char* dest = std::getenv("ZONKLE_PRINTER");
    if (dest == nullptr || *dest == '\0') {
        std::string lp = find_on_path("lp");
        if (lp.empty())
            return "lp not found";
        char arg0[] = "lp";
        char* argv[] = {arg0, nullptr};
        return deliver_to_program("lp", lp.c_str(), argv, job);
    }
    if (dest[0] == '|') {
        std::string command(dest + 1);
        char sh[] = "sh";
        char dash_c[] = "-c";
        char* argv[] = {sh, dash_c, command.data(), nullptr};
        return deliver_to_program("command", "/bin/sh", argv, job);
    }
    return deliver_to_file(dest, job);
}

void deliver_job(std::string_view job) {
    std::string why = deliver(job);
    if (!why.empty())
        g_error = std::move(why);
}

void flush_at_exit() {
    if (g_pending.empty())
        return;
    std::string job;
    job.swap(g_pending);
    std::string why = deliver(job);
    if (!why.empty())
        std::fprintf(stderr, "zonkle: printer: %s\n", why.c_str());
}

} // namespace

void printer_write(std::string_view bytes) {
    if (!g_atexit_registered) {
        g_atexit_registered = true;
        std::atexit(flush_at_exit);
    }
    while (!bytes.empty()) {
        size_t ff = bytes.find('\f');
        if (ff == std::string_view::npos) {
            g_pending.append(bytes);
            return;
        }
        g_pending.append(bytes.substr(0, ff + 1));
        bytes.remove_prefix(ff + 1);
        printer_flush();
    }
}

void printer_putc(char c) {
    printer_write(std::string_view(&c, 1));
}

void printer_flush() {
    if (g_pending.empty())
        return;
    std::string job;
    job.swap(g_pending);
    deliver_job(job);
}

std::string printer_take_error() {
    std::string why;
    why.swap(g_error);
    return why;
}

} // namespace pc
