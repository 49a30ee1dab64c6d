// The window's scale on the desktop, and where the screenshot key saves.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/sdl/screenshot.h"
#include "host/sdl/sdl_window.h"
#include "support/temp_folder.h"

namespace {

// The wanted scale is the largest whole factor at which the picture fits both ways, and never less
// than 1.
TEST(WindowScale, LargestThatFitsTheDesktopWithItsTitleBar) {
    struct Case {
        int w, h, usableW, usableH, want;
    };
    // The first two desktops are equally wide and differ by 17 rows, so height alone decides
    // between 2 and 1. At 2560 x 1600 a scale of 3 needs 1920 x 1440, while 4 would need 1920
    // rows.
    const Case cases[] = {
        {640, 480, 1280, 1024, 2}, // 1280 x 960 fits under 976 rows
        {640, 480, 1280, 1007, 1}, // 960 rows do not fit under 959
        {640, 480, 1920, 1080, 2}, {640, 480, 2560, 1600, 3},
        {640, 200, 1280, 1024, 2},                          // shown at 4:3, as 640 x 480
        {320, 200, 1920, 1080, 4},                          // 320 x 240 picture
        {800, 600, 1024, 768, 1},  {640, 480, 600, 400, 1}, // a desktop smaller than the picture: 1
        {640, 480, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::largest_scale(host::picture_size(c.w, c.h), c.usableW, c.usableH), c.want)
            << c.w << "x" << c.h << " on " << c.usableW << "x" << c.usableH;
    }
}

TEST(ScreenshotPath, PicturesFolderThenHomeThenHereAndNoNameTakenTwice) {
    zk::test::TempFolder tmp("screenshot_path");
    namespace fs = std::filesystem;
    const fs::path pictures = tmp.path() / "Pictures";
    const fs::path home = tmp.path() / "home";
    fs::create_directories(pictures);
    fs::create_directories(home);
    std::tm t{};
    t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 21, t.tm_hour = 9, t.tm_min = 5;
    // A negative tm_isdst lets mktime work out daylight saving itself, so 09:05:07 is local time
    // in whatever zone the test runs.
    t.tm_sec = 7, t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    const std::string name = "zonkle-20261221-090507.png";
    // Never created, so it stands for a folder that is set but does not exist.
    const std::string missing = (tmp.path() / "none").string();

    EXPECT_EQ(host::screenshot_path(pictures.c_str(), home.c_str(), when),
              (pictures / name).string());
    // The same name in home is expected three times running, which holds only if asking for a path
    // leaves no file behind.
    EXPECT_EQ(host::screenshot_path(missing.c_str(), home.c_str(), when), (home / name).string());
    EXPECT_EQ(host::screenshot_path("", home.c_str(), when), (home / name).string());
    EXPECT_EQ(host::screenshot_path(nullptr, home.c_str(), when), (home / name).string());
    EXPECT_EQ(host::screenshot_path(nullptr, nullptr, when), (fs::path(".") / name).string());
    // With the plain name and -2 both taken, the search must go on to -3; the numbering starts at
    // 2.
    zk::test::write_file(pictures / name, "taken");
    zk::test::write_file(pictures / "zonkle-20261221-090507-2.png", "taken");
    EXPECT_EQ(host::screenshot_path(pictures.c_str(), home.c_str(), when),
              (pictures / "zonkle-20261221-090507-3.png").string());
}

} // namespace
