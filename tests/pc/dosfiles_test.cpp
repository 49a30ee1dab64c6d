/*
 * Checks the DOS view of host folders on real files in temporary folders: wildcard searches, the
 * aliases given to names that are not 8.3, and opening and reading files by their DOS names. Most
 * tests create host files, collect what the find-first/find-next loop reports and compare it with
 * a list in directory order, which is the byte order of the host names. Others open a file through
 * a reported name and use its contents or size to tell which host file was reached. The working
 * folder belongs to the whole process, so the test that changes it goes back at its end.
 */
#include "pc/dosfiles.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "dos_find.h"
#include "pc/dosnames.h"
#include "support/temp_folder.h"

namespace {

using pc::FindData;
using pc_test::find_all;
using pc_test::found_size;
using zk::test::TempFolder;

// Gives a marker text for a file that does not open, so that a missing file cannot be mistaken for
// an empty one.
std::string contents(const std::string& name, pc::OpenMode mode = pc::OpenMode::Binary) {
    auto f = pc::DosFile::open(name.c_str(), mode);
    if (!f)
        return "<not opened>";
    std::string out;
    // getc returns bytes as 0 to 255 and -1 at the end, so c has to stay an int until the end is
    // ruled out; as a char, 0xFF could look like the end.
    for (int c = f->getc(); c >= 0; c = f->getc())
        out += static_cast<char>(c);
    return out;
}

// The files are made out of order, and the results must come sorted by host name. Capitals sort
// before small letters, so Zed.ZK comes ahead of a.zk although the DOS names alone would order
// them the other way.
TEST(DosFind, WildcardsFollowDosRulesInDirectoryOrder) {
    TempFolder dir;
    for (const char* n : {"a.zk", "ab.zk", "B.ZK", "readme", "Notes.Txt", "abc.zkx", "Zed.ZK"})
        dir.write(n, "x");
    struct Case {
        const char* pattern;
        std::vector<std::string> found; // in directory order: host names sorted
    };
    const Case cases[] = {
        {"*.zk", {"B.ZK", "ZED.ZK", "A.ZK", "AB.ZK"}},
        {"*.ZK", {"B.ZK", "ZED.ZK", "A.ZK", "AB.ZK"}},
        {"?.zk", {"B.ZK", "A.ZK"}},
        {"a*.*", {"A.ZK", "AB.ZK", "ABC.ZKX"}},
        {"*.*", {"B.ZK", "NOTES.TXT", "ZED.ZK", "A.ZK", "AB.ZK", "ABC.ZKX", "README"}},
        {"*", {"README"}}, // no extension in the pattern: names without one
        {"read*", {"README"}},
        {"readme", {"README"}},
        {"*.zk?", {"B.ZK", "ZED.ZK", "A.ZK", "AB.ZK", "ABC.ZKX"}},
        {"??.ZK", {"B.ZK", "A.ZK", "AB.ZK"}},
        {"a*x.zk", {"A.ZK", "AB.ZK"}}, // what follows a '*' in its part is ignored
        {"notes.txt", {"NOTES.TXT"}},
        {"?", {}},
        {"*.z", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_all(dir.prefix() + c.pattern), c.found) << c.pattern;
}

TEST(DosFind, PrefixMayUseEitherSeparatorOrBeEmpty) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "sub");
    dir.write("sub/one.zk", "1");
    dir.write("top.zk", "t");
    // The two files named same.zk differ in length, 3 and 5 bytes, so the size found tells which
    // folder was searched.
    dir.write("same.zk", "top");
    dir.write("sub/same.zk", "inner");
    const std::vector<std::string> in_sub{"ONE.ZK", "SAME.ZK"};
    EXPECT_EQ(find_all(dir.path().string() + "\\sub\\*.zk"), in_sub);
    EXPECT_EQ(find_all(dir.path().string() + "/sub/*.zk"), in_sub);

