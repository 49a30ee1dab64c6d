#pragma once
// A fresh empty working folder for each test (colour, cursor and font files
// are looked for there), with the environment variables the kit reads unset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zk::test {

class KitFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("zk_core_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        for (const char* name : {"METAFONT", "NoEMSwarn", "METAPARM", "ZONKLE_TONE_LOG"}) {
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : {"METAFONT", "NoEMSwarn", "ZONKLE_TONE_LOG"}) {
            ::unsetenv(name);
        }
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

    void write_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::string read_file(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

} // namespace zk::test
