// Where the program works: the folder or file named on the command line, the
// user's templates folder, the answers to bad paths, --version and -h. The
// program is started without a shell, with every path as one argument.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/sdl/screenshot.h"
#include "main/settings.h"
#include "support/foreign_entries.h"
#include "support/headless_run.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using zk::test::read_file;
using zk::test::TempFolder;

namespace {

// status stays -1 when the program could not be started or was ended by a signal, so it cannot be
// mixed up with an exit status, which is 0 to 255.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// The variables a run may see: PATH, HOME and those given.
Outcome spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
              const fs::path& cwd, const fs::path& logs) {
    // The environment is built from nothing, so the locale, HOME and settings of whoever runs the
    // tests do not reach the program.
    std::vector<std::string> envText = {"ZONKLE_TIME=1000"};
    // Only a default: a test that puts a command of its own on the path gives PATH itself, and two
    // entries of one name would be ambiguous.
    if (env.count("PATH") == 0)
        envText.push_back("PATH=/usr/bin:/bin");
    for (const auto& [k, v] : env)
        envText.push_back(k + "=" + v);
    // The pointers are gathered only after envText is complete. A later push_back could move the
    // strings and leave the pointers dangling. Both lists must end in a null pointer, which is how
    // posix_spawn finds their end.
    std::vector<char*> envp, argv;
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = ZK_EXE;
    argv.push_back(exe.data());
    // A copy, because argv wants writable characters and args is const. It has to live until
    // posix_spawn has returned.
    std::vector<std::string> copy = args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // These two files are cut to nothing at each start, so they hold the output of the last run
    // only.
    const fs::path out = logs / "stdout.txt", err = logs / "stderr.txt";
    posix_spawn_file_actions_t actions;
    // The child carries the actions out in the order they are added. The log files are opened
    // before the change of folder, so their paths are still taken from the test's own folder.
    // Input is /dev/null, so the program cannot wait on a terminal.
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome o;
    if (rc != 0)
        return o;
    int raw = 0;
    // The files are read only after the program has ended; earlier they might hold just a part of
    // its output.
    waitpid(pid, &raw, 0);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = read_file(out);
    o.err = read_file(err);
    return o;
}

// The body of a printout: what follows the heading's empty line.
std::string body(const std::string& printout) {
    const std::string end = "Inter-Office Memo\n\r\n\r";
    const auto at = printout.find(end);
    // Without the heading the body is empty, so a comparison fails in plain sight instead of
    // substr being called with a position past the end.
    return at == std::string::npos ? std::string() : printout.substr(at + end.size());
}

// Each test gets a fixture of its own and so a fresh folder. tmp_ must be declared before memos_,
// because members are initialised in that order and memos_ is built from tmp_.
class Start : public testing::Test {
  protected:
    Start() {
        fs::create_directories(memos_);
        tmp_.write("script.txt", "");
    }

    // Runs headless with the script, in folder `from`, printing to out.prn.
    Outcome run(std::vector<std::string> args, const std::string& script,
                std::map<std::string, std::string> env = {}, const fs::path& from = {}) {
        tmp_.write("script.txt", script);
        // The test's switches go in front of the given words. Behind them they could follow a "--"
        // and would be read as file names.
        args.insert(args.begin(),
                    {"--video=headless", "--input=script:" + (tmp_ / "script.txt").string()});
        // emplace adds a variable only when the test has not given it, so a test can name a
        // printer or a HOME of its own.
        env.emplace("ZONKLE_PRINTER", (tmp_ / "out.prn").string());
        env.emplace("HOME", (tmp_ / "home").string());
        // The logs stay in tmp_ even when the program works in another folder, so they do not turn
        // up among a test's templates.
        return spawn(args, env, from.empty() ? tmp_.path() : from, tmp_.path());
    }
    std::string printout() const { return tmp_.read("out.prn"); }

    TempFolder tmp_{"zk_start"};
    // A folder name no shell could be handed safely.
    const fs::path memos_ = tmp_ / "it's a $(touch pwned); ünïcode";
};

// The line end prints as a space before the form feed: answered with "cat", this template gives
// "Alpha memo about the cat. \f".
const std::string kAlpha = "Alpha memo about the //noun//.\n";
const std::string kParty = "Party memo with //food// for all.\n";
// The greeting, the company name, one blank, Print and its message, eXit.
const std::string kFill =
    "key Enter\ntype ACME\nkey Enter\ntype cake\nkey Enter\nkey p\nkey Enter\nkey Enter\n"
    "key x\nkey Enter\n";

TEST_F(Start, InTheFolderNamed) {
    // The only template in memos_, so Random has a single choice and the printed memo is known
    // beforehand.
    zk::test::write_file(memos_ / "alpha.zk", kAlpha);
    // Random finds the named folder's only template, from anywhere.
    const std::string script =
        "key Enter\nkey r\ntype ACME\nkey Enter\ntype cat\nkey Enter\nkey p\nkey Enter\n"
        "key Enter\nkey x\nkey Enter\n";
    // The program is started in tmp_, not in memos_, so the template can be found only through the
    // argument.
    auto o = run({memos_.string()}, script);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(body(printout()), "Alpha memo about the cat. \f");
    // If a shell had read the folder's name, the command inside it would have made this file, in
    // the working folder or in the one named.
    EXPECT_FALSE(fs::exists(tmp_ / "pwned"));
    EXPECT_FALSE(fs::exists(memos_ / "pwned"));
}