    // Kept to return to at the end, since dos_chdir moves the working folder of the whole test
    // process.
    auto old = std::filesystem::current_path();
    ASSERT_EQ(pc::dos_chdir(dir.path().c_str()), 0);
    EXPECT_EQ(find_all("*.zk"), (std::vector<std::string>{"SAME.ZK", "TOP.ZK"}));
    EXPECT_EQ(find_all("sub\\*.zk"), in_sub);
    // A change of working folder: a listing of another folder is never reused.
    EXPECT_EQ(found_size("same.zk"), 3);
    ASSERT_EQ(pc::dos_chdir("sub"), 0);
    EXPECT_EQ(find_all("*.zk"), in_sub);
    EXPECT_EQ(find_all("top.zk"), std::vector<std::string>{});
    EXPECT_EQ(found_size("same.zk"), 5); // the same DOS name, in the new working directory
    ASSERT_EQ(pc::dos_chdir(".."), 0);
    EXPECT_EQ(found_size("same.zk"), 3);
    EXPECT_EQ(pc::dos_chdir("no-such-folder"), -1); // the working folder stays
    EXPECT_EQ(found_size("same.zk"), 3);
    ASSERT_EQ(pc::dos_chdir(old.c_str()), 0);
}

// Puts each kind of directory entry beside one plain file. A link counts when it leads to a
// regular file; hidden names, folders, broken links, pipes and sockets stay out, whether searched
// by wildcard or by exact name.
TEST(DosFind, OnlyRegularFilesAreFound) {
    TempFolder dir;
    dir.write("plain.zk", "p");
    dir.write(".hidden.zk", "h");
    std::filesystem::create_directory(dir / "folder.zk");
    std::filesystem::create_symlink(dir / "missing", dir / "broken.zk");
    std::filesystem::create_symlink(dir / "plain.zk", dir / "link.zk");
    ASSERT_EQ(::mkfifo((dir / "fifo.zk").c_str(), 0600), 0);
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sock = dir / "sock.zk";
    // Strictly less, to leave a byte for the terminating zero, which the zero-initialised address
    // already holds. A long temporary path stops the test here and does not overrun sun_path.
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    std::copy(sock.begin(), sock.end(), addr.sun_path);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    EXPECT_EQ(find_all(dir.prefix() + "*.*"), (std::vector<std::string>{"LINK.ZK", "PLAIN.ZK"}));
    for (const char* exact : {".hidden.zk", "folder.zk", "broken.zk", "fifo.zk", "sock.zk"})
        EXPECT_EQ(find_all(dir.prefix() + exact), std::vector<std::string>{}) << exact;
    ::close(s);
}

