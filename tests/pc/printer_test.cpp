#include "pc/printer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "fake_link.h"
#include "pc/new_file.h"
#include "printer_fixture.h"
#include "support/foreign_entries.h"
#include "support/temp_folder.h"

namespace {

using zk::test::read_file;
using zk::test::TempFolder;

// Delivery is checked byte for byte here; printer_charset_test checks UTF-8.
class Printer : public pc_test::PrinterFixture {
  protected:
    Printer() : PrinterFixture("437") {}
};

std::string every_byte() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s;
}

TEST_F(Printer, FileReceivesEachJobByteForByte) {
    const std::string out = dir_ / "printout";
    print_to(out);
    pc::printer_flush(); // nothing to print: the file is not made
    EXPECT_FALSE(std::filesystem::exists(out));

    const std::string head = "To: all\n\rFrom: me\n\r";
    const std::string job = head + every_byte() + "\f";
    pc::printer_write(head);
    EXPECT_FALSE(std::filesystem::exists(out)); // the job is not over before its form feed
    pc::printer_write(every_byte() + "\f");     // bytes 0..255 hold a form feed of their own
    EXPECT_EQ(read_file(out), job);

    pc::printer_putc('x');
    pc::printer_putc('\f');
    pc::printer_write("tail");
    pc::printer_flush();
    EXPECT_EQ(read_file(out), job + "x\ftail");
    EXPECT_EQ(pc::printer_take_error(), "");
}

TEST_F(Printer, CommandGetsTheJobOnItsInput) {
    const std::string out = dir_ / "piped";
    print_to("|cat >> '" + out + "'");
    const std::string job = "line\n\r" + every_byte() + "\f";
    pc::printer_write(job);
    EXPECT_EQ(read_file(out), job);
    EXPECT_EQ(pc::printer_take_error(), "");

    // A job larger than a pipe holds.
    print_to("|cat | cat > '" + out + "'");
    const std::string big(1 << 20, 'x');
    pc::printer_write(big + "\f");
    EXPECT_EQ(pc::printer_take_error(), "");
    EXPECT_EQ(read_file(out), big + "\f");

    // The command has SIGPIPE and SIGXFSZ back at their default actions,
    // whatever the program does with them.
    print_to("|cat >/dev/null; m=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status); "
             "[ $((0x$m & 0x1001000)) -eq 0 ]");
    pc::printer_write("job\f");
    EXPECT_EQ(pc::printer_take_error(), "");
}

// Every job that is not wholly delivered is reported, and none blocks.
TEST_F(Printer, UndeliverableJobsAreReported) {
    const std::string job = "To: all\n\r" + std::string(123, 'm') + "\f"; // 133 bytes
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    const struct {
        std::string dest, error;
    } cases[] = {
        {"|cat >/dev/null; exit 3", "command failed with status 3"},
        {"|kill -9 $$", "command killed by signal 9"},
        {"|head -c 10 > '" + (dir_ / "head").string() + "'", "command read only 10 of 133 bytes"},
        {"|true", "command read only 0 of 133 bytes"},
        {"|", "no command after |"},
        {"|  ", "no command after |"},
        {dir_ / "no/such/folder/out",
         (dir_ / "no/such/folder/out").string() + ": No such file or directory"},
        {(dir_ / "fifo").string(), (dir_ / "fifo").string() + ": no reader"},
        {"/dev/full", "/dev/full: No space left on device"},
        {(dir_ / "head/memos/").string(), (dir_ / "head/memos/").string() + ": Not a directory"},
    };
    for (const auto& c : cases) {
        print_to(c.dest);
        pc::printer_write(job);
        EXPECT_EQ(pc::printer_take_error(), c.error) << c.dest;
        EXPECT_EQ(pc::printer_take_error(), "") << "taking it clears it";
    }
    EXPECT_EQ(read_file(dir_ / "head"), job.substr(0, 10));

    // A job larger than the pipe to a program that reads nothing.
    print_to("|true");
    pc::printer_write(std::string(1 << 20, 'x') + "\f");
    EXPECT_EQ(pc::printer_take_error(), "command read only 0 of 1048577 bytes");
}