TEST_F(Start, FileLoadsAfterTheGreetingAsIfChosen) {
    // Two templates, so that the printed memo shows which of them was opened.
    zk::test::write_file(memos_ / "alpha.zk", kAlpha);
    zk::test::write_file(memos_ / "Office Party Memo.zk", kParty);
    // Relative to the folder the command is given in, through a subfolder.
    fs::create_directories(tmp_ / "sub");
    // The path begins with "..", as seen from tmp_/sub, and the run below starts in that folder.
    // From any other folder it would lead nowhere.
    const fs::path file = fs::relative(memos_, tmp_ / "sub") / "Office Party Memo.zk";
    // The picture is taken before the first key, while the greeting is still up.
    const std::string shot = "shot " + (tmp_ / "greeting.png").string() + "\n";
    auto o = run({"--user-templates", file.string()}, shot + kFill, {}, tmp_ / "sub");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    const std::string p = printout();
    EXPECT_NE(p.find("ACME"), std::string::npos) << p;
    EXPECT_EQ(body(p), "Party memo with cake for all. \f");
    EXPECT_FALSE(fs::exists(tmp_ / "home" / ".local")) << "the file wins over --user-templates";

    // The first screen is the plain greeting, the same as a start without a file.
    auto plain = run({memos_.string()},
                     "shot " + (tmp_ / "plain.png").string() + "\nkey Enter\nkey x\nkey Enter\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The pictures are compared by their pixels, so a single changed dot in the greeting is enough
    // to fail.
    const auto a = zk::test::read_png((tmp_ / "greeting.png").string());
    const auto b = zk::test::read_png((tmp_ / "plain.png").string());
    EXPECT_EQ(a.rgb, b.rgb);
}

// "key Enter\n" is 10 characters, so substr(10) starts the script at "type ACME". If the first
// line of kFill changes, that number has to change with it.
TEST_F(Start, WithoutTheGreetingTheFileAsksForTheCompanyFirst) {
    zk::test::write_file(memos_ / "party.zk", kParty);
    const fs::path log = tmp_ / "speech.log";
    // kFill without the greeting's Enter.
    auto o = run({"--no-greeting", (memos_ / "party.zk").string()}, kFill.substr(10),
                 {{"ZONKLE_SPEECH_LOG", log.string()}});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(body(printout()), "Party memo with cake for all. \f");
    // "Company Name" and its line end are 13 characters. Comparing just the start of the log shows
    // that nothing was spoken before that question.
    EXPECT_EQ(read_file(log).substr(0, 13), "Company Name\n");
}

TEST_F(Start, UserTemplatesAreMadeAndFilledOnce) {
    const fs::path data = tmp_ / "data home";
    const fs::path folder = data / "zonkle" / "templates";
    const fs::path samples = fs::path(ZK_SOURCE_DIR) / "templates";
    // The folder is there beforehand with a coffee.zk of the user's, so the first run has to fill
    // a folder in use without writing over that file.
    fs::create_directories(folder);
    zk::test::write_file(folder / "coffee.zk", "My own coffee memo.\n");
    const std::string exitNow = "key Enter\nkey x\nkey Enter\n";
    auto o = run({"--user-templates"}, exitNow, {{"XDG_DATA_HOME", data.string()}});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    int copied = 0;
    // Only the top of the samples folder is walked. Its subfolders are the languages, and this run
    // has no locale variable, so none of their files is due.
    for (const auto& e : fs::directory_iterator(samples)) {
        if (e.is_directory()) {
            EXPECT_FALSE(fs::exists(folder / e.path().filename())) << "no locale, no language";
            continue;
        }
        const fs::path mine = folder / e.path().filename();
        ASSERT_TRUE(fs::exists(mine)) << mine;
        // coffee.zk is the user's and differs from the sample of that name, so it is checked
        // apart, after the loop.
        if (e.path().filename() != "coffee.zk") {
            EXPECT_EQ(read_file(mine), read_file(e.path())) << mine;
            ++copied;
        }
    }
    // Guards the loop itself: with an empty samples folder it would have checked nothing and still
    // passed.
    EXPECT_GE(copied, 9);
    EXPECT_EQ(read_file(folder / "coffee.zk"), "My own coffee memo.\n");

    // A sample the user removed stays removed; the user's files stay as they are.
    fs::remove(folder / "party.zk");
    zk::test::write_file(folder / "dress.zk", "Changed.\n");
    // party.zk is absent as in a new folder, but it was offered in the first run. The program
    // remembers that in the .zonkle-samples list, which the next test is about, and so does not
    // copy it again.
    o = run({"--user-templates"}, exitNow, {{"XDG_DATA_HOME", data.string()}});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(fs::exists(folder / "party.zk"));
    EXPECT_EQ(read_file(folder / "dress.zk"), "Changed.\n");

    // Without XDG_DATA_HOME the folder is under HOME, made with mode 0700.
    o = run({"--user-templates"}, exitNow);
    ASSERT_EQ(o.status, 0) << o.err;
    const fs::path home = tmp_ / "home" / ".local" / "share" / "zonkle" / "templates";
    EXPECT_TRUE(fs::exists(home / "party.zk"));
    // The test has not made this folder, so its mode is the program's doing. The mask drops the
    // file type bits and leaves the permissions.
    struct stat st {};
    ASSERT_EQ(::stat((tmp_ / "home" / ".local").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The program works in the folder: the chooser's first template is the user's.
    o = run({"--user-templates"},
            "key Enter\nkey c\nkey Enter\ntype ACME\nkey Enter\nkey p\nkey Enter\nkey Enter\n"
            "key x\nkey Enter\n",
            {{"XDG_DATA_HOME", data.string()}});
    ASSERT_EQ(o.status, 0) << o.err;
    // coffee.zk has no blanks, so the script types a company name and no answer. The text is the
    // user's own, which shows that it was not replaced in any of the runs.
    EXPECT_EQ(body(printout()), "My own coffee memo. \f");
}

// The list of samples offered is the program's own file: anything else in
// its place is left as it is, with one line on stderr, and no sample is
// copied, since which ones the user deleted is not known.
TEST_F(Start, TheSamplesListIsWrittenOnlyOverItself) {
    const std::string exitNow = "key Enter\nkey x\nkey Enter\n";
    // Numbers the data folders, so that each entry is tried in a fresh one and nothing copied
    // earlier can be found there.
    int n = 0;
    for (const auto& e : zk::test::kForeignEntries) {
        SCOPED_TRACE(e.what);
        const fs::path data = tmp_ / ("data " + std::to_string(n++));
        const fs::path folder = data / "zonkle" / "templates";
        const fs::path list = folder / ".zonkle-samples";
        fs::create_directories(folder);
        // Some kinds of entry can be made only by the superuser. These are reported and passed
        // over, so the test also runs for an ordinary user.
        if (!zk::test::make_foreign_entry(e, list)) {
            std::printf("skipped: no %s without the superuser\n", e.what);
            continue;
        }
        // Taken before the run, so that the entry can be compared with what it was, whatever kind
        // of thing it is.
        const std::string before = zk::test::describe_entry(list);
        const auto o = run({"--user-templates"}, exitNow, {{"XDG_DATA_HOME", data.string()}});
        ASSERT_EQ(o.status, 0) << o.err;
        // A null reason marks the entry the program accepts as its list. Any other reason is the
        // exact text expected on stderr.
        if (e.reason == nullptr) {
            // The program's list: the names offered are added to it.
            EXPECT_EQ(o.err, "");
            // The old content must still lead the file, with the new names after it. The search on
            // the next line includes both line ends, so it finds "party.zk" only as a whole line
            // and not inside a longer name.
            EXPECT_EQ(read_file(list).rfind("a file\n", 0), 0u);
            EXPECT_NE(read_file(list).find("\nparty.zk\n"), std::string::npos);
            EXPECT_TRUE(fs::exists(folder / "party.zk"));
        } else {
            EXPECT_EQ(o.err,
                      "zonkle: " + list.string() + ": " + e.reason + "; no samples offered\n");
            // With the list refused the run still ends with status 0; the entry must be unchanged
            // and the folder without samples.
            EXPECT_EQ(zk::test::describe_entry(list), before);
            EXPECT_FALSE(fs::exists(folder / "party.zk"));
        }
        // Nothing half-made is left beside it.
        for (const auto& f : fs::directory_iterator(folder))
            EXPECT_FALSE(f.path().filename().string().ends_with(".part")) << f.path();
    }
}

TEST_F(Start, UserTemplatesGainTheSamplesOfTheLocalesLanguage) {
    const fs::path samples = fs::path(ZK_SOURCE_DIR) / "templates";
    const std::string exitNow = "key Enter\nkey x\nkey Enter\n";
    struct Case {
        std::map<std::string, std::string> env;
        const char* language; // its samples are copied; nullptr: none
    };
    // LC_ALL outranks LANG, so the second case is Greek and not English. LC_CTYPE alone is enough,
    // and it needs no ".UTF-8". English has no folder of its own here. The last two values would
    // lead to the Russian samples if they were joined to a path as they stand, and must copy none.
    const Case cases[] = {
        {{{"LANG", "ru_RU.UTF-8"}}, "ru"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "el_GR.UTF-8"}}, "el"},
        {{{"LC_CTYPE", "de_AT"}}, "de"},
        {{{"LANG", "en_GB.UTF-8"}}, nullptr},
        {{{"LANG", "../templates/ru"}}, nullptr},
        {{{"LANG", "fr/../ru"}}, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "none");
        const fs::path data = tmp_ / ("data " + std::to_string(n++));
        // A copy, because the case is const and its data folder is added here.
        auto env = c.env;
        env["XDG_DATA_HOME"] = data.string();
        const auto o = run({"--user-templates"}, exitNow, env);
        ASSERT_EQ(o.status, 0) << o.err;
        const fs::path folder = data / "zonkle" / "templates";
        // The samples without a language come in each case, whatever the locale.
        EXPECT_TRUE(fs::exists(folder / "party.zk"));
        // All six languages are searched, so files of a language that was not asked for are
        // noticed too. The check goes by file name alone, so a language's sample must not share
        // its name with one of another language or with a common one.
        for (const char* language : {"de", "fr", "es", "pl", "ru", "el"}) {
            for (const auto& e : fs::directory_iterator(samples / language)) {
                const fs::path mine = folder / e.path().filename();
                const bool wanted = c.language != nullptr && std::string(c.language) == language;
                EXPECT_EQ(fs::exists(mine), wanted) << mine;
                if (wanted) {
                    EXPECT_EQ(read_file(mine), read_file(e.path()));
                }
            }
        }
    }
}

TEST_F(Start, BadPathsEndBeforeAnyWindowWithStatusTwo) {
    // A regular file, used below both as a folder in a path and as XDG_DATA_HOME.
    tmp_.write("plain.zk", kAlpha);
    const fs::path missing = memos_ / "no such.zk";
    const fs::path notFolder = tmp_ / "plain.zk" / "x.zk";
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string err;
    };
    const Case cases[] = {
        {{missing.string()}, {}, "zonkle: " + missing.string() + ": No such file or directory\n"},
        {{"--user-templates", missing.string()},
         {},
         "zonkle: " + missing.string() + ": No such file or directory\n"},
        {{notFolder.string()}, {}, "zonkle: " + notFolder.string() + ": Not a directory\n"},
        {{"/dev/null"}, {}, "zonkle: /dev/null: not a folder or a regular file\n"},
        // XDG_DATA_HOME is a file: its folder cannot be made.
        {{"--user-templates"},
         {{"XDG_DATA_HOME", (tmp_ / "plain.zk").string()}},
         "zonkle: " + (tmp_ / "plain.zk").string() + ": Not a directory\n"},
        // A loop of links: the reason is the loop.
        {{"--user-templates"},
         {{"XDG_DATA_HOME", (tmp_ / "loop").string()}},
         "zonkle: " + (tmp_ / "loop").string() + ": Too many levels of symbolic links\n"},
        {{"--user-templates"},
         {{"HOME", ""}},
         "zonkle: --user-templates: neither XDG_DATA_HOME nor HOME names a folder\n"},
    };
    // The link points to itself. The table above holds just its path, so it is enough to make it
    // before the first run.
    fs::create_symlink(tmp_ / "loop", tmp_ / "loop");
    for (const Case& c : cases) {
        // A window run: reaching the display would be status 1 (no display server).
        std::map<std::string, std::string> env = c.env;
        // The last case gives an empty HOME, and emplace leaves it so. An assignment would put a
        // usable folder in its place.
        env.emplace("HOME", (tmp_ / "home").string());
        // spawn is called directly, since run would add the headless switch and there would be no
        // window to reach.
        auto o = spawn(c.args, env, tmp_.path(), tmp_.path());
        EXPECT_EQ(o.status, 2) << c.err;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "") << c.err;
    }
    // The superuser can read a folder whatever its permissions, so for him this part would fail
    // for no fault of the program.
    if (geteuid() != 0) {
        const fs::path locked = tmp_ / "locked";
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::none);
        auto o = spawn({locked.string()}, {}, tmp_.path(), tmp_.path());
        // The permissions are given back before the checks, so the folder can be cleared away
        // however they turn out.
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, "zonkle: " + locked.string() + ": Permission denied\n");
    }
}

