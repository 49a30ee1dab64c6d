#include "pc/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

namespace pc {
namespace {

std::function<void()>& before_placing() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& after_last_look() {
    static std::function<void()> hook;
    return hook;
}

bool g_namedOnly = false;

#ifdef RENAME_EXCHANGE
constexpr unsigned kExchange = RENAME_EXCHANGE, kNoReplace = RENAME_NOREPLACE;
#else
constexpr unsigned kExchange = 2, kNoReplace = 1;
#endif

// renameat2 where the C library has it; elsewhere ENOSYS, and the callers
// take their other road.
int rename_with(const std::string& from, const std::string& to, unsigned flags) {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
#else
    (void)from;
    (void)to;
    (void)flags;
    errno = ENOSYS;
    return -1;
#endif
}

void run(const std::function<void()>& hook) {
    if (hook)
        hook();
}

constexpr std::string_view kPartPrefix = ".zonkle-";
constexpr std::string_view kPartSuffix = ".part";

// The process id in a name ".zonkle-PID-N.part"; 0 for any other name.
pid_t part_owner(std::string_view name) {
    if (!name.starts_with(kPartPrefix) || !name.ends_with(kPartSuffix))
        return 0;
    name.remove_prefix(kPartPrefix.size());
    name.remove_suffix(kPartSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size() ||
        name.find_first_not_of("0123456789-") != std::string_view::npos ||
        name.find('-', dash + 1) != std::string_view::npos)
        return 0;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    return ec == std::errc() && end == name.data() + dash && pid > 0 ? pid : 0;
}

// Gives the open file without a name the name to, never replacing anything:
// through /proc/self/fd, or AT_EMPTY_PATH where /proc is missing.
int link_nameless(int fd, const std::string& to) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int err = errno;
    if (err != ENOENT)
        return err;
#ifdef AT_EMPTY_PATH
    if (::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno == EEXIST ? EEXIST : err;
#else
    return err;
#endif
}

// Keeps the slash: "a/b.txt" gives "a/", and "b.txt" gives an empty string, so the temporary file
// lands in the current folder. Sharing the target's folder lets link and rename work within one
// file system.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string not_ours(const std::string& path) {
    struct stat st {};
    // lstat looks at a symbolic link itself, not at what it points to.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::string() : std::strerror(errno);
    if (S_ISREG(st.st_mode))
        return st.st_uid == ::geteuid() ? std::string() : "belongs to another user";
    if (S_ISLNK(st.st_mode))
        return "is a symbolic link";
    if (S_ISDIR(st.st_mode))
        return "is a folder";
    if (S_ISFIFO(st.st_mode))
        return "is a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "is a device";
    if (S_ISSOCK(st.st_mode))
        return "is a socket";
    return "is not a regular file";
}

SignalHold::SignalHold() {
    sigset_t all;
    sigfillset(&all);
    // Faults raised by the program itself cannot wait.
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS})
        sigdelset(&all, s);
    ::sigprocmask(SIG_BLOCK, &all, &old_);
}

// Restores the saved mask instead of unblocking everything, so a hold inside another leaves the
// outer one in force.
SignalHold::~SignalHold() {
    ::sigprocmask(SIG_SETMASK, &old_, nullptr);
}

