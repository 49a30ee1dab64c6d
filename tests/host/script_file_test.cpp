// The script file as the zonkle executable takes it: only a regular file of
// at most 16 MiB is read, anything else is refused before the kit starts;
// and a shot during a wait that reads only the mouse.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using zk::test::Outcome;

class ScriptFile : public testing::Test {
  protected:
    // Runs zonkle headless in the test's folder with --input=script:PATH;
    // `as` goes before the program (setpriv and its switches, say).
    Outcome run(const std::string& path, const std::string& as = "") {
        return zk::test::run_in(dir_, "timeout 20 env ZONKLE_TIME=1700000000 " + as +
                                          " '" ZK_EXE "' --video=headless --input=script:'" + path +
                                          "'");
    }

    zk::test::TempFolder dir_{"zk_scriptfile"};
};

TEST_F(ScriptFile, AnythingButARegularFileOfAtMost16MiBIsRefused) {
    std::filesystem::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    {
        // One byte more than 16 MiB of comment lines.
        std::ofstream big(dir_ / "big.txt", std::ios::binary);
        const std::string line(1023, '#');
        for (int i = 0; i < 16 * 1024; ++i)
            big << line << '\n';
        big << '\n';
    }
    const struct {
        std::string path, err;
    } cases[] = {
        {"folder", "script: cannot open folder: Is a directory\n"},
        // No writer: the open must not wait for one.
        {"fifo", "script: cannot open fifo: not a regular file\n"},
        {"/dev/zero", "script: cannot open /dev/zero: not a regular file\n"},
        {"big.txt", "script: big.txt: larger than 16 MiB\n"},
        {"missing.txt", "script: cannot open missing.txt: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.path);
        EXPECT_EQ(o.status, 2) << c.path;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "") << c.path;
    }
}

TEST_F(ScriptFile, AnUnreadableFileIsRefused) {
    dir_.write("secret.txt", "key Enter\n");
    std::filesystem::permissions(dir_ / "secret.txt", std::filesystem::perms::none);
    // The superuser reads anything: the program then runs as nobody.
    std::string as;
    if (::geteuid() == 0) {
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        if (std::system(("cd '" + dir_.path().string() + "' && " + as + " true").c_str()) != 0)
            GTEST_SKIP() << "cannot run as nobody here";
    }
    const Outcome o = run("secret.txt", as);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "script: cannot open secret.txt: Permission denied\n");
}

TEST_F(ScriptFile, ShotIsTakenWhileAButtonIsHeldOnTheBar) {
    // "Random" on the bar is held down: the program reads only the mouse
    // until it is let go. Then the message that no template exists.
    dir_.write("script.txt", "key Enter\nmove 100 15\nshot before.png\npress\nshot held.png\n"
                             "release\nkey Enter\nkey x\nkey Enter\n");
    const Outcome o = run("script.txt");
    ASSERT_EQ(o.status, 0) << o.err;
    const auto before = zk::test::read_png((dir_ / "before.png").string());
    const auto held = zk::test::read_png((dir_ / "held.png").string());
    // The held entry is highlighted on the bar and nothing below it changed.
    int changedOnBar = 0, changedBelow = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            (y < 29 ? changedOnBar : changedBelow) += before.at(x, y) != held.at(x, y) ? 1 : 0;
    EXPECT_GT(changedOnBar, 100);
    EXPECT_EQ(changedBelow, 0);
}

} // namespace