TEST_F(Start, VersionAndShortHelp) {
    // No video switch, printer or HOME is given: the version must be printed without any of them.
    auto v = spawn({"--version"}, {}, tmp_.path(), tmp_.path());
    EXPECT_EQ(v.status, 0);
    // The GNU form: name and version, copyright, licence, no warranty.
    EXPECT_EQ(v.out.rfind("zonkle 1.0\nCopyright (C) 2026 The Zonkle Memo developers.\n", 0), 0u)
        << v.out;
    EXPECT_NE(v.out.find("License MIT"), std::string::npos);
    EXPECT_NE(v.out.find("There is NO WARRANTY"), std::string::npos);
    EXPECT_EQ(v.err, "");
    // -h answers before any path is looked at.
    auto h = spawn({"-h", "no-such-folder"}, {}, tmp_.path(), tmp_.path());
    EXPECT_EQ(h.status, 0);
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the usage line.
    EXPECT_EQ(h.out.rfind("Usage: zonkle [SWITCH]... [--] [DIR | FILE.zk]\n", 0), 0u) << h.out;
    EXPECT_EQ(h.err, "");
    // Everything the program reads is named.
    for (const char* s : {"--display ",
                          "--video ",
                          "--input ",
                          "--scale ",
                          "--fullscreen",
                          "--user-templates",
                          "-h, --help",
                          "--version",
                          "  --  ",
                          "DIR",
                          "FILE.zk",
                          "cga2",
                          "800 x 600",
                          "METAPARM",
                          "ZONKLE_PRINTER",
                          "ZONKLE_TIME",
                          "ZONKLE_EMS",
                          "ZONKLE_TONE_LOG",
                          "ZONKLE_SPEECH_LOG",
                          "ZONKLE_CODEPAGE",
                          "ZONKLE_CHARSET",
                          "METAFONT",
                          "NoEMSwarn",
                          "XDG_CONFIG_HOME",
                          "XDG_DATA_HOME",
                          "XDG_PICTURES_DIR",
                          "XDG_DOCUMENTS_DIR",
                          "Zonkle Memo/",
                          "zonkle/zonkle.conf",
                          "printer = ",
                          "codepage = ",
                          "charset = ",
                          "font = ",
                          "switches = ",
                          "templates = ",
                          "pictures = ",
                          "Ctrl+Z",
                          "Alt+Enter",
                          "F12",
                          "vxcolors.cfg",
                          "Larrow.CUR",
                          "Rarrow.CUR"}) {
        EXPECT_NE(h.out.find(s), std::string::npos) << s;
    }
}