TEST_F(Printer, AReaderThatGoesAwayIsABrokenPipe) {
    const std::string fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        // Reads one byte of the job, then leaves.
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
        pollfd p{fd, POLLIN, 0};
        char c;
        while (::poll(&p, 1, 1000) >= 0 && ::read(fd, &c, 1) != 1) {
        }
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    print_to(fifo);
    pc::printer_write(std::string(1 << 20, 'x') + "\f");
    EXPECT_EQ(pc::printer_take_error(), fifo + ": Broken pipe");
    ::waitpid(reader, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

void limit_file_size(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(Printer, AFileSizeLimitIsAFailureThatLeavesTheFileAsItWas) {
    const std::string out = dir_ / "limited";
    print_to(out);
    pc::printer_write("first job\f");
    EXPECT_EXIT(
        {
            limit_file_size(1000);
            pc::printer_write(std::string(5000, 'x') + "\f");
            const std::string error = pc::printer_take_error();
            std::fprintf(stderr, "%s|%s", error.c_str(), read_file(out).c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ": File too large\\|first job\f$");
}

TEST_F(Printer, AFolderGetsEachJobAsATextFileOfItsOwn) {
    // Each job's file is named for the calendar time of the job.
    pc_test::FakeLink link;
    link.calendar = 1700000000; // 2023-11-14 22:13:20 UTC
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::unsetenv("ZONKLE_CHARSET"); // text for people is UTF-8
    const std::string first = "Acme\n\r\n\r     Caf\x82 noir. \n\r\f";
    const std::string second = "Two\n\rlines\r\n\f";
    for (const std::string& dest : {(dir_ / "memos").string(), (dir_ / "memos/").string()}) {
        SCOPED_TRACE(dest);
        std::filesystem::remove_all(dir_ / "memos");
        std::filesystem::create_directory(dir_ / "memos");
        print_to(dest);
        pc::printer_write(first);
        pc::printer_write(second);
        EXPECT_EQ(pc::printer_take_error(), "");
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "memos"))
            names.insert(e.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"memo-20231114-221320.txt",
                                                "memo-20231114-221320-2.txt"}));
        EXPECT_EQ(read_file(dir_ / "memos/memo-20231114-221320.txt"),
                  "Acme\n\n     Caf\u00E9 noir.\n");
        EXPECT_EQ(read_file(dir_ / "memos/memo-20231114-221320-2.txt"), "Two\nlines\n");
    }

    // A folder named with "/" that is not there is made, for the user alone,
    // with the folders above it.
    std::filesystem::remove_all(dir_ / "memos");
    print_to(dir_ / "memos/new/");
    pc::printer_write(second);
    EXPECT_EQ(pc::printer_take_error(), "");
    EXPECT_EQ(read_file(dir_ / "memos/new/memo-20231114-221320.txt"), "Two\nlines\n");
    for (const char* made : {"memos", "memos/new"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir_ / made).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700) << made;
    }

    // A folder that turns into something else between jobs is reported, and
    // the next job tries again.
    print_to(dir_ / "memos/");
    std::filesystem::remove_all(dir_ / "memos");
    dir_.write("memos", "a file now");
    pc::printer_write(second);
    EXPECT_EQ(pc::printer_take_error(), (dir_ / "memos/").string() + ": Not a directory");
    std::filesystem::remove(dir_ / "memos");
    std::filesystem::create_directory(dir_ / "memos");
    link.ms = 61000;
    pc::printer_write(second);
    EXPECT_EQ(pc::printer_take_error(), "");
    EXPECT_EQ(read_file(dir_ / "memos/memo-20231114-221421.txt"), "Two\nlines\n");
    ::unsetenv("TZ");
    ::tzset();
}