TEST(DosFind, ReportsNameSizeAndDosDateTime) {
    TempFolder dir;
    dir.write("readme.zk", "twelve bytes");
    std::tm tm{};
    tm.tm_year = 2023 - 1900;
    tm.tm_mon = 6 - 1;
    tm.tm_mday = 15;
    tm.tm_hour = 14;
    tm.tm_min = 37;
    tm.tm_sec = 47;
    // Lets mktime work out whether daylight saving applies. The expected DOS words are in local
    // time, so the stamp must be made from local time too.
    tm.tm_isdst = -1;
    dir.set_mtime("readme.zk", std::mktime(&tm));

    FindData fd;
    ASSERT_EQ(pc::find_first((dir.prefix() + "README.ZK").c_str(), 0, &fd), 0);
    EXPECT_STREQ(fd.name, "README.ZK");
    EXPECT_EQ(fd.size, 12u);
    // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below:
    // 2023 is stored as 43.
    EXPECT_EQ(fd.date, (43 << 9) | (6 << 5) | 15);
    // A DOS time has five bits for the seconds and counts them in twos, so 47 seconds are stored
    // as 23.
    EXPECT_EQ(fd.time, (14 << 11) | (37 << 5) | 23);
    EXPECT_NE(pc::find_next(&fd), 0);

    // Stamps before 1980 cannot be told in DOS words: 1 January 1980.
    dir.set_mtime("readme.zk", 0);
    ASSERT_EQ(pc::find_first((dir.prefix() + "readme.zk").c_str(), 0, &fd), 0);
    EXPECT_EQ(fd.date, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(fd.time, 0);
}

// A listing reads names and types from the directory; a file's status is
// read only for a file a search reports (and for a link, to know whether it
// leads to a regular file).
TEST(DosFind, ReadsTheStatusOfTheFilesFoundAlone) {
    TempFolder dir;
    // Three .zk files among 197 .txt files: reading the status of each name in the folder would
    // show at once in the counts below.
    for (int i = 0; i < 200; ++i)
        dir.write("note " + std::to_string(i) + (i < 3 ? ".zk" : ".txt"), "x");
    std::filesystem::create_symlink(dir / "note 0.zk", dir / "link.txt");
    struct Case {
        const char* what;
        std::string spec;
        size_t found;
        uint64_t reads;
    };
    // The order of the cases matters. The first search lists the folder and pays for the link's
    // status; the later ones expect that listing to be reused, so "*.pdf" costs no read at all.
    const Case cases[] = {
        {"the first search lists the folder: the link's status only", "*.doc", 0, 1},
        {"three found: three", "*.zk", 3, 3},
        {"one name: one", "LINK.TXT", 1, 1},
        {"none found: none", "*.pdf", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter is a running total for the process, so only its growth during the search can
        // be compared.
        const uint64_t before = pc::dos_files_status_reads();
        EXPECT_EQ(find_all(dir.prefix() + c.spec).size(), c.found);
        EXPECT_EQ(pc::dos_files_status_reads() - before, c.reads);
    }
}

TEST(DosFile, LookUpBySpellingListsNoFolder) {
    TempFolder dir;
    dir.write("lower.cfg", "lower");
    dir.write("UPPER.CFG", "upper");
    dir.write("Mixed.cfg", "mixed");
    struct Case {
        const char* name;
        const char* contents; // null: not found
    };
    const Case cases[] = {
        {"lower.cfg", "lower"}, {"LOWER.CFG", "lower"}, {"upper.cfg", "upper"},
        {"Mixed.cfg", "mixed"}, {"MIXED.CFG", nullptr}, {"missing.cfg", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = pc::dos_files_status_reads();
        auto f = pc::DosFile::open((dir.prefix() + c.name).c_str(), pc::OpenMode::Binary,
                                   pc::Lookup::Spelling);
        ASSERT_EQ(f != nullptr, c.contents != nullptr);
        // A successful open costs one status read and a failed one none.
        EXPECT_EQ(pc::dos_files_status_reads() - before, f ? 1u : 0u);
        if (f) {
            std::array<uint8_t, 16> buf{};
            const std::size_t n = f->read(buf);
            EXPECT_EQ(std::string(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n)),
                      c.contents);
        }
    }
}

TEST(DosFind, BadPatternsAndMissingFoldersFindNothing) {
    TempFolder dir;
    dir.write("abcdefgh.zk", "x");
    // The file made above is what a lenient parser would hit: "abcdefghi.zk" cut to eight letters,
    // or "abcdefgh.zkzk" cut to three in its extension, would find it. Patterns that do not fit
    // 8.3 must match nothing, not be shortened.
    for (const char* p : {"abcdefghi.zk", "abcdefgh.zkzk", "a.b.zk", ".zk", "", "a+b.zk",
                          "nosuch/*.zk", "abcdefgh.zk/"})
        EXPECT_EQ(find_all(dir.prefix() + p), std::vector<std::string>{}) << p;
    EXPECT_EQ(find_all("/nonexistent-zk-folder/*.*"), std::vector<std::string>{});
    FindData fd;
    EXPECT_NE(pc::find_next(&fd), 0); // never started
    // An id that no search handed out must end the search like one that never started.
    fd.searchId = 12345;
    EXPECT_NE(pc::find_next(&fd), 0);
}

// Walks a folder of 200 short names and 100 aliased ones and looks each result up again by its
// exact name. The inner search runs while the outer one is still open, so it must not disturb the
// outer one's place.
TEST(DosFind, EveryNameOfALargeFolderIsFoundExactly) {
    TempFolder dir;
    for (int i = 0; i < 300; ++i) {
        std::string n = std::to_string(i);
        // Sizes run from 0 to 6 bytes, so an exact search that lands on the wrong file is likely
        // to show a different size.
        dir.write((i % 3 == 0 ? "long name " + n : "f" + n) + ".zk", std::string(i % 7, 'x'));
    }
    FindData fd;
    int seen = 0;
    for (int rc = pc::find_first((dir.prefix() + "*.zk").c_str(), 0, &fd); rc == 0;
         rc = pc::find_next(&fd), ++seen) {
        FindData exact;
        ASSERT_EQ(pc::find_first((dir.prefix() + fd.name).c_str(), 0, &exact), 0) << fd.name;
        EXPECT_STREQ(exact.name, fd.name);
        EXPECT_EQ(exact.size, fd.size) << fd.name;
    }
    EXPECT_EQ(seen, 300);
    // Near misses: a number past the last file, an alias number 0 although numbering starts at 1,
    // a shortened extension and a missing one.
    for (const char* absent : {"f300.zk", "LONGNA~0.ZK", "F1.Z", "F1"})
        EXPECT_EQ(found_size(dir.prefix() + absent), -1) << absent;
}

// Two wildcard searches take turns, with an exact one started and answered between their steps.
// Each FindData must keep its own place, or a search would go on in the other folder.
TEST(DosFind, SearchesRunSideBySide) {
    TempFolder a, b;
    a.write("a1.zk", "");
    a.write("a2.zk", "");
    b.write("b1.zk", "");
    b.write("b2.zk", "");
    FindData fa, fb;
    ASSERT_EQ(pc::find_first((a.prefix() + "*.zk").c_str(), 0, &fa), 0);
    ASSERT_EQ(pc::find_first((b.prefix() + "*.zk").c_str(), 0, &fb), 0);
    FindData exact;
    ASSERT_EQ(pc::find_first((b.prefix() + "b2.zk").c_str(), 0, &exact), 0);
    ASSERT_EQ(pc::find_next(&fa), 0);
    EXPECT_STREQ(fa.name, "A2.ZK");
    ASSERT_EQ(pc::find_next(&fb), 0);
    EXPECT_STREQ(fb.name, "B2.ZK");
    EXPECT_NE(pc::find_next(&fa), 0);
}

TEST(DosAliases, NamesThatAreNot83GetStableAliasesThatOpenTheirFile) {
    TempFolder dir;
    // Spaces and inner dots are dropped, characters not allowed in DOS names become '_', and the
    // base is cut to six letters to make room for "~1". So "a very long name.text" gives
    // AVERYL~1.TEX, with its extension cut to three.
    const std::pair<const char*, const char*> files[] = {
        {"Office memo.zk", "OFFICE~1.ZK"},
        {"Office party.zk", "OFFICE~2.ZK"},
        {"a very long name.text", "AVERYL~1.TEX"},
        {"my.file.name.zk", "MYFILE~1.ZK"},
        {"x+y=z.zk", "X_Y_Z~1.ZK"},
        {"caf\xC3\xA9.zk", "CAF\x90~1.ZK"},         // é has a code page 437 form
        {"\xE6\x97\xA5\xE6\x9C\xAC.zk", "__~1.ZK"}, // CJK letters have none
        {"DELTA.ZK", "DELTA.ZK"},
        {"Delta.zk", "DELTA~1.ZK"}, // same name but for case: the first in order keeps it
        {"Gamma.Zk", "GAMMA.ZK"},   // valid 8.3 in mixed case: no alias
        {"abc.", "ABC~1"},
        {"bad\xFF.zk", "BAD_~1.ZK"}, // not UTF-8 at all
        {" lead.zk", "LEAD~1.ZK"},
    };
    // Each file contains its own host name, so opening it by alias and reading it proves which
    // file the alias led to.
    for (const auto& [host, dos] : files)
        dir.write(host, host);
    // Sets, because the table above is not in directory order.
    std::set<std::string> expected, found;
    for (const auto& [host, dos] : files)
        expected.insert(dos);
    for (const std::string& n : find_all(dir.prefix() + "*.*"))
        found.insert(n);
    EXPECT_EQ(found, expected);

    for (const auto& [host, dos] : files) {
        std::string lower(dos);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
            // The cast keeps bytes such as 0x90 in the alias for the accented name from reaching
            // tolower as negative values, which it does not accept.
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        });
        EXPECT_EQ(contents(dir.prefix() + lower), host) << dos;
        EXPECT_EQ(contents(dir.prefix() + dos), host) << dos;
    }
    // A host path opens as it stands.
    EXPECT_EQ(contents(dir / "Office party.zk"), "Office party.zk");

    // The same folder contents give the same aliases, whatever order they were made in.
    TempFolder again;
    // Made in reverse, so aliases numbered by order of creation would swap OFFICE~1 and OFFICE~2
    // between the two folders.
    for (auto it = std::rbegin(files); it != std::rend(files); ++it)
        again.write(it->first, it->first);
    EXPECT_EQ(find_all(again.prefix() + "*.*"), find_all(dir.prefix() + "*.*"));
}