TEST_F(Start, SwitchesTakeTheirValueInTheNextWordAndDoubleDashEndsThem) {
    // The leading "-" is in the file's name, but the word handed over below is a full path. It is
    // "--" that makes the parser take it without looking for a switch.
    zk::test::write_file(memos_ / "-odd.zk", kAlpha);
    const std::string shot = "shot " + (tmp_ / "start.png").string() + "\n";
    struct Case {
        std::vector<std::string> args;
        int width, height;
    };
    // The picture has the size of the display chosen, 350 lines for ega and 200 for cga2. Neither
    // --scale nor --fullscreen changes it.
    const Case cases[] = {
        {{"--display", "vga", "--scale", "2"}, 640, 480},
        {{"--display", "ega", "--fullscreen", "--scale=2"}, 640, 350},
        {{"--display", "cga2"}, 640, 200},
    };
    for (const Case& c : cases) {
        auto o = run(c.args, shot + "key Enter\nkey x\nkey Enter\n");
        // args[1] is the display's name in each case, so the failure says which one it was.
        ASSERT_EQ(o.status, 0) << c.args[1] << ": " << o.err;
        EXPECT_EQ(o.err, "");
        const auto png = zk::test::read_png((tmp_ / "start.png").string());
        EXPECT_EQ(png.width, c.width) << c.args[1];
        EXPECT_EQ(png.height, c.height) << c.args[1];
    }
    // After "--" a word that looks like a switch is the file to load.
    auto o = run({"--display", "vga", "--", (memos_ / "-odd.zk").string()}, kFill);
    ASSERT_EQ(o.status, 0) << o.err;
    // kFill types "cake", hence the word printed here; the earlier runs of this test print
    // nothing.
    EXPECT_EQ(body(printout()), "Alpha memo about the cake. \f");

    // An unknown switch is one line, before any window.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--x"}, std::vector<std::string>{"--display", "vga", "--x=1"}}) {
        // The second list has a good switch before the bad one, and the message leaves out the
        // value: "--x=1" is reported as '--x'.
        auto bad = spawn(args, {}, tmp_.path(), tmp_.path());
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.err, "zonkle: unknown switch '--x'; see zonkle --help\n");
        EXPECT_EQ(bad.out, "");
    }
    // So it is in METAPARM; a bad value shows the switches and devices.
    auto meta = spawn({}, {{"METAPARM", "--video headless --x"}}, tmp_.path(), tmp_.path());
    EXPECT_EQ(meta.status, 2);
    EXPECT_EQ(meta.err, "zonkle: unknown switch '--x'; see zonkle --help\n");
    // A known switch used wrongly gets another answer: the fault on the first line, then the list
    // of device switches.
    auto value = spawn({"--scale"}, {}, tmp_.path(), tmp_.path());
    EXPECT_EQ(value.status, 2);
    EXPECT_EQ(value.err.rfind("zonkle: --scale needs a value\nDevice switches", 0), 0u)
        << value.err;
}