// Whatever already has a memo's name keeps it, and the memo takes the next.
TEST_F(Printer, AMemoFileNeverReplacesWhatHasItsName) {
    pc_test::FakeLink link;
    link.calendar = 1700000000; // 2023-11-14 22:13:20 UTC
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::filesystem::path memos = dir_ / "memos";
    for (const auto& e : zk::test::kForeignEntries) {
        SCOPED_TRACE(e.what);
        std::filesystem::remove_all(memos);
        std::filesystem::create_directory(memos);
        const std::filesystem::path taken = memos / "memo-20231114-221320.txt";
        if (!zk::test::make_foreign_entry(e, taken)) {
            std::printf("skipped: no %s without the superuser\n", e.what);
            continue;
        }
        const std::string before = zk::test::describe_entry(taken);
        print_to(memos.string() + "/");
        pc::printer_write("Acme\n\r\f");
        EXPECT_EQ(pc::printer_take_error(), "");
        EXPECT_EQ(zk::test::describe_entry(taken), before);
        EXPECT_EQ(read_file(memos / "memo-20231114-221320-2.txt"), "Acme\n");
        for (const auto& f : std::filesystem::directory_iterator(memos))
            EXPECT_NE(f.path().filename().string()[0], '.') << f.path();
    }
    ::unsetenv("TZ");
    ::tzset();
}

// A memo file appears whole or not at all, whatever signal ends the program
// while it is written: the child is held inside the write, then signalled.
TEST_F(Printer, ASignalDuringTheMemoFileLeavesTheWholeMemoOrNone) {
    const std::filesystem::path memos = dir_ / "memos";
    std::string job;
    for (int i = 0; i < 2000; ++i)
        job += "A line of the memo, number " + std::to_string(i) + ".\n\r";
    job += "\f";
    const std::string whole = pc::text_for_people(job);
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
        SCOPED_TRACE(::strsignal(sig));
        std::filesystem::remove_all(memos);
        std::filesystem::create_directory(memos);
        int inside[2], release[2];
        ASSERT_EQ(::pipe(inside), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // As a program started from a terminal has them.
            for (const int s : {SIGTERM, SIGHUP, SIGINT})
                std::signal(s, SIG_DFL);
            ::close(inside[0]);
            ::close(release[1]);
            pc::NewFile::set_before_placing([&] {
                [[maybe_unused]] const ssize_t told = ::write(inside[1], "i", 1);
                char c;
                while (::read(release[0], &c, 1) > 0) {
                }
            });
            print_to(memos.string() + "/");
            pc::printer_write(job);
            ::_exit(0);
        }
        ::close(inside[1]);
        ::close(release[0]);
        char c = 0;
        EXPECT_EQ(::read(inside[0], &c, 1), 1);
        ::kill(child, sig);
        ::close(release[1]);
        ::close(inside[0]);
        int raw = 0;
        ASSERT_EQ(::waitpid(child, &raw, 0), child);
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == sig) << raw;
        int found = 0, hidden = 0;
        for (const auto& f : std::filesystem::directory_iterator(memos)) {
            const std::string name = f.path().filename().string();
            if (name[0] == '.') {
                ++hidden;
                continue;
            }
            ++found;
            EXPECT_EQ(name.rfind("memo-", 0), 0u) << name;
            EXPECT_EQ(read_file(f.path()), whole) << name;
        }
        // The signals a program can wait for wait until the memo is in place;
        // one that cannot be held leaves nothing: the memo had no name yet.
        EXPECT_EQ(found, sig == SIGKILL ? 0 : 1);
        EXPECT_EQ(hidden, 0);
    }
}

