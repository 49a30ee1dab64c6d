#include "pc/printer.h"

#include "pc/child_signals.h"
#include "pc/codepage.h"
#include "pc/host_link.h"
#include "pc/messages.h"
#include "pc/new_file.h"
#include "pc/user_dirs.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

extern char** environ;

namespace pc {
namespace {

std::optional<PrinterFailure> g_failure;
std::optional<std::string> g_kept;
std::string g_pending;
bool g_atexit_registered = false;

using Outcome = std::optional<PrinterFailure>;

Outcome failed(std::string place, std::string reason) {
    return PrinterFailure{std::move(place), std::move(reason)};
}

// Ignores SIGPIPE and SIGXFSZ while a job is delivered, so a reader that goes
// away and a file-size limit become write errors to report.
class IgnoreWriteSignals {
  public:
    IgnoreWriteSignals() {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGPIPE, &ign, &oldPipe_);
        sigaction(SIGXFSZ, &ign, &oldSize_);
    }
    ~IgnoreWriteSignals() {
        sigaction(SIGPIPE, &oldPipe_, nullptr);
        sigaction(SIGXFSZ, &oldSize_, nullptr);
    }
    IgnoreWriteSignals(const IgnoreWriteSignals&) = delete;
    IgnoreWriteSignals& operator=(const IgnoreWriteSignals&) = delete;

  private:
    struct sigaction oldPipe_ {};
    struct sigaction oldSize_ {};
};

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Closes it, reporting the error of the close.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// Appends the job. Opened without blocking, so a FIFO with no reader is
// reported rather than waited for; a regular file that takes only part of
// the job is cut back to what it held before.
Outcome deliver_to_file(const std::string& path, std::string_view job) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                 0666));
    if (fd.get() < 0)
        return failed(path, errno == ENXIO ? "no reader" : english_error(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return failed(path, english_error(errno));
    // A FIFO with a reader or a device is then written at its own pace.
    ::fcntl(fd.get(), F_SETFL, O_APPEND);
    if (!write_all(fd.get(), job)) {
        const int err = errno;
        if (S_ISREG(st.st_mode)) {
            [[maybe_unused]] const int cut = ::ftruncate(fd.get(), st.st_size);
        }
        return failed(path, english_error(err));
    }
    if (!fd.close())
        return failed(path, english_error(errno));
    return std::nullopt;
}

std::string folder_file(const std::string& folder, std::string_view name) {
    return folder.empty() || folder.back() == '/' ? folder + std::string(name)
                                                  : folder + "/" + std::string(name);
}

// A new file memo-YYYYMMDD-HHMMSS.txt (-2, -3 ... when taken) holding the job
// as text for people; its name goes to made when given. Written whole under a
// temporary name and linked into place, so it never replaces anything and
// no signal leaves part of it.
Outcome deliver_to_folder(const std::string& folder, std::string_view job,
                          std::string* made = nullptr) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return failed(folder, english_error(errno));
    if (!S_ISDIR(st.st_mode))
        return failed(folder, english_error(ENOTDIR));
    const std::time_t now = static_cast<std::time_t>(host_link().calendar_time());
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "memo-%Y%m%d-%H%M%S", &local);
    NewFile file(folder_file(folder, stamp));
    if (!file.write(text_for_people(job)) || !file.finish())
        return failed(folder, english_error(file.error()));
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = folder_file(
            folder, std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ".txt");
        const int err = file.link_as(name);
        if (err == EEXIST)
            continue;
        if (err != 0)
            return failed(folder, english_error(err));
        if (made != nullptr)
            *made = name;
        return std::nullopt;
    }
    return failed(folder, "no free file name for " + std::string(stamp));
}

// With no spooler to take it, the job is kept as the folder destination keeps
// it, in the user's documents folder, so that nothing is lost.
Outcome keep_in_documents(std::string_view job) {
    const std::string documents = user_folder(UserFolder::Documents);
    if (documents.empty())
        return failed("", "no printer, and HOME names no documents folder");
    const std::string folder = documents + "/Zonkle Memo";
    std::string where;
    if (!make_folders(folder, where, 0777))
        return failed(where, english_error(errno));
    std::string made;
    Outcome why = deliver_to_folder(folder, job, &made);
    if (!why)
        g_kept = made;
    return why;
}