// The settings file in a folder of the test's own, as XDG_CONFIG_HOME names it.
class Settings : public Start {
  protected:
    // plain.zk is put into tmp_, which is also the folder start works in, so Random there finds
    // this one template.
    Settings() {
        fs::create_directories(tmp_ / "config/zonkle");
        tmp_.write("plain.zk", kAlpha);
    }
    // Replaces the whole file, so a test can call it again for each of its cases.
    void settings(const std::string& text) const { tmp_.write("config/zonkle/zonkle.conf", text); }
    std::string file() const { return (tmp_ / "config/zonkle/zonkle.conf").string(); }
    // Runs with the device switches given, or else in METAPARM.
    Outcome start(std::vector<std::string> args, std::map<std::string, std::string> env,
                  const std::string& script = kRandomPrint) {
        // Unlike run, this adds neither the switches nor a printer. The test has to give both,
        // through args, env or the settings file, because where they come from is what these tests
        // are about.
        tmp_.write("script.txt", script);
        env.emplace("HOME", (tmp_ / "home").string());
        env.emplace("XDG_CONFIG_HOME", (tmp_ / "config").string());
        return spawn(args, env, tmp_.path(), tmp_.path());
    }
    // The same two switches that run puts on the command line, as one text for METAPARM or for the
    // file's switches line.
    std::string script_switches() const {
        return "--video=headless --input=script:" + (tmp_ / "script.txt").string();
    }
    // Static because a default argument cannot use an ordinary member. Being inside the class, it
    // can be used in the declaration of start above it.
    static inline const std::string kRandomPrint =
        "key Enter\nkey r\ntype ACME\nkey Enter\ntype cat\nkey Enter\nkey p\nkey Enter\n"
        "key Enter\nkey x\nkey Enter\n";
};

// The variables of a printer command's environment, one "NAME=VALUE" a line.
std::map<std::string, std::string> variables(const std::string& dump) {
    std::map<std::string, std::string> vars;
    std::size_t at = 0;
    while (at < dump.size()) {
        // A last line without a line end runs to the end of the text. There at becomes size + 1
        // and the loop stops.
        const std::size_t end = std::min(dump.find('\n', at), dump.size());
        const std::string line = dump.substr(at, end - at);
        // Split at the first "=", so a value may hold more of them: "METAPARM=--video=headless"
        // gives METAPARM and "--video=headless". A line without any is skipped, as it names no
        // variable.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            vars[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return vars;
}

TEST_F(Settings, EachKeyGivesWayToTheEnvironmentAndTheCommandLine) {
    // Two files, so that which of them appears tells whose printer command was run, the file's or
    // the environment's.
    const std::string fileDump = (tmp_ / "file.env").string(),
                      envDump = (tmp_ / "env.env").string();
    // The printer command first reads the whole job, then writes its own environment to the dump.
    // That is how the test sees which values the program works with, since the command inherits
    // them as variables.
    settings("# the user's settings\n"
             "printer = |/bin/cat >/dev/null; /usr/bin/env > '" +
             fileDump +
             "'\n"
             "codepage = 852\n"
             "charset = 437\n"
             "font = ~/fonts/file.psf\n"
             "switches = --display=ega\n"
             "templates = " +
             (tmp_ / "my templates").string() +
             "\n"
             "pictures = ~/Shots\n"
             "speech = off\n");
    const std::string home = (tmp_ / "home").string();
    struct Key {
        const char* variable;
        std::string file, env;
    };
    // The two values of each key differ, so the dump shows which source was used. "~/" in the file
    // must arrive as the full home folder.
    const Key keys[] = {
        {"ZONKLE_CODEPAGE", "852", "866"},
        {"ZONKLE_CHARSET", "437", "raw"},
        {"METAFONT", home + "/fonts/file.psf", "/env/font.psf"},
        {"XDG_PICTURES_DIR", home + "/Shots", "/env/pictures"},
        {"ZONKLE_SPEECH", "off", "auto"},
    };
    // The file alone: every value stands in for its variable.
    auto o = start({}, {{"ZONKLE_PRINTER", ""}, {"METAPARM", script_switches()}});
    // ZONKLE_PRINTER is set but empty in this run, and the dump exists all the same: an empty
    // variable leaves the choice to the file.
    ASSERT_EQ(o.status, 0) << o.err;
    auto vars = variables(read_file(fileDump));
    for (const Key& k : keys)
        EXPECT_EQ(vars[k.variable], k.file) << k.variable;
    EXPECT_FALSE(fs::exists(tmp_ / "my templates")) << "no --user-templates";

    // The environment wins, key by key.
    std::map<std::string, std::string> env = {
        {"ZONKLE_PRINTER", "|/bin/cat >/dev/null; /usr/bin/env > '" + envDump + "'"},
        {"METAPARM", script_switches()}};
    for (const Key& k : keys)
        env[k.variable] = k.env;
    // Left over from the first run, the dump would hide a second use of the file's printer.
    fs::remove(fileDump);
    o = start({}, env);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(fs::exists(fileDump)) << "the printer named in the environment wins";
    vars = variables(read_file(envDump));
    for (const Key& k : keys)
        EXPECT_EQ(vars[k.variable], k.env) << k.variable;
    EXPECT_EQ(vars["METAPARM"], script_switches());
    // --speech wins over both.
    o = start({"--speech"}, env);
    ASSERT_EQ(o.status, 0) << o.err;
    // The bare switch means "on". The file says "off" and the environment "auto", so the value can
    // have come only from the command line.
    EXPECT_EQ(variables(read_file(envDump))["ZONKLE_SPEECH"], "on");

    // switches: the file's display, unless METAPARM or the command line has switches.
    const std::string shot =
        "shot " + (tmp_ / "s.png").string() + "\nkey Enter\nkey x\nkey Enter\n";
    // This replaces the file above, so its printer, code page and other keys no longer count.
    settings("switches = --display ega " + script_switches() + "\n");
    struct Run {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        int height;
    };
    // Switches from one source replace those of another as a whole and are not merged. METAPARM
    // here names no display, and the height is 480, not the 350 of the file's ega. In the last run
    // METAPARM asks for cga2, which would be 200 lines, and the command line again leads to 480.
    const Run runs[] = {
        {"the file", {}, {}, 350},
        {"METAPARM", {}, {{"METAPARM", script_switches()}}, 480},
        {"the command line",
         {"--video=headless", "--input=script:" + (tmp_ / "script.txt").string()},
         {{"METAPARM", "--display=cga2"}},
         480},
    };
    for (const Run& r : runs) {
        o = start(r.args, r.env, shot);
        ASSERT_EQ(o.status, 0) << r.what << ": " << o.err;
        EXPECT_EQ(zk::test::read_png((tmp_ / "s.png").string()).height, r.height) << r.what;
    }

    // templates: the folder --user-templates works in; a folder named on the
    // command line wins.
    const fs::path mine = tmp_ / "my templates";
    // The switches are in the file this time, so METAPARM can stay unset in the runs below.
    settings("templates = " + mine.string() + "\nswitches = " + script_switches() + "\n");
    // A folder is named beside --user-templates, so the templates folder must not even be made.
    o = start({"--user-templates", memos_.string()}, {}, shot);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(fs::exists(mine));
    o = start({"--user-templates"}, {}, shot);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::exists(mine / "party.zk"));
    // The samples went into the folder of the setting alone, and the usual place under HOME was
    // left untouched.
    EXPECT_FALSE(fs::exists(tmp_ / "home/.local"));
}

