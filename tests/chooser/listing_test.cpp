// The directory listing: scan, filter marks and the two exchange sorts.
#include <algorithm>
#include <array>
#include <cstring>

#include "chooser_fixture.h"
#include "gfx/driver.h"
#include "pc/dosfiles.h"
#include "pc/dosnames.h"

namespace chooser_test {
namespace {

// Makes real files in a temporary folder and checks how a scan turns them into a list, how a
// filter marks entries and how the sorts reorder them. Files are named relative to that folder,
// and entries are numbered from 1. Each test gets its own folder, so files and marks don't carry
// over from one test to the next. ChooserSorting adds a kit and a list on top; its tests make
// their files first, then scan, then sort, because a scan sees just what exists at that moment.
class ChooserListing : public ::testing::Test {
  protected:
    TempFolder folder{kMadeCurrent, "zk-chooser"};
};

// A directory, a dot file and another extension are each passed over by "*.zk", even though the
// first two names end in .zk.
TEST_F(ChooserListing, NothingMatchingAllocatesNothing) {
    fs::create_directory("notes.zk");
    touch(".hidden.zk");
    touch("memo.txt");
    EXPECT_FALSE(VX_file_exists("*.zk"));
    OwnedList owned;
    owned.list.entryCount = 7; // a scan that finds nothing leaves the list alone
    int16_t status = 0;
    VX_scan_files("*.zk", &owned.list, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(owned.list.entryCount, 7);
    EXPECT_EQ(owned.list.names[1], nullptr);
    // The 7 has no names behind it, so the count is put back to match the empty list before owned
    // is destroyed.
    owned.list.entryCount = 0;
}

TEST_F(ChooserListing, NamesInLowerCaseInDirectoryOrder) {
    touch("README.ZK");
    touch("b.zk");
    touch("Delta.zk");
    touch("a long name.zk");
    touch("notes.txt");
    fs::create_directory("folder.zk");
    OwnedList owned;
    // Preset to a value the scan isn't expected to give, so that 0 shows it was written.
    int16_t status = -5;
    VX_scan_files("*.zk", &owned.list, &status);
    ASSERT_EQ(status, 0);
    // Directory order is the order find-first and find-next report.
    std::vector<std::string> expected;
    pc::FindData found;
    // The host decides the directory order, so the expected names come from the same search
    // instead of a fixed table. The lambda takes unsigned char because std::tolower is undefined
    // for negative values, which code page letters give where char is signed.
    for (int rc = pc::find_first("*.zk", 0, &found); rc == 0; rc = pc::find_next(&found)) {
        std::string name = found.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        expected.push_back(name);
    }
    EXPECT_EQ(names_of(owned.list), expected);
    // README.ZK, b.zk, Delta.zk and the alias of "a long name.zk" count; notes.txt and the
    // directory folder.zk don't.
    EXPECT_EQ(owned.list.entryCount, 4);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "readme.zk"), expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), "delta.zk"), expected.end());
    for (const std::string& name : expected) {
        // Twelve is the longest 8.3 name: eight characters, the dot and three more.
        EXPECT_LE(name.size(), 12u) << name;
    }
    EXPECT_EQ(owned.list.topEntry, 1);
    EXPECT_EQ(owned.list.pageRows, 0);
}