TEST(DosAliases, AliasNumbersAvoidNamesAlreadyTaken) {
    // A real 8.3 name that looks like an alias keeps it; the alias moves on.
    auto names = pc::assign_dos_names({"OFFICE~1.ZK", "office memo.zk", "office note.zk"});
    // The real name holds number 1 of this stem, so the two long names get 2 and 3.
    EXPECT_EQ(names, (std::vector<std::string>{"OFFICE~1.ZK", "OFFICE~2.ZK", "OFFICE~3.ZK"}));
    // Ten and more aliases of one basis shorten it to keep 8 characters.
    std::vector<std::string> many;
    // Numbers from 100 to 111 all have three digits, so sorting as text keeps them in numeric
    // order and aliases[i] belongs to number 100 + i.
    for (int i = 0; i < 12; ++i)
        many.push_back("long file name " + std::to_string(100 + i) + ".zk");
    std::sort(many.begin(), many.end());
    auto aliases = pc::assign_dos_names(many);
    EXPECT_EQ(aliases[0], "LONGFI~1.ZK");
    // The tenth alias needs two digits, so the base gives up a letter: LONGF~10 is eight
    // characters, as LONGFI~9 is.
    EXPECT_EQ(aliases[9], "LONGF~10.ZK");
    EXPECT_EQ(aliases[11], "LONGF~12.ZK");
}