// The menu's start (--user-templates, here with a file opened) takes the
// locale's code page unless the environment or the file names one.
TEST_F(Settings, TheMenusStartTakesTheLocalesPageUnlessOneIsNamed) {
    const std::string dump = (tmp_ / "menu.env").string();
    // The same dump of the environment as in the test before, with the switches in the file, since
    // these cases do not set METAPARM.
    const std::string lines = "printer = |/bin/cat >/dev/null; /usr/bin/env > '" + dump +
                              "'\nswitches = " + script_switches() + "\n";
    // The file is loaded after the greeting, so the script goes straight to the company name
    // without choosing a template.
    const std::string script = "key Enter\ntype ACME\nkey Enter\ntype cat\nkey Enter\nkey p\n"
                               "key Enter\nkey Enter\nkey x\nkey Enter\n";
    struct Case {
        const char* what;
        std::string fileLine;
        std::map<std::string, std::string> env;
        const char* page;
    };
    // An empty ZONKLE_CODEPAGE counts as none named, so it must end as "auto" and not stay empty.
    // In the last case both sources name a page and the environment's is used.
    const Case cases[] = {
        {"none named", "", {{"ZONKLE_CODEPAGE", ""}}, "auto"},
        {"the file", "codepage = 852\n", {}, "852"},
        {"the environment", "codepage = 852\n", {{"ZONKLE_CODEPAGE", "737"}}, "737"},
    };
    for (const Case& c : cases) {
        settings(lines + c.fileLine);
        // Removed so that a run which prints nothing cannot pass on the dump of the case before.
        fs::remove(dump);
        auto o = start({"--user-templates", (tmp_ / "plain.zk").string()}, c.env, script);
        ASSERT_EQ(o.status, 0) << c.what << ": " << o.err;
        EXPECT_EQ(variables(read_file(dump))["ZONKLE_CODEPAGE"], c.page) << c.what;
    }
}