// What CUPS's lp and others say when no printer is set up.
bool no_default_destination(std::string_view reason) {
    std::string lower(reason);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("no default destination") != std::string::npos;
}

// The first executable regular file named `name` in a PATH folder.
std::string find_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return {};
    std::string_view rest(path);
    for (;;) {
        const std::size_t colon = rest.find(':');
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

// How a program is run for a job.
struct Program {
    const char* what; // "lp" or "command", in messages
    const char* exe;
    char* const* argv;
    bool spooler; // its output dropped and its error output read back
    char* const* envp = environ;
};

// The first line of what the spooler wrote on its standard error.
std::string first_line(std::string_view text) {
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return std::string(text);
}

// Starts the program reading from stdinFd; the spooler's error output goes to
// errFd, a command's to ours. The child gets the signals' default actions
// back. Returns 0 or the error number.
int spawn_reader(const Program& p, int stdinFd, int errFd, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    if (p.spooler) {
        // The program keeps its standard output empty; lp's "request id"
        // line goes nowhere.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    }
    const ChildSignals signals;
    const int rc = posix_spawn(&pid, p.exe, &actions, signals.get(), p.argv, p.envp);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

// A started reader of the job: its exit status once reaped, and the first
// 4 KiB of what a spooler wrote on its error output.
class Reader {
  public:
    Reader(pid_t pid, Fd errors) : pid_(pid), errors_(std::move(errors)) {
        if (errors_.get() >= 0)
            ::fcntl(errors_.get(), F_SETFL, O_NONBLOCK);
    }
    int errors_fd() const { return errors_.get(); }
    const std::string& error_text() const { return errText_; }
    int status() const { return status_; }

    // True once the error output has reached its end (or there is none).
    bool drain_errors() {
        if (errors_.get() < 0)
            return true;
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(errors_.get(), buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n == 0;
            if (errText_.size() < 4096)
                errText_.append(buf, static_cast<std::size_t>(n));
        }
    }
    // True once the program has ended (reaped without waiting).
    bool try_reap() {
        if (!reaped_) {
            pid_t r;
            while ((r = ::waitpid(pid_, &status_, WNOHANG)) < 0 && errno == EINTR) {
            }
            reaped_ = r == pid_ || r < 0;
        }
        return reaped_;
    }
    // Reads the error output to its end or until the program has ended, then
    // waits for it. Returns 0 or the error number of the wait.
    int finish() {
        while (!drain_errors() && !try_reap()) {
            pollfd fd{errors_.get(), POLLIN, 0};
            ::poll(&fd, 1, 20);
        }
        drain_errors();
        while (!reaped_ && ::waitpid(pid_, &status_, 0) < 0) {
            if (errno != EINTR)
                return errno;
        }
        reaped_ = true;
        return 0;
    }

  private:
    pid_t pid_;
    Fd errors_;
    std::string errText_;
    int status_ = 0;
    bool reaped_ = false;
};

struct Fed {
    std::size_t written = 0;
    int error = 0; // the write's error number, 0 = none
};

// Writes the job while the program is there to read; a full pipe is waited
// out (reading the spooler's errors meanwhile) until it has room or the
// program has ended.
Fed feed(Reader& reader, Fd& input, std::string_view job) {
    ::fcntl(input.get(), F_SETFL, O_NONBLOCK);
    Fed fed;
    while (fed.written < job.size()) {
        const ssize_t n = ::write(input.get(), job.data() + fed.written, job.size() - fed.written);
        if (n > 0) {
            fed.written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            fed.error = errno;
            break;
        }
        if (reader.try_reap())
            break;
        pollfd fds[2] = {{input.get(), POLLOUT, 0}, {reader.errors_fd(), POLLIN, 0}};
        ::poll(fds, reader.errors_fd() >= 0 ? 2 : 1, 20);
        reader.drain_errors();
    }
    input.reset();
    return fed;
}

// The job was delivered when the program succeeded, every write went through
// and it read every byte.
Outcome judge(const Program& p, const Reader& reader, const Fed& fed, std::size_t accepted,
              std::size_t size) {
    const int status = reader.status();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (const std::string reason = p.spooler ? first_line(reader.error_text()) : "";
            !reason.empty())
            return failed("", reason);
        if (WIFEXITED(status))
            return failed("", std::string(p.what) + " failed with status " +
                                  std::to_string(WEXITSTATUS(status)));
        if (WIFSIGNALED(status))
            return failed("", std::string(p.what) + " killed by signal " +
                                  std::to_string(WTERMSIG(status)));
        return failed("", std::string(p.what) + " failed");
    }
    if (fed.error != 0)
        return failed("", std::string(p.what) + ": " + english_error(fed.error));
    if (accepted < size)
        return failed("", std::string(p.what) + " read only " + std::to_string(accepted) + " of " +
                              std::to_string(size) + " bytes");
    return std::nullopt;
}

// Runs the program with the job on its standard input and waits for it. The
// program's end of the pipe is also held here, so that the bytes it left
// unread can be counted once it is gone.
Outcome deliver_to_program(const Program& p, std::string_view job) {
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return failed("", std::string("cannot start ") + p.what + ": " + english_error(errno));
    Fd inRead(in[0]), inWrite(in[1]);
    int err[2] = {-1, -1};
    if (p.spooler && ::pipe2(err, O_CLOEXEC) != 0)
        return failed("", std::string("cannot start ") + p.what + ": " + english_error(errno));
    Fd errRead(err[0]), errWrite(err[1]);

    pid_t pid = -1;
    const int rc = spawn_reader(p, inRead.get(), errWrite.get(), pid);
    errWrite.reset();
    if (rc != 0)
        return failed("", std::string("cannot start ") + p.what + ": " + english_error(rc));

    Reader reader(pid, std::move(errRead));
    const Fed fed = feed(reader, inWrite, job);
    if (const int waitError = reader.finish(); waitError != 0)
        return failed("", std::string(p.what) +
                              " could not be waited for: " + english_error(waitError));
    int unread = 0;
    if (::ioctl(inRead.get(), FIONREAD, &unread) != 0)
        unread = 0;
    const std::size_t accepted = fed.written - std::min<std::size_t>(fed.written, unread);
    return judge(p, reader, fed, accepted, job.size());
}

// Whether lp has no destination to print to, asked in words the program can
// read: lp again, with nothing to print, in the C locale. Its words in the
// user's language are what the user is shown.
bool lp_has_no_destination(const std::string& lp) {
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with("LC_ALL=") && !v.starts_with("LANGUAGE="))
            vars.emplace_back(v);
    }
    vars.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    for (std::string& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char arg0[] = "lp";
    char* argv[] = {arg0, nullptr};
    const Outcome why = deliver_to_program({"lp", lp.c_str(), argv, true, envp.data()}, "");
    return why && why->place.empty() && no_default_destination(why->reason);
}

bool blank(std::string_view s) {
    return s.find_first_not_of(" \t") == std::string_view::npos;
}

// The spooler's name for a job: the memo's template, or the program's name.
std::string& job_name() {
    static std::string name;
    return name;
}

std::string job_title() {
    return job_name().empty() ? "Zonkle Memo" : "Zonkle Memo: " + job_name();
}

Outcome deliver(std::string_view page_job) {
    // Every destination receives the job in the outside character set.
    const std::string text = printer_text(page_job, charset_setting());
    const std::string_view job = text;
    const char* value = std::getenv("ZONKLE_PRINTER");
    const PrinterDestination dest = printer_destination(value != nullptr ? value : "");
    IgnoreWriteSignals guard;
    switch (dest.kind) {
    case PrinterDestination::Kind::Spooler: {
        const std::string lp = find_on_path("lp");
        if (lp.empty())
            return keep_in_documents(job);
        char arg0[] = "lp";
        char title[] = "-t";
        std::string name = job_title();
        char* argv[] = {arg0, title, name.data(), nullptr};
        Outcome why = deliver_to_program({"lp", lp.c_str(), argv, true}, job);
        if (why && why->place.empty() &&
            (no_default_destination(why->reason) || lp_has_no_destination(lp)))
            return keep_in_documents(job);
        return why;
    }
    case PrinterDestination::Kind::Command: {
        if (blank(dest.target))
            return failed("", "no command after |");
        std::string command = dest.target;
        char sh[] = "sh";
        char dash_c[] = "-c";
        char* argv[] = {sh, dash_c, command.data(), nullptr};
        return deliver_to_program({"command", "/bin/sh", argv, false}, job);
    }
    case PrinterDestination::Kind::Folder: {
        // A folder named that is not there yet is made, for the user alone.
        const std::string folder = dest.target.substr(0, dest.target.find_last_not_of('/') + 1);
        std::string where;
        struct stat st {};
        if (!folder.empty() && ::lstat(folder.c_str(), &st) != 0 && errno == ENOENT &&
            !make_folders(folder, where, 0700))
            return failed(where, english_error(errno));
        return deliver_to_folder(dest.target, job);
    }
    case PrinterDestination::Kind::Path: {
        struct stat st {};
        if (::stat(dest.target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return deliver_to_folder(dest.target, job);
        return deliver_to_file(dest.target, job);
    }
    }
    return std::nullopt;
}

void deliver_job(std::string_view job) {
    if (Outcome why = deliver(job))
        g_failure = std::move(why);
}

void flush_at_exit() {
    if (g_pending.empty())
        return;
    std::string job;
    job.swap(g_pending);
    if (const Outcome why = deliver(job))
        std::fprintf(stderr, "%s\n", fill(tr("zonkle: printer: %s"), {why->text()}).c_str());
    else if (g_kept)
        std::fprintf(stderr, "%s\n", fill(tr("zonkle: printer: saved as %s"), {*g_kept}).c_str());
}

} // namespace

void printer_name_jobs(std::string_view name) {
    job_name() = name;
}

PrinterDestination printer_destination(std::string_view value) {
    using K = PrinterDestination::Kind;
    if (value.empty())
        return {K::Spooler, {}};
    if (value.front() == '|')
        return {K::Command, std::string(value.substr(1))};
    if (value.back() == '/')
        return {K::Folder, std::string(value)};
    return {K::Path, std::string(value)};
}

std::string text_for_people(std::string_view job) {
    if (!job.empty() && job.back() == '\f')
        job.remove_suffix(1);
    std::string out;
    out.reserve(job.size() + 1);
    const auto end_line = [&out] {
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
            out.pop_back();
        out += '\n';
    };
    for (std::size_t i = 0; i < job.size(); ++i) {
        const char c = job[i];
        if (c == '\n') {
            // LF CR, the printout's own line end, or CR LF.
            if (i + 1 < job.size() && job[i + 1] == '\r')
                ++i;
            end_line();
        } else if (c == '\r' && i + 1 < job.size() && job[i + 1] == '\n') {
            continue;
        } else {
            out += c;
        }
    }
    // One line end closes the text; empty lines after the last words go.
    end_line();
    while (out.size() > 1 && out[out.size() - 2] == '\n')
        out.pop_back();
    if (out == "\n")
        out.clear();
    return out;
}

void printer_write(std::string_view bytes) {
    if (!g_atexit_registered) {
        g_atexit_registered = true;
        std::atexit(flush_at_exit);
    }
    while (!bytes.empty()) {
        const std::size_t ff = bytes.find('\f');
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

std::optional<PrinterFailure> printer_take_failure() {
    std::optional<PrinterFailure> why;
    why.swap(g_failure);
    return why;
}

std::optional<std::string> printer_take_kept() {
    std::optional<std::string> kept;
    kept.swap(g_kept);
    return kept;
}

std::string printer_take_error() {
    const auto why = printer_take_failure();
    return why ? why->text() : std::string();
}

} // namespace pc
