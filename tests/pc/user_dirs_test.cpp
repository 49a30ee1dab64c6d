// The user's documents and pictures folders: user-dirs.dirs lines, and the
// order environment, file, usual folder, HOME.
#include "pc/user_dirs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace {

// Checks how the user's documents and pictures folders are found. The table test feeds single
// user-dirs.dirs texts through folder_in, which looks up XDG_DOCUMENTS_DIR with /home/u as HOME
// and gives nullopt when no line serves. The later tests build a home in a temporary folder, point
// the environment at it through Env, and ask pc::user_folder or pc::ready_user_folder after each
// change. Those steps build on one another: files and variables set early still decide the later
// answers, so their order matters.
std::optional<std::string> folder_in(std::string_view file) {
    return pc::user_dirs_folder(
        std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), "XDG_DOCUMENTS_DIR",
        "/home/u");
}

TEST(UserDirs, LinesOfTheFile) {
    const struct {
        const char* what;
        std::string file;
        std::optional<std::string> folder;
    } cases[] = {
        {"quoted, $HOME relative", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/u/Documents"},
        {"absolute", "XDG_DOCUMENTS_DIR=\"/srv/papers\"", "/srv/papers"},
        {"$HOME itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/u"},
        {"blanks around =, CR LF, escapes",
         "  XDG_DOCUMENTS_DIR = \"$HOME/My \\\"Docs\\\" \\\\ here\"\r\n",
         "/home/u/My \"Docs\" \\ here"},
        {"among others, after a comment",
         "# xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n#XDG_DOCUMENTS_DIR=\"/no\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/u/Dokumente"},
        {"the last good line wins",
         "XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"\nXDG_DOCUMENTS_DIR=bad\n",
         "/second"},
        {"missing", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
        {"empty file", "", std::nullopt},
        {"unquoted", "XDG_DOCUMENTS_DIR=$HOME/Documents\n", std::nullopt},
        {"relative", "XDG_DOCUMENTS_DIR=\"Documents\"\n", std::nullopt},
        {"$HOMEX is not $HOME", "XDG_DOCUMENTS_DIR=\"$HOMEX/d\"\n", std::nullopt},
        {"unterminated", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\n", std::nullopt},
        {"another name that starts the same", "XDG_DOCUMENTS_DIRS=\"/x\"\n", std::nullopt},
        {"no =", "XDG_DOCUMENTS_DIR \"/x\"\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folder_in(c.file), c.folder) << c.what;
    // $HOME cannot be expanded without an absolute HOME.
    const std::string_view line = "XDG_DOCUMENTS_DIR=\"$HOME/d\"";
    // An empty home stands for a HOME that is not set. The line itself is well formed, so the
    // missing home alone makes the result empty.
    EXPECT_FALSE(
        pc::user_dirs_folder(std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()),
                             "XDG_DOCUMENTS_DIR", ""));
}

// Sets or unsets variables for one scope.
class Env {
  public:
    // A null value unsets the variable, which differs from setting it to an empty string. Nothing
    // is saved here, so a name missing from the lists in the destructor and in saved_ would keep
    // its changed value after the test.
    void set(const char* name, const std::string* value) {
        if (value != nullptr)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // The tests declare Env after the temporary folder, so this runs first and the variables stop
    // pointing into the folder before it goes.
    ~Env() {
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR"})
            restore(name);
    }

  private:
    void restore(const char* name) {
        const auto at = saved_.find(name);
        // There are three cases: a saved value is set again, a variable that was unset at the
        // start is unset again, and a name that was not saved is left alone.
        if (at != saved_.end() && at->second)
            ::setenv(name, at->second->c_str(), 1);
        else if (at != saved_.end())
            ::unsetenv(name);
    }
    // Filled while Env is constructed, hence before any call of set can change a variable.
    std::map<std::string, std::optional<std::string>> saved_ = [] {
        std::map<std::string, std::optional<std::string>> m;
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR"}) {
            const char* v = std::getenv(name);
            // Copied into a string, because the pointer from getenv may not stay valid once setenv
            // or unsetenv changes the variable.
            m[name] = v != nullptr ? std::optional<std::string>(v) : std::nullopt;
        }
        return m;
    }();
};

TEST(UserDirs, EnvironmentThenFileThenUsualFolderThenHome) {
    zk::test::TempFolder dir;
    const std::string home = dir / "home";
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(dir / "config");
    const std::string config = dir / "config";
    Env env;
    env.set("HOME", &home);
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("XDG_DOCUMENTS_DIR", nullptr);
    env.set("XDG_PICTURES_DIR", nullptr);
    // With no variable, no file and no Documents folder yet, HOME itself is the answer.
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Documents), home);
    std::filesystem::create_directory(home + "/Documents");
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Documents), home + "/Documents");
    // Making Documents does not help Pictures: the usual folder counts per kind, and only when it
    // is there.
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Pictures), home);

    zk::test::write_file(home + "/.config/user-dirs.dirs",
                         "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_PICTURES_DIR=\"/srv/pics\"\n");
    // Papers is never created in this test, so user_folder returns a folder the file names without
    // asking that it exist. It also goes before the Documents folder, which does exist.
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Documents), home + "/Papers");
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Pictures), "/srv/pics");
    // XDG_CONFIG_HOME moves the file; a relative value is not used.
    zk::test::write_file(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/elsewhere\"\n");
    env.set("XDG_CONFIG_HOME", &config);
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Documents), "/elsewhere");
    const std::string relative = "config";
    env.set("XDG_CONFIG_HOME", &relative);
    // With the relative value passed over, the file under HOME's .config is read again, hence
    // Papers and not /elsewhere.
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Documents), home + "/Papers");
    // The environment wins; only an absolute value counts.
    const std::string named = "/from/env", notAbsolute = "from/env";
    env.set("XDG_DOCUMENTS_DIR", &named);
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Documents), "/from/env");
    env.set("XDG_DOCUMENTS_DIR", &notAbsolute);
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Documents), home + "/Papers");
    // A FIFO in the file's place is not waited for.
    std::filesystem::remove(home + "/.config/user-dirs.dirs");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test. The variable still holds the relative value, which leaves
    // the usual folder as the answer.
    ASSERT_EQ(::mkfifo((home + "/.config/user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Documents), home + "/Documents");
    const std::string empty;
    // HOME is now set but empty and the documents variable is still relative, so no step can give
    // an absolute path and the result is the empty string.
    env.set("HOME", &empty);
    env.set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(pc::user_folder(pc::UserFolder::Documents), "");
}

// The pictures folder named is made when it is not there; one that cannot
// be made is said, and the next one named, else the usual one, serves.
TEST(UserDirs, AFolderNamedIsMadeOrTheNextServesWithTheReason) {
    zk::test::TempFolder dir;
    const std::string home = dir / "home";
    std::filesystem::create_directories(home + "/.config");
    Env env;
    env.set("HOME", &home);
    env.set("XDG_CONFIG_HOME", nullptr);
    // Neither Pictures nor Zonkle exists yet, so both levels have to be made. The Pictures folder
    // left behind is the usual folder that the next step falls back to.
    const std::string wanted = home + "/Pictures/Zonkle";
    env.set("XDG_PICTURES_DIR", &wanted);
    pc::ReadyFolder ready = pc::ready_user_folder(pc::UserFolder::Pictures);
    EXPECT_EQ(ready.path, wanted);
    EXPECT_EQ(ready.problem, "");
    EXPECT_TRUE(std::filesystem::is_directory(wanted));

    // A plain file where a folder is needed makes creation fail with "Not a directory", a failure
    // that does not depend on permissions, so it also happens when the tests run as root.
    zk::test::write_file(home + "/a file", "");
    const std::string blocked = home + "/a file/Zonkle";
    env.set("XDG_PICTURES_DIR", &blocked);
    ready = pc::ready_user_folder(pc::UserFolder::Pictures);
    EXPECT_EQ(ready.path, home + "/Pictures") << "the usual folder, which is there now";
    EXPECT_EQ(ready.problem, "cannot make " + blocked + ": Not a directory");
    zk::test::write_file(home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n");
    // The variable still names the blocked folder. Shots, named by the file, now comes before the
    // existing Pictures folder and is made, while the problem still reports the first choice that
    // failed.
    ready = pc::ready_user_folder(pc::UserFolder::Pictures);
    EXPECT_EQ(ready.path, home + "/Shots");
    EXPECT_EQ(ready.problem, "cannot make " + blocked + ": Not a directory");
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Shots"));
}

} // namespace
