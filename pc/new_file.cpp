/*
 * Builds a file under a hidden temporary name beside its target, then moves it to the final name
 * in one step. A NewFile goes through write, then finish, then link_as or put_at, and the placing
 * calls refuse until finish has succeeded. The first error from creating, writing or finishing
 * sticks in err_ and stops the later steps. While temp_ is not empty the object owns that name,
 * and its destructor removes it.
 */
#include "pc/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace pc {
namespace {

std::function<void()>& before_placing() {
    static std::function<void()> hook;
    return hook;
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

// hold_ is the first member, so signals are blocked before the temporary file exists and released
// only after the destructor body has removed it.
NewFile::NewFile(const std::string& path) {
    const std::string folder = folder_of(path);
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        temp_ = folder + ".zonkle-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) +
                ".part";
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        err_ = errno;
        // With no name kept, the destructor cannot unlink a file this object did not create.
        temp_.clear();
    }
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
    if (const auto& hook = before_placing())
        hook();
    // Gives up the descriptor before closing, so the destructor does not close it a second time.
    const int fd = std::exchange(fd_, -1);
    // Synced first, so a crash after the file has its name leaves it whole.
    if (::fsync(fd) != 0 && errno != EINVAL)
        err_ = errno;
    if (::close(fd) != 0 && err_ == 0)
        err_ = errno;
    finished_ = err_ == 0;
    return finished_;
}

int NewFile::link_as(const std::string& path) {
    if (!finished_)
        return err_ != 0 ? err_ : EBADF;
    if (::link(temp_.c_str(), path.c_str()) == 0) {
        ::unlink(temp_.c_str());
#ifdef RENAME_NOREPLACE
    } else if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP) {
        // A file system without hard links (FAT) renames without replacing.
        if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0)
            return errno;
#endif
    } else {
        // On EEXIST temp_ and finished_ stay as they were, so the caller can try another name.
        return errno;
    }
    temp_.clear();
    finished_ = false;
    return 0;
}

std::string NewFile::put_at(const std::string& path) {
    if (!finished_)
        return std::strerror(err_ != 0 ? err_ : EBADF);
    // Nothing there: linked, so that whatever appears there meanwhile is
    // kept; one of ours: renamed over it, looked at just before.
    for (int tries = 0; tries < 3; ++tries) {
        if (std::string why = not_ours(path); !why.empty())
            return why;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            const int err = link_as(path);
            if (err == 0)
                return {};
            if (err != EEXIST)
                return std::strerror(err);
            // Something took the name after the lstat; the next round lets not_ours judge it.
            continue;
        }
        if (std::rename(temp_.c_str(), path.c_str()) != 0)
            return std::strerror(errno);
        temp_.clear();
        finished_ = false;
        return {};
    }
    return std::strerror(EEXIST);
}

void NewFile::set_before_placing(std::function<void()> hook) {
    before_placing() = std::move(hook);
}

} // namespace pc
