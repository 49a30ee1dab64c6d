#pragma once
// The printer tests' environment: a folder of their own, PATH restored, and
// the printer's settings and pending error cleared around each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc/printer.h"
#include "support/temp_folder.h"

namespace pc_test {

using zk::test::TempFolder;

class PrinterFixture : public ::testing::Test {
  protected:
    // charset: ZONKLE_CHARSET during each test; nullptr leaves it unset.
    explicit PrinterFixture(const char* charset) : charset_(charset) {}

    void SetUp() override {
        const char* p = std::getenv("PATH");
        old_path_ = p != nullptr ? p : "";
        if (charset_ != nullptr) {
            ::setenv("ZONKLE_CHARSET", charset_, 1);
        } else {
            ::unsetenv("ZONKLE_CHARSET");
        }
        // Jobs with no spooler to take them are kept in the test's own folder.
        ::setenv("XDG_DOCUMENTS_DIR", (dir_ / "documents").c_str(), 1);
        pc::printer_take_error();
        pc::printer_take_kept();
    }
    void TearDown() override {
        pc::printer_flush();
        pc::printer_take_error();
        ::unsetenv("ZONKLE_PRINTER");
        ::unsetenv("ZONKLE_CHARSET");
        ::unsetenv("XDG_DOCUMENTS_DIR");
        ::setenv("PATH", old_path_.c_str(), 1);
    }
    static void print_to(const std::string& dest) { ::setenv("ZONKLE_PRINTER", dest.c_str(), 1); }
    // An executable script `name` in the folder.
    static void script(const TempFolder& dir, const char* name, const std::string& body) {
        dir.write(name, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
    }

    TempFolder dir_;
    std::string old_path_;

  private:
    const char* charset_;
};

} // namespace pc_test
