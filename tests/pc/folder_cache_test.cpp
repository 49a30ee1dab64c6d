/*
 * Checks that finds report a folder's present contents after files are created, rewritten,
 * re-dated, renamed or removed, whichever way changes are watched for. Each test runs once per
 * watch mode; the fixture sets the mode before the body and goes back to Inotify after it. A find
 * precedes every change, so a listing may already be cached and a stale one would show in the find
 * that follows.
 */
#include "pc/folder_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dos_find.h"
#include "pc/dosfiles.h"
#include "support/temp_folder.h"

namespace {

using pc::FindData;
using pc_test::find_all;
using pc_test::found_size;
using zk::test::TempFolder;

// With inotify (through an io_uring where the kernel offers one, and through
// epoll), and with the fallback that compares folder stamps.
class FolderChanges : public ::testing::TestWithParam<pc::ChangeWatch> {
  protected:
    void SetUp() override { pc::dos_files_watch_changes(GetParam()); }
    void TearDown() override { pc::dos_files_watch_changes(pc::ChangeWatch::Inotify); }
};

TEST_P(FolderChanges, ExactAndWildcardFindsSeeThem) {
    TempFolder dir;
    const std::string spec = dir.prefix() + "new.zk";
    EXPECT_EQ(find_all(spec), std::vector<std::string>{});
    dir.write("new.zk", "1");
    EXPECT_EQ(find_all(spec), std::vector<std::string>{"NEW.ZK"});

    dir.write("new.zk", "longer"); // rewritten in place: the folder itself is unchanged
    // The size must be 6, the length of the new text; 1 would be the size before the rewrite.
    EXPECT_EQ(found_size(spec), 6);

    FindData fd;
    // The two stamps lie about 5787 days apart, so their DOS dates differ in any time zone; two
    // writes in a row would usually share a date.
    dir.set_mtime("new.zk", 1'000'000'000);
    ASSERT_EQ(pc::find_first(spec.c_str(), 0, &fd), 0);
    uint16_t old_date = fd.date;
    dir.set_mtime("new.zk", 1'500'000'000);
    ASSERT_EQ(pc::find_first(spec.c_str(), 0, &fd), 0);
    EXPECT_NE(fd.date, old_date);

    std::filesystem::rename(dir / "new.zk", dir / "renamed.zk");
    EXPECT_EQ(find_all(spec), std::vector<std::string>{});
    EXPECT_EQ(find_all(dir.prefix() + "renamed.zk"), std::vector<std::string>{"RENAMED.ZK"});
    std::filesystem::remove(dir / "renamed.zk");
    EXPECT_EQ(find_all(dir.prefix() + "*.*"), std::vector<std::string>{});
    for (int i = 0; i < 3; ++i) {
        dir.write("f" + std::to_string(i) + ".zk", "");
        EXPECT_EQ(find_all(dir.prefix() + "*.zk").size(), static_cast<size_t>(i + 1));
    }
}

// A change made by another thread is seen by the next find even though this
// thread makes no system call in between (it waits on memory alone).
TEST_P(FolderChanges, ChangesByAnotherThreadAreSeen) {
    TempFolder dir;
    const std::string spec = dir.prefix() + "x.zk";
    // For round i the main thread stores 2i+1 to ask for a change and the other answers 2i+2: 1
    // and 2, then 3 and 4. No value repeats, so an old one is not mistaken for a turn.
    std::atomic<int> step{0};
    constexpr int kRounds = 200;
    std::thread other([&] {
        for (int i = 0; i < kRounds; ++i) {
            while (step.load(std::memory_order_acquire) != 2 * i + 1) {
            }
            if (i % 2 == 0)
                dir.write("x.zk", "");
            else
                std::filesystem::remove(dir / "x.zk");
            step.store(2 * i + 2, std::memory_order_release);
        }
    });
    int wrong = 0;
    for (int i = 0; i < kRounds; ++i) {
        found_size(spec); // the listing is cached and up to date
        step.store(2 * i + 1, std::memory_order_release);
        while (step.load(std::memory_order_acquire) != 2 * i + 2) {
        }
        // Even rounds leave the file present, odd ones absent. Mismatches are counted, not
        // asserted, so the loop runs on and the other thread can be joined.
        wrong += (found_size(spec) >= 0) != (i % 2 == 0);
    }
    other.join();
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(DosFind, FolderChanges,
                         ::testing::Values(pc::ChangeWatch::Inotify, pc::ChangeWatch::InotifyEpoll,
                                           pc::ChangeWatch::FolderStamps),
                         [](const ::testing::TestParamInfo<pc::ChangeWatch>& p) {
                             // FolderStamps leaves the switch for the last return, so each mode
                             // yields a name.
                             switch (p.param) {
                             case pc::ChangeWatch::Inotify:
                                 return "Inotify";
                             case pc::ChangeWatch::InotifyEpoll:
                                 return "InotifyEpoll";
                             case pc::ChangeWatch::FolderStamps:
                                 break;
                             }
                             return "FolderStamps";
                         });

} // namespace
