#pragma once
// Reads a small file of the user's (a settings file, user-dirs.dirs) without
// ever waiting: a FIFO or a device is refused, not read.
#include <cstddef>
#include <string>

namespace pc {

struct SmallFile {
    enum class Status {
        Read,       // bytes holds the whole file
        Missing,    // no such file (or a folder on the way is missing)
        Unreadable, // it exists but cannot be opened or read (err says why)
        NotAFile,   // a folder, a FIFO, a device or a socket
        TooLong,    // longer than the limit; bytes holds nothing
    };
    Status status = Status::Missing;
    std::string bytes;
    int err = 0;
};

// At most limit bytes are read; a longer file is TooLong.
SmallFile read_small_file(const std::string& path, std::size_t limit = 64 * 1024);

} // namespace pc