// What fd 1 receives while fn runs.
template <typename Fn> std::string standard_output_of(const TempFolder& dir, Fn fn) {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int file = ::open((dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDOUT_FILENO);
    ::close(file);
    fn();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return read_file(dir / "stdout");
}

TEST_F(Printer, SpoolerIsLpOnThePath) {
    const std::string out = dir_ / "spooled";
    print_to(""); // empty counts as unset
    ::setenv("PATH", dir_.path().c_str(), 1);
    const struct {
        std::string body, error;
    } cases[] = {
        // Only the job's title; what lp says on its standard output is not shown.
        {"[ $# -eq 2 ] && [ \"$1\" = -t ] && [ \"$2\" = 'Zonkle Memo' ] || exit 9\n/bin/cat > '" +
             out + "'\necho 'request id is lp-1 (1 file(s))'",
         ""},
        {"/bin/cat > /dev/null; echo 'note' >&2", ""},
        // The first line of its error output is the reason.
        {"/bin/cat > /dev/null; echo 'request id is lp-2'\n"
         "printf 'lp: Error - scheduler not responding\\nsecond\\n' >&2; exit 1",
         "lp: Error - scheduler not responding"},
        {"/bin/cat > /dev/null; exit 1", "lp failed with status 1"},
    };
    for (const auto& c : cases) {
        script(dir_, "lp", c.body);
        const std::string shown = standard_output_of(dir_, [] { pc::printer_write("memo\n\r\f"); });
        EXPECT_EQ(shown, "") << c.body;
        EXPECT_EQ(pc::printer_take_error(), c.error) << c.body;
        EXPECT_FALSE(pc::printer_take_kept()) << c.body;
    }
    // The spooler's stream is the job byte for byte.
    EXPECT_EQ(read_file(out), "memo\n\r\f");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "documents"));
    // A named job is titled after its memo, one argument however it is spelt.
    const std::string title = dir_ / "title";
    script(dir_, "lp", "/bin/cat > /dev/null; printf '%s|%s' \"$#\" \"$2\" > '" + title + "'");
    pc::printer_name_jobs("DRESS.ZK; rm -rf ~ $HOME");
    pc::printer_write("memo\n\r\f");
    pc::printer_name_jobs("");
    EXPECT_EQ(pc::printer_take_error(), "");
    EXPECT_EQ(read_file(title), "2|Zonkle Memo: DRESS.ZK; rm -rf ~ $HOME");
}

TEST_F(Printer, WithNoSpoolerToTakeItTheJobIsKeptInTheDocumentsFolder) {
    pc_test::FakeLink link;
    link.calendar = 1700000000; // 2023-11-14 22:13:20 UTC
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::setenv("PATH", dir_.path().c_str(), 1);
    const std::string kept = dir_ / "documents/Zonkle Memo/memo-20231114-221320";
    const struct {
        const char* what;
        const char* lp; // nullptr: none on PATH
        std::string file;
    } cases[] = {
        {"no lp", nullptr, kept + ".txt"},
        {"CUPS with no printer set up",
         "/bin/cat >/dev/null; echo 'lp: Error - No default destination.' >&2; exit 1",
         kept + "-2.txt"},
        {"an older wording", "echo 'lp: error - no default destination available.' >&2; exit 1",
         kept + "-3.txt"},
        // lp in the user's language; asked again in the C locale, with
        // LANGUAGE unset and nothing to print, it says so in English.
        {"CUPS in German",
         "/bin/cat >/dev/null\nif [ \"$LC_ALL\" = C ] && [ -z \"${LANGUAGE+set}\" ]; then\n"
         "  echo 'lp: Error - No default destination.' >&2\nelse\n"
         "  echo 'lp: Fehler - Kein voreingestelltes Ziel.' >&2\nfi\nexit 1",
         kept + "-4.txt"},
        {"CUPS in Russian",
         "/bin/cat >/dev/null\nif [ \"$LC_ALL\" = C ] && [ -z \"${LANGUAGE+set}\" ]; then\n"
         "  echo 'lp: Error - No default destination.' >&2\nelse\n"
         "  echo 'lp: ÐÑÐ¸Ð±ÐºÐ° - Ð½ÐµÑ "
         "Ð½Ð°Ð·Ð½Ð°ÑÐµÐ½Ð¸Ñ.' >&2\n"
         "fi\nexit 1",
         kept + "-5.txt"},
    };
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::setenv("LANGUAGE", "de", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir_ / "lp");
        if (c.lp != nullptr)
            script(dir_, "lp", c.lp);
        pc::printer_write("Memo   \n\rtext \n\r\f");
        EXPECT_EQ(pc::printer_take_error(), "");
        EXPECT_EQ(pc::printer_take_kept(), c.file);
        EXPECT_EQ(read_file(c.file), "Memo\ntext\n");
    }
    // A documents folder that cannot be made is a failure to report.
    ::setenv("XDG_DOCUMENTS_DIR", (dir_ / "lp/docs").c_str(), 1);
    pc::printer_write("job\f");
    EXPECT_EQ(pc::printer_take_error(), (dir_ / "lp/docs").string() + ": Not a directory");
    EXPECT_FALSE(pc::printer_take_kept());
    // Any other failure is shown in lp's own words, in the user's language.
    script(dir_, "lp",
           "/bin/cat >/dev/null\nif [ \"$LC_ALL\" = C ]; then echo 'lp: Error - printer stopped' "
           ">&2\nelse echo 'lp: Fehler - Drucker angehalten' >&2; fi\nexit 1");
    pc::printer_write("job\f");
    EXPECT_EQ(pc::printer_take_error(), "lp: Fehler - Drucker angehalten");
    EXPECT_FALSE(pc::printer_take_kept());
    ::unsetenv("LANG");
    ::unsetenv("LANGUAGE");
    // With ZONKLE_PRINTER set, a failing spooler stays a failure.
    print_to("|exit 4");
    pc::printer_write("job\f");
    EXPECT_EQ(pc::printer_take_error(), "command failed with status 4");
    ::unsetenv("TZ");
    ::tzset();
}