TEST_F(Settings, ABadLineIsOneStderrLineAndTheRunGoesOn) {
    settings("printer = " + (tmp_ / "out.prn").string() +
             "\n"
             "colour = blue\n"
             "codepage = 1252\n"
             "\n"
             "switches = --display=herc\n"
             "no equals sign\n");
    // METAPARM sets the file's switches aside, yet the bad switches line must still be reported.
    auto o = start({}, {{"METAPARM", script_switches()}});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string f = file();
    // The whole of stderr is compared, so the order of the lines is checked and nothing may be
    // added to them.
    EXPECT_EQ(o.err, "zonkle: " + f +
                         ":2: unknown key 'colour'\n"
                         "zonkle: " +
                         f +
                         ":3: codepage is 437, 850, 852, 866, 737 or auto, not '1252'\n"
                         "zonkle: " +
                         f +
                         ":5: switches: unknown display device 'herc'\n"
                         "zonkle: " +
                         f + ":6: not a key = value line\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(body(printout()), "Alpha memo about the cat. \f") << "the good line counts";
}

// A switch given a value it does not take is named as such, --help wins over
// what follows it, a bad value in the environment gives way to the settings
// file's, and a bad font setting names the file and its line.
TEST_F(Settings, SwitchesAndValuesThatCannotServeAreNamedWhereTheUserWroteThem) {
    const std::string f = file();
    // Where prefix is set, more text follows the fault on stderr and only the start is compared.
    // An empty out checks nothing, since it is compared with no characters at all.
    const struct Case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string settings;
        int status;
        std::string err; // the whole of stderr, or its start when prefix
        bool prefix;
        std::string out; // the start of stdout
    } cases[] = {
        {"a flag with a value",
         {"--fullscreen=1"},
         {},
         "",
         2,
         "zonkle: switch '--fullscreen' takes no value\n",
         true,
         ""},
        {"a flag with a value in METAPARM",
         {},
         {{"METAPARM", script_switches() + " --fullscreen=yes"}},
         "",
         2,
         "zonkle: switch '--fullscreen' takes no value\n",
         true,
         ""},
        {"help before a bad switch", {"--help", "--bogus"}, {}, "", 0, "", false, "Usage: zonkle"},
        {"a bad code page in the environment",
         {},
         {{"METAPARM", script_switches()},
          {"ZONKLE_CODEPAGE", "999"},
          {"ZONKLE_CONSOLEFONTS", "/nonexistent"}},
         "codepage = 866\n",
         0,
         "zonkle: ZONKLE_CODEPAGE=999: codepage is 437, 850, 852, 866, 737 or auto, not '999'; "
         "using " +
             f +
             ":1 instead\n"
             "zonkle: code page 866 needs a console font (install console-setup-linux, or set "
             "METAFONT)\n",
         false,
         ""},
        {"a font setting that cannot serve",
         {},
         {{"METAPARM", script_switches()}},
         "# fonts\nfont = ~/no.psf\n",
         0,
         "zonkle: " + f + ":2: font " + (tmp_ / "home/no.psf").string() +
             ": No such file or directory\n",
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case without settings still writes the file, but empty, so the lines of the case
        // before are gone.
        settings(c.settings);
        std::map<std::string, std::string> env = c.env;
        // Added to all the cases, so that the runs which reach printing write to a file of the
        // test's own.
        env.emplace("ZONKLE_PRINTER", (tmp_ / "out.prn").string());
        const Outcome o = start(c.args, env);
        EXPECT_EQ(o.status, c.status) << o.err;
        if (c.prefix)
            EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
        else
            EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out.substr(0, c.out.size()), c.out);
    }
}