TEST(DosFile, TextModeDropsCarriageReturnsAndEndsAtCtrlZ) {
    TempFolder dir;
    // Split so that the letters a and f of "after", which are hex digits, are not drawn into the
    // escape for Ctrl-Z.
    const std::string bytes = "one\r\ntwo\r\r\n\x1A"
                              "after\r\n";
    dir.write("t.zk", bytes);
    EXPECT_EQ(contents(dir.prefix() + "T.ZK", pc::OpenMode::Text), "one\ntwo\n");
    EXPECT_EQ(contents(dir.prefix() + "T.ZK", pc::OpenMode::Binary), bytes);

    auto f = pc::DosFile::open((dir.prefix() + "t.zk").c_str(), pc::OpenMode::Text);
    ASSERT_TRUE(f);
    // length() gives the stored size, 19 bytes, even in text mode, where reading yields 8: both
    // carriage returns after "two" are dropped and nothing from Ctrl-Z on is delivered. Text
    // length therefore cannot be taken from it.
    EXPECT_EQ(f->length(), 19);
    std::array<uint8_t, 64> buf{};
    EXPECT_EQ(f->read(buf), 8u);
    // Ctrl-Z is a lasting end: further reads and getc must not go on to the bytes behind it.
    EXPECT_EQ(f->read(buf), 0u);
    EXPECT_EQ(f->getc(), -1);

    auto b = pc::DosFile::open((dir.prefix() + "t.zk").c_str(), pc::OpenMode::Binary);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->read(buf), 19u);
}

// Case is ignored in the file name, also behind a backslash path into a subfolder. A missing file,
// a folder and an empty name give a null pointer, which callers have to test before reading.
TEST(DosFile, OpenFindsTheHostFileWhateverTheCase) {
    TempFolder dir;
    dir.write("Delta.zk", "delta");
    std::filesystem::create_directory(dir / "sub");
    dir.write("sub/Inner.ZK", "inner");
    EXPECT_EQ(contents(dir.prefix() + "DELTA.ZK"), "delta");
    EXPECT_EQ(contents(dir.prefix() + "delta.zk"), "delta");
    EXPECT_EQ(contents(dir.path().string() + "\\sub\\inner.zk"), "inner");
    EXPECT_FALSE(pc::DosFile::open((dir.prefix() + "missing.zk").c_str(), pc::OpenMode::Text));
    EXPECT_FALSE(pc::DosFile::open((dir.prefix() + "sub").c_str(), pc::OpenMode::Text));
    EXPECT_FALSE(pc::DosFile::open("", pc::OpenMode::Text));
}

TEST(DosEnv, ReadsTheEnvironment) {
    ::setenv("ZK_PC_TEST_VAR", "value", 1);
    EXPECT_STREQ(pc::dos_getenv("ZK_PC_TEST_VAR"), "value");
    ::unsetenv("ZK_PC_TEST_VAR");
    // An unset variable gives a null pointer, not an empty string.
    EXPECT_EQ(pc::dos_getenv("ZK_PC_TEST_VAR"), nullptr);
}

} // namespace
