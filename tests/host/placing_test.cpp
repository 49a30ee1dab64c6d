// The writer of the program's own files (a printed memo, a screenshot, the
// samples list) under a race and a kill: what another hand puts at the name
// between the writer's last look and its placing stays, with its refusal,
// and a program killed while it writes leaves no part file behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/sdl/screenshot.h"
#include "host/start_folder.h"
#include "pc/new_file.h"
#include "pc/printer.h"
#include "support/foreign_entries.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using zk::test::TempFolder;

// The hidden names the writer may leave in folder.
std::vector<std::string> parts_in(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(".zonkle-") && name.ends_with(".part"))
            found.push_back(name);
    }
    return found;
}

class Placing : public ::testing::Test {
  protected:
    void TearDown() override {
        pc::NewFile::set_after_last_look(nullptr);
        pc::NewFile::set_before_placing(nullptr);
        pc::NewFile::set_named_only(false);
    }
};

TEST_F(Placing, WhatComesInAfterTheLastLookStaysWithItsRefusal) {
    for (const bool namedOnly : {false, true}) {
        for (const bool earlier : {false, true}) {
            for (const char* what : {"dangling link", "link to a file", "fifo", "device"}) {
                SCOPED_TRACE(std::string(what) + (earlier ? ", over an earlier file" : "") +
                             (namedOnly ? ", named parts only" : ""));
                const auto& entry = *std::find_if(
                    std::begin(zk::test::kForeignEntries), std::end(zk::test::kForeignEntries),
                    [&](const zk::test::ForeignEntry& e) { return std::string(e.what) == what; });
                TempFolder dir("zk-place");
                const fs::path target = dir / "shot.png";
                if (earlier)
                    zk::test::write_file(target, "the earlier picture\n");
                bool made = true;
                std::string before;
                pc::NewFile::set_named_only(namedOnly);
                pc::NewFile::set_after_last_look([&] {
                    fs::remove(target);
                    made = zk::test::make_foreign_entry(entry, target);
                    before = zk::test::describe_entry(target);
                });
                std::string why;
                {
                    pc::NewFile file(target.string());
                    EXPECT_EQ(file.nameless(), !namedOnly);
                    ASSERT_TRUE(file.write("new bytes") && file.finish());
                    why = file.put_at(target.string());
                }
                pc::NewFile::set_after_last_look(nullptr);
                if (!made) {
                    std::printf("skipped: %s: a device node needs the superuser\n", what);
                    continue;
                }
                EXPECT_EQ(why, entry.reason);
                EXPECT_EQ(zk::test::describe_entry(target), before);
                EXPECT_TRUE(parts_in(dir.path()).empty());
            }
        }
    }
}

TEST_F(Placing, AnEarlierFileOfTheUsersIsReplacedWholeAndANewNameTaken) {
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named parts only" : "nameless");
        pc::NewFile::set_named_only(namedOnly);
        TempFolder dir("zk-place");
        const fs::path target = dir / "list";
        for (const char* bytes : {"first\n", "second\n"}) {
            pc::NewFile file(target.string());
            ASSERT_TRUE(file.write(bytes) && file.finish());
            EXPECT_EQ(file.put_at(target.string()), "");
            EXPECT_EQ(zk::test::read_file(target), bytes);
        }
        pc::NewFile file(target.string());
        ASSERT_TRUE(file.write("third\n") && file.finish());
        EXPECT_EQ(file.link_as(target.string()), EEXIST);
        EXPECT_EQ(file.link_as((dir / "other").string()), 0);
        EXPECT_EQ(zk::test::read_file(dir / "other"), "third\n");
        EXPECT_TRUE(parts_in(dir.path()).empty());
    }
}

// Runs write in a child held inside its writing, kills it with SIGKILL and
// reaps it.
void kill_while_writing(const std::function<void()>& write) {
    int inside[2], release[2];
    ASSERT_EQ(::pipe(inside), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(inside[0]);
        ::close(release[1]);
        pc::NewFile::set_before_placing([&] {
            [[maybe_unused]] const ssize_t told = ::write(inside[1], "i", 1);
            char c;
            while (::read(release[0], &c, 1) > 0) {
            }
        });
        write();
        ::_exit(0);
    }
    ::close(inside[1]);
    ::close(release[0]);
    char c = 0;
    EXPECT_EQ(::read(inside[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    ::close(release[1]);
    ::close(inside[0]);
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL) << raw;
}

TEST_F(Placing, AKillWhileWritingLeavesNoPartFile) {
    TempFolder samples("zk-samples");
    samples.write("party.zk", "A party.\n");
    const struct Writer {
        const char* what;
        std::function<void(const fs::path& folder)> write;
    } writers[] = {
        {"a memo in a printer folder",
         [](const fs::path& folder) {
             ::setenv("ZONKLE_PRINTER", (folder.string() + "/").c_str(), 1);
             pc::printer_write("memo\n\r\f");
         }},
        {"a shot",
         [](const fs::path& folder) {
             const std::array<uint32_t, 4> rgb{};
             std::string error;
             host::write_png((folder / "shot.png").string(), 2, 2, rgb, error);
         }},
        {"the samples list",
         [&](const fs::path& folder) {
             std::string error;
             std::vector<std::string> warnings;
             host::fill_user_templates(folder, samples.path(), error, warnings);
         }},
    };
    for (const bool namedOnly : {false, true}) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.what) + (namedOnly ? ", named parts only" : ""));
            TempFolder dir("zk-kill");
            pc::NewFile::set_named_only(namedOnly);
            kill_while_writing([&] { w.write(dir.path()); });
            if (namedOnly) {
                // The part of a program that is gone goes at the next write
                // into its folder; one of a live program stays.
                EXPECT_EQ(parts_in(dir.path()).size(), 1u);
                const std::string live = ".zonkle-" + std::to_string(::getppid()) + "-1.part";
                zk::test::write_file(dir / live, "still being written");
                { pc::NewFile next((dir / "next").string()); }
                EXPECT_EQ(parts_in(dir.path()), std::vector<std::string>{live});
                fs::remove(dir / live);
            } else {
                EXPECT_TRUE(parts_in(dir.path()).empty());
            }
        }
    }
    ::unsetenv("ZONKLE_PRINTER");
}

} // namespace
