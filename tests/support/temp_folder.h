#pragma once
// Temporary folders for tests and benchmarks: a fresh folder removed with all
// it holds at the end, a scope that makes a folder the working folder, and
// whole-file reads and writes. Header only, so benchmarks can use it too.
#include <stdlib.h>
#include <sys/time.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "pc/dosfiles.h"

namespace zk::test {

// The whole file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sets a file's access and modification times to t (seconds since 1970).
inline void set_mtime(const std::filesystem::path& file, std::time_t t) {
    const timeval times[2] = {{t, 0}, {t, 0}};
    ::utimes(file.c_str(), times);
}

// Makes dir the working folder for the scope (through the DOS files, which
// keep it); goes back to the one before at the end. Declared after the TempFolder it enters, it
// leaves before the folder is removed.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        if (pc::dos_chdir(dir.c_str()) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot enter " + dir.string());
    }
    ~WorkingFolder() { pc::dos_chdir(previous_.c_str()); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

// Asks a TempFolder to be the working folder while it lasts.
struct MadeCurrent {};
inline constexpr MadeCurrent kMadeCurrent{};

// A fresh folder named stem-XXXXXX in the system's temporary folder, removed
// with all it holds at the end; made the working folder while it lasts when
// asked to be.
class TempFolder {
  public:
    explicit TempFolder(std::string_view stem = "zk") {
        std::string templ =
            (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        if (::mkdtemp(templ.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder " + templ);
        }
        path_ = templ;
    }
    explicit TempFolder(MadeCurrent, std::string_view stem = "zk") : TempFolder(stem) {
        working_.emplace(path_);
    }
    ~TempFolder() {
        working_.reset();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    void write(std::string_view name, std::string_view bytes) const {
        write_file(path_ / name, bytes);
    }
    std::string read(std::string_view name) const { return read_file(path_ / name); }
    void set_mtime(std::string_view name, std::time_t t) const {
        zk::test::set_mtime(path_ / name, t);
    }
    // The folder as a DOS prefix: its path and a slash.
    std::string prefix() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
    std::optional<WorkingFolder> working_;
};

} // namespace zk::test