// An alias shows in one case: its letters of the code page as small as its
// ASCII ones.
TEST_F(ChooserListing, AnAliasShowsAllItsLettersInOneCase) {
    // The alias drops the space and keeps six characters before "~1": c, a, f, é, p, a. The é is
    // one byte in the list, though the host's name may need two.
    touch("caf\u00E9 party.zk");
    OwnedList owned;
    int16_t status = -5;
    VX_scan_files("*.zk", &owned.list, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(names_of(owned.list), std::vector<std::string>{"caf\x82pa~1.zk"}); // é in 437
    EXPECT_EQ(pc::small_in_page('\x90'), '\x82');                                // É, é
    EXPECT_EQ(pc::small_in_page('\x82'), '\x82');
    EXPECT_EQ(pc::small_in_page('_'), '_');
}

// 500 is the last size accepted. A refusal sets the count to 0 and leaves no names; a success
// gives slots 1 to 500, each starting as an empty string.
TEST_F(ChooserListing, AllocationRefusesMoreThan500) {
    // A plain FileList, so the test has to free it itself, and can then see that freeing clears
    // the pointers.
    FileList list;
    int16_t status = 5;
    VX_filelist_alloc(501, &list, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(list.entryCount, 0);
    EXPECT_EQ(list.names[1], nullptr);
    VX_filelist_alloc(500, &list, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list.entryCount, 500);
    ASSERT_NE(list.names[500], nullptr);
    EXPECT_STREQ(list.name(500), "");
    VX_filelist_free(&list);
    EXPECT_EQ(list.names[500], nullptr);
}

TEST_F(ChooserListing, FilterMarksByCaseBlindPrefix) {
    struct Case {
        const char* filter;
        std::vector<std::string> agreeing;
    };
    for (const char* name : {"abb.zk", "abc.zk", "ab.zk", "a.zk", "xyb", "b.zk"}) {
        touch(name);
    }
    const Case cases[] = {
        {"ab", {"ab.zk", "abb.zk", "abc.zk"}},
        {"??b", {"abb.zk", "xyb"}},
        {"ABC.ZK", {"abc.zk"}},
        {"a.zkx", {"a.zk"}}, // a name shorter than the filter agrees with its beginning
        {"*", {}},           // "*" is an ordinary character here
    };
    for (const Case& c : cases) {
        // A new list for each case, since marking adds marks and doesn't remove those of the
        // filter before.
        OwnedList owned;
        int16_t status = 0;
        VX_scan_files("*.*", &owned.list, &status);
        ASSERT_EQ(status, 0);
        VX_mark_by_filter(c.filter, &owned.list);
        auto marked = marked_names(owned.list);
        // Marked names come out in directory order, which the table can't know.
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(marked, c.agreeing) << "filter " << c.filter;
    }
}

// "zzz" agrees with neither name, yet both marks set by hand stay. Filters applied in turn
// therefore add up.
TEST_F(ChooserListing, FilterNeverClearsAMark) {
    touch("one.zk");
    touch("two.zk");
    OwnedList owned;
    int16_t status = 0;
    VX_scan_files("*.zk", &owned.list, &status);
    owned.list.marked[1] = 1;
    owned.list.marked[2] = 1;
    VX_mark_by_filter("zzz", &owned.list);
    EXPECT_EQ(marked_names(owned.list).size(), 2u);
}

// The sorts show their notice, so they run with the kit started.
class ChooserSorting : public ChooserListing {
  protected:
    void scan(const char* pattern = "*.zk") {
        int16_t status = 0;
        VX_scan_files(pattern, &owned.list, &status);
        // A failed ASSERT here leaves only this helper; the calling test carries on with whatever
        // the list holds.
        ASSERT_EQ(status, 0);
    }
    Kit kit;
    OwnedList owned;
};

// The dot takes part in the comparison. It is smaller than digits, letters and the underscore, so
// a.zk comes before a1.zk and b.zk before b_.zk.
TEST_F(ChooserSorting, ByNameWholeNameAscendingAndDescending) {
    for (const char* name : {"b.zk", "ab.zk", "a.zk", "a1.zk", "b_.zk"}) {
        touch(name);
    }
    scan();
    VX_sort_by_name(&owned.list, 1);
    const std::vector<std::string> ascending{"a.zk", "a1.zk", "ab.zk", "b.zk", "b_.zk"};
    EXPECT_EQ(names_of(owned.list), ascending);
    VX_sort_by_name(&owned.list, 0);
    EXPECT_EQ(names_of(owned.list), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    // The notice saves the screen under it while a sort runs; a depth of 1 shows that save was
    // taken off again.
    EXPECT_EQ(saveDepth, 1);
}

// Sorting reverses the five entries, so b goes from slot 4 to 2 and e from slot 1 to 5. Both kinds
// of mark must move with the name: only b had filterMarked set, so slot 2 has it and slot 5
// doesn't.
TEST_F(ChooserSorting, MarksTravelWithTheirEntries) {
    for (const char* name : {"e.zk", "d.zk", "c.zk", "b.zk", "a.zk"}) {
        touch(name);
    }
    scan();
    VX_sort_by_name(&owned.list, 0); // e d c b a
    owned.list.marked[1] = 1;        // e
    owned.list.marked[4] = 1;        // b
    owned.list.filterMarked[4] = 1;
    VX_sort_by_name(&owned.list, 1);
    EXPECT_EQ(names_of(owned.list),
              (std::vector<std::string>{"a.zk", "b.zk", "c.zk", "d.zk", "e.zk"}));
    EXPECT_EQ(marked_names(owned.list), (std::vector<std::string>{"b.zk", "e.zk"}));
    EXPECT_EQ(owned.list.filterMarked[2], 1);
    EXPECT_EQ(owned.list.filterMarked[5], 0);
}

TEST_F(ChooserSorting, ByDateTimeOnModificationTimes) {
    touch("new.zk", local_time(2024, 6, 1, 9, 30));
    touch("old.zk", local_time(1995, 3, 2, 8, 0));
    touch("mid.zk", local_time(2010, 1, 1, 23, 58));
    touch("noon.zk", local_time(2010, 1, 1, 12, 0)); // same date, earlier time
    scan();
    VX_sort_by_datetime(&owned.list, "", 1);
    EXPECT_EQ(names_of(owned.list),
              (std::vector<std::string>{"old.zk", "noon.zk", "mid.zk", "new.zk"}));
    VX_sort_by_datetime(&owned.list, "", 0);
    EXPECT_EQ(names_of(owned.list),
              (std::vector<std::string>{"new.zk", "mid.zk", "noon.zk", "old.zk"}));
}

// The list holds bare names, so the sort is told the folder separately and must find each file's
// time from its lower-case name or alias. The years put z.zk (2000) first and a.zk (2002) last,
// the reverse of name order, so an order by name would fail.
TEST_F(ChooserSorting, ByDateTimeInAnotherFolderAndForAliases) {
    fs::create_directory("sub");
    touch("sub/Quarterly report.zk", local_time(2001, 1, 1));
    touch("sub/a.zk", local_time(2002, 1, 1));
    touch("sub/Z.ZK", local_time(2000, 1, 1));
    scan("sub/*.zk");
    VX_sort_by_datetime(&owned.list, "sub/", 1);
    const auto names = names_of(owned.list);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "z.zk");
    EXPECT_EQ(names[1].substr(0, 6), "quarte"); // the short alias, in lower case
    EXPECT_EQ(names[2], "a.zk");
}

// With equal times neither direction may move anything. The order is compared with the one after
// the scan, because directory order isn't fixed.
TEST_F(ChooserSorting, EqualKeysAreNeverExchanged) {
    const auto stamp = local_time(2020, 5, 5);
    for (const char* name : {"c.zk", "a.zk", "d.zk", "b.zk"}) {
        touch(name, stamp);
    }
    scan();
    const auto before = names_of(owned.list);
    VX_sort_by_datetime(&owned.list, "", 1);
    EXPECT_EQ(names_of(owned.list), before);
    VX_sort_by_datetime(&owned.list, "", 0);
    EXPECT_EQ(names_of(owned.list), before);
}

// Ties end up where the exchanges leave them, not in their first order: slot
// 1 takes the last of the smallest keys, and its key is read again after an
// exchange, so an equal key further up is not exchanged with it.
TEST_F(ChooserSorting, TiesLandWhereTheExchangesPutThem) {
    struct Case {
        std::array<int, 3> years; // of a.zk, b.zk, c.zk
        uint8_t ascending;
        std::vector<std::string> order;
    };
    // First case, from a b c: a.zk (2002) is exchanged with c.zk (2001), giving c b a; b.zk equals
    // c.zk and stays, and is already before a.zk. A stable sort would give b c a. In the second
    // case a.zk and c.zk change places in the same way, where a stable sort would give c a b.
    const Case cases[] = {
        {{2002, 2001, 2001}, 1, {"c.zk", "b.zk", "a.zk"}},
        {{2001, 2001, 2002}, 0, {"c.zk", "b.zk", "a.zk"}},
    };
    for (const Case& c : cases) {
        // A folder for each case, so the same three names can be made again with other years.
        TempFolder inner{kMadeCurrent, "zk-chooser"};
        touch("a.zk", local_time(c.years[0], 1, 1));
        touch("b.zk", local_time(c.years[1], 1, 1));
        touch("c.zk", local_time(c.years[2], 1, 1));
        OwnedList listed;
        int16_t status = 0;
        VX_scan_files("*.zk", &listed.list, &status);
        ASSERT_EQ(status, 0);
        // The result depends on the starting order, so it is fixed by name first.
        VX_sort_by_name(&listed.list, 1); // a b c
        VX_sort_by_datetime(&listed.list, "", c.ascending);
        EXPECT_EQ(names_of(listed.list), c.order) << c.years[0] << " " << c.years[1] << " "
                                                  << c.years[2] << " ascending " << +c.ascending;
    }
}

TEST_F(ChooserSorting, AVanishedFileSortsAsDateZero) {
    touch("a.zk", local_time(2001, 1, 1));
    touch("b.zk", local_time(2002, 1, 1));
    touch("c.zk", local_time(2003, 1, 1));
    scan();
    // Removed after the scan, so the entry is still listed but its time can't be read. As the
    // newest file it would have come last; date zero puts it first.
    fs::remove("c.zk");
    VX_sort_by_datetime(&owned.list, "", 1);
    EXPECT_EQ(names_of(owned.list), (std::vector<std::string>{"c.zk", "a.zk", "b.zk"}));
}

TEST_F(ChooserSorting, OneEntryStaysButTheNoticeIsShownAndRemoved) {
    touch("only.zk");
    scan();
    const auto before = Kit::screen();
    for (int ascending = 0; ascending <= 1; ++ascending) {
        // The notice is gone when the sort returns and the screen is as before, so the changed
        // frame generation is the only trace that it was drawn.
        const uint64_t generation = gfx::frame_generation();
        VX_sort_by_name(&owned.list, static_cast<uint8_t>(ascending));
        EXPECT_NE(gfx::frame_generation(), generation) << "no notice drawn";
        VX_sort_by_datetime(&owned.list, "", static_cast<uint8_t>(ascending));
        EXPECT_EQ(names_of(owned.list), std::vector<std::string>{"only.zk"});
        EXPECT_EQ(Kit::screen(), before);
        EXPECT_EQ(saveDepth, 1);
    }
}

TEST_F(ChooserSorting, FullSaveStackSortsWithoutNoticeAndPopsNothing) {
    for (const char* name : {"b.zk", "a.zk"}) {
        touch(name);
    }
    scan();
    int16_t status = 0;
    // Fills the save stack to its limit of 60, so the notice can't save what lies under it. The
    // sort must then not pop either, or the depth would end at 59. The ASSERT also keeps a failing
    // push from looping for ever.
    while (saveDepth < 60) {
        VX_push_rect(Rect{0, 0, 3, 3}, &status);
        ASSERT_EQ(status, 0);
    }
    const auto before = Kit::screen();
    VX_sort_by_name(&owned.list, 1);
    EXPECT_EQ(names_of(owned.list), (std::vector<std::string>{"a.zk", "b.zk"}));
    EXPECT_EQ(saveDepth, 60);
    EXPECT_EQ(Kit::screen(), before);
}

TEST_F(ChooserListing, Over500FilesListsTheFirst500AndSaysSo) {
    // Both ends are included: m000 to m500 are 501 files, one more than a list holds, so m500.zk
    // is left out.
    touch_numbered("m%03d.zk", 0, 500);
    Kit kit("key Enter\n");
    OwnedList owned;
    int16_t status = -5;
    VX_scan_files("*.zk", &owned.list, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(owned.list.entryCount, 500);
    EXPECT_STREQ(owned.list.name(1), "m000.zk");
    EXPECT_STREQ(owned.list.name(500), "m499.zk");
    EXPECT_TRUE(kit.script_done()) << "the message box was not acknowledged";
    EXPECT_EQ(saveDepth, 1);
}

} // namespace
} // namespace chooser_test

namespace chooser_test {
namespace {

TEST_F(ChooserListing, HostNamesOfAnyKindGiveShortLowerCaseNames) {
    // The Ü is split from "ber" because a hex escape takes in every hex digit after it, and b and
    // e are such digits. upper.zk and UPPER.ZK differ only in case, so on a host that keeps them
    // apart lower-casing alone would list the same name twice.
    const char* hostNames[] = {"A very long name with spaces.zk",
                               "\xc3\x9c"
                               "ber-Memo.zk",
                               "upper.zk",
                               "UPPER.ZK",
                               "two.dots.in.name.zk",
                               "x.ZK"};
    for (const char* name : hostNames) {
        touch(name);
    }
    OwnedList owned;
    int16_t status = 0;
    VX_scan_files("*.zk", &owned.list, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(owned.list.entryCount, 6);
    std::vector<std::string> names = names_of(owned.list);
    for (const std::string& name : names) {
        EXPECT_LE(name.size(), 12u) << name;
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](char c) {
            return c >= 'A' && c <= 'Z';
        })) << name;
    }
    // adjacent_find compares neighbours only, so repeated names must first be brought together.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "names repeat";
}

} // namespace
} // namespace chooser_test