// The real lp of CUPS (cups-client) with no printer set up, in German: the
// memo is kept all the same. The locale is made for the test with localedef.
TEST_F(Printer, CupsLpWithNoDestinationInGermanKeepsTheMemo) {
    if (::access("/usr/bin/lp", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/lp (cups-client is not installed)";
    const std::string locales = dir_ / "locales";
    std::filesystem::create_directory(locales);
    const std::string make =
        "localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "localedef could not make de_DE.UTF-8 (the locales package is missing)";
    // No scheduler to ask and no lpoptions of the user's: no destination.
    ::setenv("PATH", "/usr/bin:/bin", 1);
    ::setenv("LOCPATH", locales.c_str(), 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::setenv("CUPS_SERVER", (dir_ / "no-scheduler.sock").c_str(), 1);
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::setenv("HOME", dir_.path().c_str(), 1);
    for (const char* v : {"LPDEST", "PRINTER", "LC_ALL", "LANGUAGE"})
        ::unsetenv(v);
    const std::string said = standard_output_of(dir_, [] { pc::printer_write("Memo\n\r\f"); });
    const std::string error = pc::printer_take_error();
    const auto kept = pc::printer_take_kept();
    for (const char* v : {"LOCPATH", "LANG", "CUPS_SERVER"})
        ::unsetenv(v);
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(kept);
    EXPECT_EQ(read_file(*kept), "Memo\n");
    EXPECT_EQ(said, "");
}

TEST(TextForPeople, LinesLoseTrailingBlanksAndTheTextEndsWithOneLineFeed) {
    const struct {
        std::string job, text;
    } cases[] = {
        {"Acme   \n\r\n\r  Memo text. \n\r\f", "Acme\n\n  Memo text.\n"},
        {"no line end at all \f", "no line end at all\n"},
        {"tabs\t \r\nand CR LF\r\n\r\n\r\n", "tabs\nand CR LF\n"},
        {"  \n\r\f", ""},
        {"", ""},
        {"\f", ""},
        // Inner blanks and blank lines stay; a form feed inside is kept.
        {"a  b\n\r\n\r\fc\n\r", "a  b\n\n\fc\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pc::text_for_people(c.job), c.text) << c.job;
}

TEST_F(Printer, PendingBytesArePrintedAtExit) {
    const std::string out = dir_ / "at-exit";
    print_to(out);
    EXPECT_EXIT(
        {
            pc::printer_write("no form feed");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(out), "no form feed");
}

} // namespace
