// The zonkle executable end to end on the headless backend: the script's
// exit statuses and messages, and a scenario that checks screenshots.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/foreign_entries.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

using zk::test::Outcome;

class Run : public testing::Test {
  protected:
    // Runs zonkle in the test's folder with the script as script.txt, the
    // environment changed by env (arguments of env(1)).
    Outcome run(const std::string& switches, const std::string& script,
                const std::string& env = "") {
        dir_.write("script.txt", script);
        return zk::test::run_in(dir_,
                                "env " + env + " ZONKLE_TIME=1700000000 '" ZK_EXE "' " + switches);
    }

    // A folder of each test's own: runs of the suite side by side never share one.
    zk::test::TempFolder dir_{"zk_run"};
};

const std::string kScripted = "--video=headless --input=script:script.txt";

TEST_F(Run, MalformedScriptEndsBeforeTheKitStarts) {
    auto o = run(kScripted, "# fine\nkey Enter\nclick 10\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "script:3: click needs X Y and an optional button\n");
    EXPECT_EQ(o.out, "");

    o = run("--video=headless --input=script:missing.txt", "");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("script: cannot open missing.txt", 0), 0u) << o.err;
}

TEST_F(Run, InputExhaustedEndsWithStatusThree) {
    auto o = run(kScripted, "wait 100\n");
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.err, "script: input exhausted\n");
    EXPECT_EQ(o.out, "");
}

TEST_F(Run, HeadlessWithoutScriptEndsInsteadOfWaitingForEver) {
    auto o = run("--video=headless", "");
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.err, "zonkle: a headless run without --input=script:FILE gets no input\n");
    EXPECT_EQ(o.out, "");
}

TEST_F(Run, UnwritableShotEndsWithStatusTwo) {
    auto o = run(kScripted, "shot no-such-folder/card.png\nkey Enter\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("script:1: cannot write no-such-folder/card.png", 0), 0u) << o.err;
}

// A shot goes only to a new file or over a regular file of the user's (an
// earlier shot); anything else at the name stops the script and stays.
TEST_F(Run, AShotNeverReplacesWhatIsNotARegularFileOfTheUsers) {
    for (const auto& e : zk::test::kForeignEntries) {
        SCOPED_TRACE(e.what);
        const std::string name = std::string("shot ") + e.what;
        if (!zk::test::make_foreign_entry(e, dir_ / name)) {
            std::printf("skipped: no %s without the superuser\n", e.what);
            continue;
        }
        const std::string before = zk::test::describe_entry(dir_ / name);
        auto o = run(kScripted, "shot " + name + "\nkey Ctrl+Z\n");
        if (e.reason == nullptr) {
            EXPECT_EQ(o.status, 0) << o.err;
            EXPECT_EQ(dir_.read(name).rfind("\x89PNG\r\n", 0), 0u);
        } else {
            EXPECT_EQ(o.status, 2);
            EXPECT_EQ(o.err, "script:1: cannot write " + name + ": " + e.reason + "\n");
            EXPECT_EQ(zk::test::describe_entry(dir_ / name), before);
        }
    }
    // Nothing half-made is left beside them.
    for (const auto& f : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_NE(f.path().filename().string()[0], '.') << f.path();
}

// A script's wait sleeps on the virtual clock: the longest one costs next to
// no processor time, and Ctrl+Z after it or the end of input still ends the
// run. Measured on the child alone, generously: spinning through it took
// over a minute.
TEST_F(Run, TheLongestWaitSleepsAndTheRunStillEnds) {
    const struct {
        const char* script;
        int status;
        const char* err;
    } cases[] = {
        {"wait 4294967295\nkey Ctrl+Z\n", 0, ""},
        {"key Enter\nwait 4294967295\n", 3, "script: input exhausted\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        dir_.write("script.txt", c.script);
        const std::string exe = ZK_EXE, err = (dir_ / "err.txt").string();
        std::vector<std::string> args = {exe, "--video=headless", "--input=script:script.txt"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int raw = 0;
        rusage use{};
        ASSERT_EQ(::wait4(pid, &raw, 0, &use), pid);
        const double cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
        EXPECT_LT(cpu, 1.0);
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        EXPECT_EQ(dir_.read("err.txt"), c.err);
    }
}

// Pixels of a box that differ between two screenshots.
int differing(const zk::test::PngImage& a, const zk::test::PngImage& b, int x0, int y0, int w,
              int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            n += a.at(x, y) != b.at(x, y) ? 1 : 0;
    return n;
}

// The greeting, then the greeting's Enter, eXit and its Enter.
TEST_F(Run, ScenarioScreenshotsShowTheFrameAndThePointer) {
    struct Case {
        const char* display;
        int width, height;
    };
    for (const Case c : {Case{"vga", 640, 480}, Case{"mcga", 320, 200}, Case{"ega", 640, 350}}) {
        SCOPED_TRACE(c.display);
        auto o = run(kScripted + " --display=" + c.display,
                     "shot start.png\nmove 2 2\nshot moved.png\nkey Enter\nkey x\nkey Enter\n");
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, "");
        const auto start = zk::test::read_png((dir_ / "start.png").string());
        const auto moved = zk::test::read_png((dir_ / "moved.png").string());
        ASSERT_EQ(start.width, c.width);
        ASSERT_EQ(start.height, c.height);
        // The pointer starts at the centre and the shot follows it to (2, 2);
        // nothing else changed.
        const int cx = c.width / 2, cy = c.height / 2;
        EXPECT_GT(differing(start, moved, cx, cy, 8, 12), 20);
        EXPECT_GT(differing(start, moved, 2, 2, 8, 12), 20);
        EXPECT_EQ(differing(start, moved, 0, 0, c.width, c.height),
                  differing(start, moved, cx, cy, 16, 16) + differing(start, moved, 2, 2, 16, 16));
    }
}

TEST_F(Run, HelpAndBadSwitchesNeedNoWindowOrScript) {
    auto o = run("--help --input=script:missing.txt", "");
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("--video window|headless"), std::string::npos);
    EXPECT_EQ(o.err, "");

    o = run("--video=sideways", "");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("zonkle: ", 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
}

TEST_F(Run, WindowWithoutDisplayServerIsAMissingDriver) {
    // No display server named at all, or one named that does not answer.
    const struct {
        std::string env, why;
    } cases[] = {
        {"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "(no display server)"},
        {"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4321", "(the display server ':4321'"},
    };
    for (const auto& c : cases) {
        auto o = run("--video=window", "", c.env);
        EXPECT_EQ(o.status, 1) << c.env;
        EXPECT_EQ(o.out, "\nERROR: MetaShel isnot installed\n") << c.env;
        EXPECT_NE(o.err.find("zonkle: cannot open a window " + c.why), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("--video=headless"), std::string::npos) << o.err;
    }
}

} // namespace
