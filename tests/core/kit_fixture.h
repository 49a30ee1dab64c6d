#pragma once
// A fresh empty working folder for each test (colour, cursor and font files
// are looked for there), with the environment variables the kit reads unset.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace zk::test {

class KitFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.emplace("zk_core");
        working_.emplace(dir_->path());
        for (const char* name : {"METAFONT", "NoEMSwarn", "METAPARM", "ZONKLE_TONE_LOG"}) {
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : {"METAFONT", "NoEMSwarn", "ZONKLE_TONE_LOG"}) {
            ::unsetenv(name);
        }
        working_.reset();
        dir_.reset();
    }

    std::filesystem::path path(const std::string& name) const { return *dir_ / name; }

    void write_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
        dir_->write(name,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    std::string read_file(const std::string& name) const { return dir_->read(name); }

  private:
    std::optional<TempFolder> dir_;
    std::optional<WorkingFolder> working_;
};

} // namespace zk::test