// Every suggestion of the example settings file works as it is written:
// each commented "key = value" line is taken in by itself and the program
// run with it.
TEST_F(Settings, EverySuggestionOfTheExampleFileWorksAsWritten) {
    const std::string example = read_file(fs::path(ZK_SOURCE_DIR) / "dist/zonkle.conf.example");
    const fs::path home = tmp_ / "home";
    // A stand-in for lp that keeps its words and its job.
    fs::create_directories(tmp_ / "bin");
    // This lp is found first because the runs below put tmp_/bin at the front of PATH. It reads
    // its input to the end, so the whole job is kept.
    tmp_.write("bin/lp", "#!/bin/sh\necho \"$@\" > '" + (tmp_ / "lp.args").string() +
                             "'\n/bin/cat > '" + (tmp_ / "lp.job").string() + "'\n");
    fs::permissions(tmp_ / "bin/lp", fs::perms::owner_all);
    // The picture is taken first and a memo printed after it, so one script serves the checks of
    // the display and those of the printer.
    const std::string shot = "shot " + (tmp_ / "s.png").string() + "\n" + kRandomPrint;
    using Check = std::function<void(const Outcome&)>;
    // The key is the suggestion word for word. When a line of the example file is changed or
    // added, its entry here has to follow, or the assertion in the loop fails.
    const std::map<std::string, Check> checks = {
        {"printer = ~/Documents/Memos/",
         [&](const Outcome&) {
             ASSERT_TRUE(fs::is_directory(home / "Documents/Memos"));
             int memos = 0;
             for (const auto& e : fs::directory_iterator(home / "Documents/Memos"))
                 memos +=
                     e.path().extension() == ".txt" &&
                     read_file(e.path()).find("Alpha memo about the cat.") != std::string::npos;
             EXPECT_EQ(memos, 1);
         }},
        {"printer = |lp -d office",
         [&](const Outcome&) {
             EXPECT_EQ(read_file(tmp_ / "lp.args"), "-d office\n");
             EXPECT_NE(read_file(tmp_ / "lp.job").find("Alpha memo about the cat."),
                       std::string::npos);
         }},
        {"codepage = auto", [](const Outcome&) {}},
        {"charset = 437", [](const Outcome&) {}},
        {"speech = auto", [](const Outcome&) {}}, // the window's; taken without a word
        {"page = https://memo.example.org/zonkle/",
         [&](const Outcome&) {
             // --link's page, taken without a word.
             EXPECT_EQ(entry::apply_settings_file(file(), home.c_str()).page,
                       "https://memo.example.org/zonkle/");
         }},
        {"font = /usr/share/consolefonts/Lat15-VGA16.psf.gz", [](const Outcome&) {}},
        {"switches = --display ega --scale 2",
         [&](const Outcome&) {
             // 350 lines show that ega was taken from the file; the scale does not alter the
             // picture's size.
             EXPECT_EQ(zk::test::read_png((tmp_ / "s.png").string()).height, 350);
         }},
        {"templates = ~/Memo templates",
         [&](const Outcome&) { EXPECT_TRUE(fs::is_directory(home / "Memo templates")); }},
        {"pictures = ~/Pictures/Zonkle",
         [&](const Outcome&) {
             // F12 is the window's: its folder is asked for as F12 asks.
             ::unsetenv("XDG_PICTURES_DIR");
             ::setenv("HOME", home.c_str(), 1);
             // The file's value gives way to the environment, so XDG_PICTURES_DIR had to be unset
             // first. The call acts on this test's own process, and the variable is unset again
             // below so that it does not reach later tests.
             entry::apply_settings_file(file(), home.c_str());
             std::string problem;
             EXPECT_EQ(host::screenshot_folder(&problem), (home / "Pictures/Zonkle").string());
             EXPECT_EQ(problem, "");
             EXPECT_TRUE(fs::is_directory(home / "Pictures/Zonkle"));
             ::unsetenv("XDG_PICTURES_DIR");
         }},
    };
    // The check for pictures changes HOME in this process, so it is kept here and put back after
    // the loop. It is copied into a string because setenv may make the pointer from getenv
    // invalid.
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    int tried = 0;
    for (std::size_t at = 0; at < example.size();) {
        const std::size_t end = std::min(example.find('\n', at), example.size());
        const std::string line = example.substr(at, end - at);
        at = end + 1;
        // A suggestion has its key directly after the "#", as in "#codepage = auto"; a "#"
        // followed by a blank starts plain words. The length is tested first because line[1] is
        // read.
        if (line.size() < 2 || line[0] != '#' || line[1] == ' ' ||
            line.find(" = ") == std::string::npos)
            continue;
        const std::string suggestion = line.substr(1);
        SCOPED_TRACE(suggestion);
        const auto check = checks.find(suggestion);
        ASSERT_NE(check, checks.end()) << "a suggestion without a check";
        // "font = " is 7 characters, so the rest is the path. The font comes with a package that
        // may not be installed, in which case the suggestion cannot be tried.
        if (suggestion.starts_with("font = ") && !fs::exists(suggestion.substr(7))) {
            std::printf("skipped: %s: console-setup-linux is not installed\n", suggestion.c_str());
            continue;
        }
        ++tried;
        // Emptied for each suggestion, so a folder found by a check was made by its own run.
        fs::remove_all(home);
        fs::create_directories(home);
        const bool switches = suggestion.starts_with("switches = ");
        // The suggested switches come with the test's own, which the command
        // line would otherwise give (and so take their place).
        settings(suggestion + (switches ? " " + script_switches() : "") + "\n");
        std::vector<std::string> args;
        std::string script = shot;
        if (suggestion.starts_with("templates = ")) {
            args.push_back("--user-templates");
            script = "key Enter\nkey x\nkey Enter\n"; // a folder of its own, maybe empty
        }
        std::map<std::string, std::string> env = {
            {"PATH", (tmp_ / "bin").string() + ":/usr/bin:/bin"}};
        // With METAPARM set the file's switches would be ignored, so it is left out for the one
        // suggestion that is about them.
        if (!switches)
            env["METAPARM"] = script_switches();
        // Likewise the printer is named in the environment only when the suggestion is not itself
        // a printer, since the environment would win.
        if (!suggestion.starts_with("printer = "))
            env["ZONKLE_PRINTER"] = (tmp_ / "out.prn").string();
        const Outcome o = start(args, env, script);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        check->second(o);
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    // Counts the other way round: each check must have had its line in the example file. There are
    // ten checks; without the console font nine are tried, and the one added makes up for it.
    EXPECT_EQ(tried + (fs::exists("/usr/share/consolefonts/Lat15-VGA16.psf.gz") ? 0 : 1),
              static_cast<int>(checks.size()));
}

TEST_F(Settings, AFileThatIsNotATextFileIsOneLineAndMissingOrUnreadableIsNone) {
    const std::string f = file();
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string err;
    };
    // Opening a FIFO that has no writer would normally wait for one, so that case also shows that
    // the program does not hang. The binary text is given 15 characters: the 13 of its good line,
    // then the zero byte and \x01. The long file is a single comment line, so only its size speaks
    // against it.
    const Case cases[] = {
        {"missing", [&] { fs::remove_all(f); }, ""},
        {"a folder", [&] { fs::create_directory(f); },
         "zonkle: " + f + ": not a regular file; ignored\n"},
        {"a FIFO with no writer", [&] { ::mkfifo(f.c_str(), 0600); },
         "zonkle: " + f + ": not a regular file; ignored\n"},
        {"binary", [&] { settings(std::string("printer = /x\n\0\x01\x02", 15)); },
         "zonkle: " + f + ": not a text file; ignored\n"},
        {"10 MB", [&] { settings("# " + std::string(10 << 20, 'x') + "\n"); },
         "zonkle: " + f + ": longer than 64 KiB; ignored\n"},
    };
    for (const Case& c : cases) {
        // remove_all, because the case before may have left a folder there, and the next one needs
        // the name free.
        fs::remove_all(f);
        c.make();
        auto o = start(
            {}, {{"METAPARM", script_switches()}, {"ZONKLE_PRINTER", (tmp_ / "out.prn").string()}});
        EXPECT_EQ(o.status, 0) << c.what << ": " << o.err;
        EXPECT_EQ(o.err, c.err) << c.what;
        // The memo is still printed, so the unusable file costs the user its settings and not the
        // run.
        EXPECT_EQ(body(printout()), "Alpha memo about the cat. \f") << c.what;
        // Removed so that the next case has to print a memo of its own.
        fs::remove(tmp_ / "out.prn");
    }
    // The superuser reads the file in spite of its permissions, so the case makes sense only for
    // other users.
    if (geteuid() != 0) {
        settings("printer = /nowhere/x\n");
        fs::permissions(f, fs::perms::none);
        auto o = start(
            {}, {{"METAPARM", script_switches()}, {"ZONKLE_PRINTER", (tmp_ / "out.prn").string()}});
        EXPECT_EQ(o.status, 0) << o.err;
        // A file that may not be read is passed over in silence, as a missing one is, and the run
        // ends with status 0.
        EXPECT_EQ(o.err, "") << "unreadable";
    }
}

} // namespace
