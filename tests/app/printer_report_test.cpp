// A print job that is not wholly delivered is reported in a message box
// whose text is read back from the screen; limits on file size, at start and
// at print, leave the program running.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/font_data.h"
#include "scenario.h"

// Tests here fill a scratch folder with a template, the environment and, in some cases, a fake lp,
// then run the whole program there through RunProgram. The script loads the memo, prints it and
// takes after-print.png once the printer message has been acknowledged. Shows then searches that
// picture for the expected words, glyph by glyph, so what is tested is what a user could read.
// RunProgram forks, so that the file size limit and the change of user bind the child and not the
// test itself. A run must also end with status 0: a failed print is no reason to stop.
extern char** environ;

using scenario::Folder;
using scenario::Image;

namespace {

struct Outcome {
    // The program's exit code, or 128 plus the signal number if a signal ended it; -1 until a run
    // has filled it in.
    int status = -1;
    std::string out, err;
};

struct Options {
    std::map<std::string, std::string> env; // more environment; ZONKLE_* and METAPARM are cleared
    // In bytes, set as both the soft and the hard limit; without a value the child keeps the limit
    // it inherits.
    std::optional<rlim_t> fileSizeLimit;
    bool asNobody = false; // run as user nobody when the test runs as root
};

// Sets the environment alone; the limit and the user keep their defaults and can be changed on the
// returned value.
Options With(std::map<std::string, std::string> env) {
    Options o;
    o.env = std::move(env);
    return o;
}

// The child exits with this itself when it cannot become nobody or cannot reach the program as
// nobody, so a caller that sets asNobody must check for it before reading the status as the
// program's own.
constexpr int kSkipped = 77;

// Runs the program headless on VGA in the folder, in a child of its own
// (where the limits and the user are set).
Outcome RunProgram(const Folder& f, const std::string& script, const Options& o = {}) {
    f.Write("script.txt", script);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view v(*e);
        // rfind with position 0 matches at the start of the entry. A name that o.env sets is
        // dropped here too, so that envp holds it once: with two PATH entries a lookup could find
        // the inherited one first.
        if (v.rfind("ZONKLE_", 0) != 0 && v.rfind("METAPARM=", 0) != 0 &&
            v.rfind("METAFONT=", 0) != 0 && v.rfind("XDG_", 0) != 0 && v.rfind("HOME=", 0) != 0 &&
            !o.env.contains(std::string(v.substr(0, v.find('='))))) {
            env.emplace_back(v);
        }
    }
    // A fixed clock: 1000 seconds after the epoch is 00:16:40 on 1 January 1970, hence
    // memo-19700101-001640.txt in the cases below.
    env.push_back("ZONKLE_TIME=1000");
    // The user's own settings and folders stay out of the run.
    const std::string home =
        o.env.contains("HOME") ? o.env.at("HOME") : f.path().string() + "/home";
    // A test that gives its own HOME moves the settings folder along with it, as XDG_CONFIG_HOME
    // is derived from the same value.
    if (!o.env.contains("HOME")) {
        env.push_back("HOME=" + home);
    }
    if (!o.env.contains("XDG_CONFIG_HOME")) {
        env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    }
    for (const auto& [name, value] : o.env) {
        env.push_back(name + "=" + value);
    }
    // These pointers lead into the strings of env, so env must not grow or change from here until
    // execve.
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    const std::string dir = f.path().string();
    // The strings and the environment are built before the fork, which leaves the child little
    // more than system calls to make.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves by _exit, so that it does not run the test program's exit handlers or
        // flush its copied buffers a second time.
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        // Opened after chdir, so the names fall in the folder, and before the user changes, so
        // nobody needs no right to create them.
        const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::dup2(in, STDIN_FILENO);
        // The order matters: once setuid has given up root, setgroups and setgid would be refused.
        // access then asks as the new user whether the program can be run. When the test does not
        // run as root, this is passed over and the current user stays.
        if (o.asNobody && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0 ||
                ::access(ZK_EXE, X_OK) != 0) {
                ::_exit(kSkipped);
            }
        }
        // Resource limits outlast execve, so the program starts under this one. By default a write
        // beyond it raises SIGXFSZ, which ends the process; a process that ignores the signal gets
        // the error "File too large" instead.
        if (o.fileSizeLimit) {
            const rlimit limit{*o.fileSizeLimit, *o.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // execve takes pointers to non-const characters, so the arguments are arrays and not
        // string literals.
        char arg0[] = "zonkle", video[] = "--video=headless", display[] = "--display=vga",
             input[] = "--input=script:script.txt";
        char* argv[] = {arg0, video, display, input, nullptr};
        ::execve(ZK_EXE, argv, envp.data());
        ::_exit(127);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    Outcome r;
    // A run ended by signal 11, for example, gives 139, which cannot pass for the 0 the tests
    // expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = scenario::ReadFile(f.path() / "stdout.txt");
    r.err = scenario::ReadFile(f.path() / "stderr.txt");
    return r;
}

// The text drawn anywhere on a 480-row screenshot in the built-in 8x16 font,
// in any two colours. Only the glyph rows that hold ink are compared: the
// cell's blank rows may lie under a box's frame.
bool Shows(const Image& img, std::string_view text) {
    constexpr int kHeight = 16;
    // The font holds 16 bytes per character, so 'A' (65) starts at 1040. The cast keeps code page
    // bytes such as 0x82 from giving a negative index.
    auto glyph_row = [&](std::size_t i, int row) {
        return gfx::kFont8x16[static_cast<uint8_t>(text[i]) * kHeight + row];
    };
    // The rows between the highest and the lowest ink of the whole text. For an empty or blank
    // text they stay 16 and -1, nothing is compared and the answer is false.
    int top = kHeight, bottom = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (int row = 0; row < kHeight; ++row) {
            if (glyph_row(i, row) != 0) {
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    }
    const int width = static_cast<int>(text.size()) * 8;
    // Tries each pixel position, not just multiples of the cell size, since boxes may stand
    // anywhere.
    for (int y = 0; y + kHeight <= img.height; ++y) {
        for (int x = 0; x + width <= img.width; ++x) {
            // Both colours are learnt at each position: the first ink pixel and the first paper
            // pixel set them, and later pixels of the same kind must match.
            std::optional<uint32_t> ink, paper;
            bool same = true;
            for (std::size_t i = 0; same && i < text.size(); ++i) {
                for (int row = top; same && row <= bottom; ++row) {
                    const uint8_t bits = glyph_row(i, row);
                    for (int col = 0; same && col < 8; ++col) {
                        // Bit 7 of a glyph row is its leftmost pixel.
                        auto& want = (bits >> (7 - col)) & 1 ? ink : paper;
                        const uint32_t got = img.at(x + static_cast<int>(i) * 8 + col, y + row);
                        if (!want) {
                            want = got;
                        }
                        same = *want == got;
                    }
                }
            }
            // Without the test for two different colours, a plain patch of the screen would match
            // any text.
            if (same && ink && paper && *ink != *paper) {
                return true;
            }
        }
    }
    return false;
}

const std::string kGreeting = "key Enter\n";
// Random loads the folder's one template; then print, acknowledge the
// printer message and shoot what follows it.
const std::string kPrint =
    "key r\ntype Acme\nkey Enter\nmove 639 479\nkey p\nkey Enter\nkey Enter\n"
    "shot after-print.png\nkey Enter\nkey x\nkey Enter\n";

// The program must still end with 0, and its own standard output must stay empty although the fake
// lp prints a request id there.
TEST(PrinterReport, EveryJobNotWhollyDeliveredIsReportedOnTheScreen) {
    struct Case {
        const char* what;
        std::string printer; // ZONKLE_PRINTER under the folder (@ = the folder)
        std::string shown;   // on the screen after the print
    };
    // The texts about a command that stopped reading end at "of ", leaving out the size of the
    // job. In the UTF-8 case the letter goes in as two bytes and must be drawn as the single byte
    // 0x82.
    const Case cases[] = {
        {"a command that reads 10 bytes", "|head -c 10 > @/head.out",
         "Printer not ready: command read only 10 of "},
        {"a command that reads nothing", "|true", "Printer not ready: command read only 0 of "},
        {"an empty command", "|", "Printer not ready: no command after |"},
        {"a FIFO with no reader", "@/fifo", "@/fifo: no reader"},
        {"a path in UTF-8, shown in the code page", "@/caf\u00e9/out.prn",
         "@/caf\x82/out.prn: No such file or directory"},
        {"the spooler failing", "", "Printer not ready: lp: Error - scheduler not responding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        const std::string dir = f.path().string();
        // Replaces @ until none is left, so the folder's own path must not hold one, or the loop
        // would not end.
        auto here = [&](std::string s) {
            for (std::size_t at; (at = s.find('@')) != std::string::npos;) {
                s.replace(at, 1, dir);
            }
            return s;
        };
        f.Write("memo.zk", "Hello.");
        // Nothing opens the other end of this FIFO. A plain blocking open for writing would wait
        // there for a reader, so the program has to find out without waiting.
        ASSERT_EQ(::mkfifo((f.path() / "fifo").c_str(), 0600), 0);
        // A spooler of the test's own: it talks on both outputs and fails.
        std::filesystem::create_directory(f.path() / "bin");
        // The script reads its whole input first, so the failure lies in the exit status and not
        // in a broken pipe. The case expects the first line of its error output in the box.
        f.Write("bin/lp", "#!/bin/sh\ncat >/dev/null\necho 'request id is lp-1 (1 file(s))'\n"
                          "echo 'lp: Error - scheduler not responding' >&2\n"
                          "echo 'second line' >&2\nexit 1\n");
        std::filesystem::permissions(f.path() / "bin/lp", std::filesystem::perms::owner_all);
        // The folder's bin comes first, so the fake lp is found before a real one; the system
        // folders are still needed for cat and head.
        const Outcome r = RunProgram(
            f, kGreeting + kPrint,
            With({{"ZONKLE_PRINTER", here(c.printer)}, {"PATH", dir + "/bin:/usr/bin:/bin"}}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        const Image shot = f.Shot("after-print.png");
        ASSERT_FALSE(shot.empty());
        EXPECT_TRUE(Shows(shot, here(c.shown)));
    }
}

TEST(PrinterReport, WithNoSpoolerTheMemoIsSavedInTheDocumentsFolderAndTheBoxSaysWhere) {
    const std::string longName(60, 'd');
    struct Case {
        const char* what;
        const char* lp;     // the fake lp's body; nullptr: none on PATH
        std::string folder; // the documents folder user-dirs.dirs names, under $HOME
        std::string shown;
    };
    // With the 60-letter folder the path no longer fits the box, so the whole name gives way to
    // "..." while the file name stays.
    const Case cases[] = {
        {"no lp on PATH", nullptr, "Papers",
         "Saved as ~/Papers/Zonkle Memo/memo-19700101-001640.txt"},
        {"lp with no default destination, and a long folder name shortened",
         "echo 'lp: Error - No default destination.' >&2\nexit 1\n", longName,
         "Saved as ~/.../Zonkle Memo/memo-19700101-001640.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        const std::string dir = f.path().string();
        f.Write("memo.zk", "Hello   there.\nSecond line.\n");
        // RunProgram points XDG_CONFIG_HOME at .config under the HOME passed below, which is where
        // this file is put.
        std::filesystem::create_directories(f.path() / "home/.config");
        f.Write("home/.config/user-dirs.dirs",
                "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                "XDG_DOCUMENTS_DIR=\"$HOME/" +
                    c.folder + "\"\n");
        // Made even when it stays empty: PATH names this folder alone, so a real lp on the machine
        // is not found. The fake one gets by with echo and exit, which the shell has built in.
        std::filesystem::create_directory(f.path() / "bin");
        if (c.lp != nullptr) {
            f.Write("bin/lp", std::string("#!/bin/sh\n") + c.lp);
            std::filesystem::permissions(f.path() / "bin/lp", std::filesystem::perms::owner_all);
        }
        // TZ is fixed because the expected file name holds a time of day, which another zone would
        // shift.
        const Outcome r =
            RunProgram(f, kGreeting + kPrint,
                       With({{"PATH", dir + "/bin"}, {"HOME", dir + "/home"}, {"TZ", "UTC"}}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        // The fake lp's complaint must not leak through to the program's own error output.
        EXPECT_EQ(r.err, "");
        const Image shot = f.Shot("after-print.png");
        ASSERT_FALSE(shot.empty());
        EXPECT_TRUE(Shows(shot, c.shown));
        // The test made nothing under home but .config, so the program has to create both the
        // documents folder and the one inside it.
        const std::string text = scenario::ReadFile(f.path() / "home" / c.folder /
                                                    "Zonkle Memo/memo-19700101-001640.txt");
        // The saved text is a plain text file: runs of blanks are kept, no line ends in a blank,
        // there is one newline at the end, and no carriage return, although the printout has them.
        EXPECT_NE(text.find("Acme\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Hello   there."), std::string::npos) << text;
        EXPECT_EQ(text.find(" \n"), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(".\n") && !text.ends_with("\n\n")) << text;
        EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    }
}

TEST(PrinterReport, ADocumentsFolderThatCannotBeMadeIsReported) {
    Folder f;
    const std::string dir = f.path().string();
    f.Write("memo.zk", "Hello.");
    // RunProgram sets HOME to this same path. As it is a file, no folder can be made below it, and
    // the attempt fails with "Not a directory".
    f.Write("home", "a file where HOME should be a folder");
    std::filesystem::create_directory(f.path() / "bin");
    const Outcome r =
        RunProgram(f, kGreeting + kPrint,
                   With({{"PATH", dir + "/bin"}, {"XDG_DOCUMENTS_DIR", dir + "/home/Documents"}}));
    EXPECT_EQ(r.status, 0) << r.err;
    const Image shot = f.Shot("after-print.png");
    ASSERT_FALSE(shot.empty());
    // Searched in two parts, because what stands between them depends on where the scratch folder
    // lies and on how much of it is shortened.
    EXPECT_TRUE(Shows(shot, "Printer not ready: "));
    EXPECT_TRUE(Shows(shot, "/home/Documents: Not a directory"));
}

TEST(PrinterReport, ALongPathIsShortenedInItsMiddleAndTheReasonKept) {
    Folder f;
    // Opened to all users, since nobody has to enter the folder and write its screenshots there.
    std::filesystem::permissions(f.path(), std::filesystem::perms::all);
    const auto locked = f.path() / std::string(60, 'p') / "nobody.ro";
    std::filesystem::create_directories(locked);
    // Read and enter but no write, for the owner and for others: the first stops an ordinary user
    // who runs the test, the second stops nobody. Root would pass over these bits, hence asNobody.
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    f.Write("memo.zk", "Hello.");
    Options asNobody = With({{"ZONKLE_PRINTER", (locked / "out.prn").string()}});
    asNobody.asNobody = true;
    const Outcome r = RunProgram(f, kGreeting + kPrint, asNobody);
    if (r.status == kSkipped) {
        GTEST_SKIP() << "user nobody cannot run the program here";
    }
    ASSERT_EQ(r.status, 0) << r.err;
    const Image shot = f.Shot("after-print.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(Shows(shot, "Printer not ready: /"));
    EXPECT_TRUE(Shows(shot, "/.../nobody.ro/out.prn: Permission denied"));
    // The 60-letter folder must be gone as a whole, with no piece of its name left beside the
    // dots.
    EXPECT_FALSE(Shows(shot, "pppp"));
}

TEST(PrinterReport, AFileSizeLimitAtStartAndAtPrintIsAnsweredNotFatal) {
    // Expanded memory cannot be sized under 16 KiB; the screenshots fit, the
    // 23 KB printout does not.
    Folder limited, off;
    // 1700 times 13 characters are 22,100 bytes, more than the limit of 16,384 even before the
    // heading.
    const std::string memo = [] {
        std::string s;
        for (int i = 0; i < 1700; ++i) {
            s += "Hello there. ";
        }
        return s;
    }();
    for (const Folder* f : {&limited, &off}) {
        f->Write("memo.zk", memo);
    }
    const std::string out = (limited.path() / "out.prn").string();
    Options small = With({{"ZONKLE_PRINTER", out}});
    // The limit counts for each file by itself, so several screenshots may together exceed it.
    small.fileSizeLimit = 16384;
    const Outcome r = RunProgram(limited, "shot greeting.png\n" + kGreeting + kPrint, small);
    EXPECT_EQ(r.status, 0) << r.err;
    // One line on the error output, and nothing more: the failed print is told on the screen.
    EXPECT_EQ(r.err, "zonkle: expanded memory unavailable (File too large); going on without it\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Shows(limited.Shot("after-print.png"), "Printer not ready: "));
    EXPECT_TRUE(Shows(limited.Shot("after-print.png"), "out.prn: File too large"));
    // No part of the job is left in the file.
    EXPECT_EQ(scenario::ReadFile(out), "");

    // The start is as with expanded memory off.
    const Outcome plain = RunProgram(off, "shot greeting.png\n" + kGreeting + "key x\nkey Enter\n",
                                     With({{"ZONKLE_EMS", "off"}}));
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    // Compares the files byte for byte, so the two greeting screens must be equal in every pixel.
    EXPECT_EQ(scenario::ReadFile(limited.path() / "greeting.png"),
              scenario::ReadFile(off.path() / "greeting.png"));
}

} // namespace
