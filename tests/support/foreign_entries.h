#pragma once
// What may stand where the program means to write a file of its own: a
// regular file, a device node, a FIFO, a folder, a dangling link and a link
// to a file. The tests of every writer make each in turn and check that the
// ones that are not the program's are left as they were.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace zk::test {

struct ForeignEntry {
    const char* what;
    const char* reason; // why a writer refuses it; nullptr for the regular file
};

inline constexpr ForeignEntry kForeignEntries[] = {
    {"regular file", nullptr},
    {"device", "is a device"},
    {"fifo", "is a FIFO"},
    {"folder", "is a folder"},
    {"dangling link", "is a symbolic link"},
    {"link to a file", "is a symbolic link"},
};

// Makes the entry at path (a link's target is path + ".target"); false when
// it cannot be made here: a device node needs the superuser.
inline bool make_foreign_entry(const ForeignEntry& e, const std::filesystem::path& path) {
    const std::string what = e.what;
    const std::string target = path.string() + ".target";
    if (what == "regular file") {
        write_file(path, "a file\n");
    } else if (what == "device") {
        // /dev/full's numbers: a write through it would fail, not vanish.
        if (::geteuid() != 0)
            return false;
        return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
    } else if (what == "fifo") {
        return ::mkfifo(path.c_str(), 0600) == 0;
    } else if (what == "folder") {
        std::filesystem::create_directory(path);
        write_file(path / "inside", "kept\n");
    } else if (what == "dangling link") {
        std::filesystem::create_symlink(target, path);
    } else {
        write_file(target, "the link's file\n");
        std::filesystem::create_symlink(target, path);
    }
    return true;
}

// What stands at path, as a text that changes when it is replaced or
// written: its kind, its device numbers, its link target, its bytes, the
// bytes of a link's file and what a folder holds. "none" when nothing is
// there.
inline std::string describe_entry(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "none";
    namespace fs = std::filesystem;
    std::string d = std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_rdev);
    std::error_code ec;
    if (S_ISLNK(st.st_mode)) {
        const fs::path to = fs::read_symlink(path, ec);
        d += " -> " + to.string() + " [" + (fs::exists(to, ec) ? read_file(to) : "none") + "]";
    } else if (S_ISREG(st.st_mode)) {
        d += " [" + read_file(path) + "]";
    } else if (S_ISDIR(st.st_mode)) {
        for (const auto& inside : fs::directory_iterator(path, ec))
            d += " " + inside.path().filename().string() + "=" + read_file(inside.path());
    }
    return d;
}

} // namespace zk::test
