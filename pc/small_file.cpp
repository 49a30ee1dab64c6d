/*
 * Opens the path, checks with fstat() that the open descriptor is a regular file, then reads it in
 * chunks up to the limit. Each failure sets a status, and the paths that opened the file meet
 * again at close().
 */
#include "pc/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace pc {

SmallFile read_small_file(const std::string& path, std::size_t limit) {
    SmallFile file;
    // Non-blocking, so that a FIFO with no writer is opened (and refused)
    // rather than waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        file.err = errno;
        file.status = errno == ENOENT || errno == ENOTDIR ? SmallFile::Status::Missing
                                                          : SmallFile::Status::Unreadable;
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        file.err = errno;
        file.status = SmallFile::Status::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        file.status = SmallFile::Status::NotAFile;
    } else {
        file.status = SmallFile::Status::Read;
        std::array<char, 8192> chunk{};
        for (;;) {
            const ssize_t n = ::read(fd, chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                file.err = errno;
                file.status = SmallFile::Status::Unreadable;
                break;
            }
            if (n == 0)
                break;
            // Checked before the append, so bytes never grows past the limit. With 65536, a file
            // of just that size is Read, since the next read() returns 0; one byte more is
            // TooLong.
            if (file.bytes.size() + static_cast<std::size_t>(n) > limit) {
                file.status = SmallFile::Status::TooLong;
                break;
            }
            file.bytes.append(chunk.data(), static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // A read that failed halfway leaves no partial text behind.
    if (file.status != SmallFile::Status::Read)
        file.bytes.clear();
    return file;
}

} // namespace pc
