#pragma once
// A temporary folder for the DOS file and printer tests, removed afterwards,
// with its paths as plain strings the DOS calls take.
#include <ctime>
#include <string>
#include <string_view>

#include "support/temp_folder.h"

namespace pc_test {

class TempFolder {
  public:
    TempFolder() : dir_("zkpc"), path_(dir_.path().string()) {}

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
    // The folder as a DOS prefix.
    std::string prefix() const { return path_ + "/"; }

    void write(std::string_view name, std::string_view bytes) const { dir_.write(name, bytes); }
    void set_mtime(std::string_view name, std::time_t t) const {
        zk::test::set_mtime(*this / name, t);
    }

  private:
    zk::test::TempFolder dir_;
    std::string path_;
};

using zk::test::read_file;

} // namespace pc_test
