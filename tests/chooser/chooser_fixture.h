#pragma once
// Fixtures of the chooser tests: a temporary folder made current for one
// test (patterns are relative to the current folder), files with chosen
// modification times, and the kit started on the headless backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/frame.h"
#include "gfx/gfx.h"
#include "support/headless_run.h"
#include "support/kit_fixture.h"
#include "support/temp_folder.h"
#include "vx/chooser/chooser.h"
#include "vx/core/vx.h"
#include "vx/save/savestack.h"

namespace chooser_test {

namespace fs = std::filesystem;

// A test's folder is made current: patterns are relative to it.
using zk::test::kMadeCurrent;
using zk::test::TempFolder;

// A local time as seconds since 1970.
inline std::time_t local_time(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

inline void touch(const fs::path& name, std::optional<std::time_t> mtime = std::nullopt,
                  const std::string& text = "memo //noun// text\n") {
    std::ofstream(name) << text;
    if (mtime) {
        zk::test::set_mtime(name, *mtime);
    }
}

// Templates named by format (one integer conversion) for the numbers first to last.
inline void touch_numbered(const char* format, int first, int last) {
    for (int i = first; i <= last; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, format, i);
        touch(name);
    }
}

inline std::vector<std::string> names_of(const FileList& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.entryCount; ++i) {
        out.emplace_back(list.name(i));
    }
    return out;
}

inline std::vector<std::string> marked_names(const FileList& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.entryCount; ++i) {
        if (list.marked[i] != 0) {
            out.emplace_back(list.name(i));
        }
    }
    return out;
}

// The listing freed at the end of a test, whatever happened.
struct OwnedList {
    FileList list;
    ~OwnedList() { VX_filelist_free(&list); }
};

// The program's chooser with every option on, in its usual place, over
// pattern (at most 79 characters), leaving its listing in owned.
inline void run_memo_dialog(const char* pattern, OwnedList& owned) {
    char spec[80] = {};
    std::snprintf(spec, sizeof spec, "%s", pattern);
    char dir[80] = "";
    int16_t index = 0;
    int16_t count = 0;
    VX_file_dialog("Zonkle Memo Files", "", screenCentreX,
                   static_cast<int16_t>(screenRect.top + 3 * lineHeight), spec, dir, "", 1, 1, 1, 1,
                   1, &owned.list, &index, &count);
}

using zk::test::Kit;

} // namespace chooser_test