void sweep_dead_parts(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(dir)) {
        const pid_t owner = part_owner(e->d_name);
        // A program that is there (or that this one cannot signal) may
        // still be writing its part.
        if (owner == 0 || owner == self || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

NewFile::NewFile(const std::string& path) : folder_(folder_of(path)) {
    sweep_dead_parts(folder_);
#ifdef O_TMPFILE
    if (!g_namedOnly) {
        fd_ =
            ::open(folder_.empty() ? "." : folder_.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        nameless_ = fd_ >= 0;
        if (nameless_)
            return;
    }
#endif
    if (const int err = name_temp(); err != 0)
        err_ = err;
}

// A hidden name in the folder: a new file, or the nameless one linked there.
int NewFile::name_temp() {
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        temp_ = folder_ + std::string(kPartPrefix) + std::to_string(::getpid()) + "-" +
                std::to_string(++serial) + std::string(kPartSuffix);
        int err = 0;
        if (nameless_) {
            err = link_nameless(fd_, temp_);
        } else {
            fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            err = fd_ >= 0 ? 0 : errno;
        }
        if (err != EEXIST) {
            if (err != 0)
                temp_.clear();
            return err;
        }
    }
    temp_.clear();
    return EEXIST;
}

NewFile::~NewFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        // A write may take only part: if 4 of 10 bytes go, the next round offers the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool NewFile::write(std::string_view bytes) {
    if (fd_ < 0 || err_ != 0)
        return false;
    if (!write_all(fd_, bytes))
        err_ = errno;
    return err_ == 0;
}

bool NewFile::finish() {
    if (fd_ < 0 || err_ != 0)
        return false;
    run(before_placing());
    // Synced first, so a crash after the file has its name leaves it whole.
    if (::fsync(fd_) != 0 && errno != EINVAL)
        err_ = errno;
    // A file without a name is named through its descriptor, kept till then.
    if (!nameless_) {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && err_ == 0)
            err_ = errno;
    }
    finished_ = err_ == 0;
    return finished_;
}

int NewFile::link_as(const std::string& path) {
    if (!finished_)
        return err_ != 0 ? err_ : EBADF;
    if (nameless_) {
        if (const int err = link_nameless(fd_, path); err != 0)
            return err;
        if (!temp_.empty())
            ::unlink(temp_.c_str());
    } else if (::link(temp_.c_str(), path.c_str()) == 0) {
        ::unlink(temp_.c_str());
    } else if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP) {
        // A file system without hard links (FAT) renames without replacing.
        if (rename_with(temp_, path, kNoReplace) != 0)
            return errno;
    } else {
        return errno;
    }
    temp_.clear();
    finished_ = false;
    return 0;
}

// Swaps the named file with the earlier one at path in one step: -1 when
// swapped (what came out is for the caller to judge), 0 when renamed over
// it, else the error number (ENOENT: path went away meanwhile).
int NewFile::swap_in(const std::string& path) {
    if (rename_with(temp_, path, kExchange) != 0) {
        const int err = errno;
        if (err != EINVAL && err != ENOSYS && err != ENOTSUP && err != EOPNOTSUPP)
            return err;
        // A file system without the exchange: only the look just before
        // guards the name.
        if (std::rename(temp_.c_str(), path.c_str()) != 0)
            return errno;
        return 0;
    }
    return -1; // swapped: the caller looks at what came out
}

std::string NewFile::put_at(const std::string& path) {
    if (!finished_)
        return std::strerror(err_ != 0 ? err_ : EBADF);
    // Nothing there: linked, so that whatever appears there meanwhile is
    // kept; one of ours: swapped with it, and what came out looked at.
    for (int tries = 0; tries < 3; ++tries) {
        if (std::string why = not_ours(path); !why.empty())
            return why;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            run(after_last_look());
            const int err = link_as(path);
            if (err == 0)
                return {};
            if (err != EEXIST)
                return std::strerror(err);
            continue;
        }
        if (temp_.empty())
            if (const int err = name_temp(); err != 0)
                return std::strerror(err);
        run(after_last_look());
        const int err = swap_in(path);
        if (err == ENOENT)
            continue;
        if (err > 0)
            return std::strerror(err);
        if (err < 0) {
            if (std::string why = not_ours(temp_); !why.empty()) {
                // Not the earlier file: it goes back to its name, and ours
                // back to the hidden one, removed with this object.
                if (rename_with(temp_, path, kExchange) != 0)
                    return why + "; it was moved to " + temp_;
                return why;
            }
            ::unlink(temp_.c_str());
        }
        temp_.clear();
        finished_ = false;
        return {};
    }
    return std::strerror(EEXIST);
}

void NewFile::set_before_placing(std::function<void()> hook) {
    before_placing() = std::move(hook);
}

void NewFile::set_after_last_look(std::function<void()> hook) {
    after_last_look() = std::move(hook);
}

void NewFile::set_named_only(bool on) {
    g_namedOnly = on;
}

} // namespace pc
