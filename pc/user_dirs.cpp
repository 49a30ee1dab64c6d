/*
 * Finds the user's documents or pictures folder and can make it. named_folders gathers the
 * candidates in order of preference, from the environment and then from user-dirs.dirs, with a
 * folder in HOME kept apart as the last resort. user_folder names the first candidate without
 * making it, while ready_user_folder tries to make each in turn until one works.
 */
#include "pc/user_dirs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/messages.h"
#include "pc/small_file.h"

namespace pc {
namespace {

constexpr std::string_view kBlanks = " \t";

void skip_blanks(std::string_view& s) {
    // With nothing but blanks left the search gives npos, which min cuts to the size, so s ends up
    // empty.
    s.remove_prefix(std::min(s.size(), s.find_first_not_of(kBlanks)));
}

// The quoted value at the start of s, escapes resolved; nothing when the
// quotes are missing.
std::optional<std::string> quoted(std::string_view s) {
    if (s.empty() || s.front() != '"')
        return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '"')
            return value;
        // The character after a backslash is taken as it is, so \" does not end the value.
        if (s[i] == '\\' && i + 1 < s.size())
            ++i;
        value += s[i];
    }
    return std::nullopt;
}

// The folder one line gives name, or nothing.
std::optional<std::string> line_folder(std::string_view line, std::string_view name,
                                       std::string_view home) {
    skip_blanks(line);
    // Only a prefix match: a longer name that starts the same is turned away below, where "=" must
    // come next.
    if (!line.starts_with(name))
        return std::nullopt;
    line.remove_prefix(name.size());
    skip_blanks(line);
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    line.remove_prefix(1);
    skip_blanks(line);
    const std::optional<std::string> value = quoted(line);
    if (!value)
        return std::nullopt;
    const std::string_view v = *value;
    // With home "/home/u", "$HOME/Docs" gives "/home/u/Docs" and "$HOME" alone gives "/home/u";
    // "$HOMES" is not taken for the variable.
    if (v.starts_with("$HOME") && (v.size() == 5 || v[5] == '/')) {
        if (home.empty() || home.front() != '/')
            return std::nullopt;
        return std::string(home) + std::string(v.substr(5));
    }
    if (v.starts_with('/'))
        return std::string(v);
    return std::nullopt;
}

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool absolute(const char* value) {
    return value != nullptr && value[0] == '/';
}

} // namespace

std::optional<std::string> user_dirs_folder(std::span<const uint8_t> bytes, std::string_view name,
                                            std::string_view home) {
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::optional<std::string> found;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The last line may lack its newline; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (auto folder = line_folder(line, name, home))
            found = std::move(folder);
    }
    return found;
}

bool make_folders(const std::string& folder, std::string& where, mode_t mode) {
    // Makes one level a turn, outermost first: "/a/b" gives "/a", then "/a/b" when no further
    // slash is found and substr takes the whole path. The search starts past the leading slash, so
    // the root is not tried by itself.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        where = folder.substr(0, slash);
        // EEXIST also comes back when a plain file has the name, hence the check of the finished
        // path below.
        if (::mkdir(where.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        // The stat call succeeded and set no reason, but callers read errno after a false return.
        errno = ENOTDIR;
        return false;
    }
    return true;
}

namespace {

// The folders named for the user's folder, in order: the environment's,
// then user-dirs.dirs's; then the usual one in HOME, else HOME.
struct Named {
    std::vector<std::string> named;
    std::string usual;
};

Named named_folders(UserFolder which) {
    Named out;
    const bool documents = which == UserFolder::Documents;
    const char* variable = documents ? "XDG_DOCUMENTS_DIR" : "XDG_PICTURES_DIR";
    if (const char* value = std::getenv(variable); absolute(value))
        out.named.emplace_back(value);
    const char* homeValue = std::getenv("HOME");
    // A relative HOME counts as none: lines with $HOME are then refused, though absolute ones in
    // user-dirs.dirs still serve if XDG_CONFIG_HOME leads to the file.
    const std::string home = absolute(homeValue) ? homeValue : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string configHome =
        absolute(config) ? std::string(config) : (home.empty() ? "" : home + "/.config");
    if (!configHome.empty()) {
        const SmallFile file = read_small_file(configHome + "/user-dirs.dirs");
        if (file.status == SmallFile::Status::Read) {
            const auto* data = reinterpret_cast<const uint8_t*>(file.bytes.data());
            if (auto folder = user_dirs_folder(std::span(data, file.bytes.size()), variable, home))
                out.named.push_back(std::move(*folder));
        }
    }
    if (!home.empty()) {
        const std::string usual = home + (documents ? "/Documents" : "/Pictures");
        out.usual = is_folder(usual) ? usual : home;
    }
    return out;
}

} // namespace

std::string user_folder(UserFolder which) {
    Named n = named_folders(which);
    return n.named.empty() ? n.usual : n.named.front();
}

ReadyFolder ready_user_folder(UserFolder which) {
    const Named n = named_folders(which);
    ReadyFolder ready;
    for (const std::string& folder : n.named) {
        std::string where;
        if (make_folders(folder, where, 0777)) {
            ready.path = folder;
            return ready;
        }
        // The first failure is the one kept, since it concerns the preferred folder; it stays set
        // even when a later candidate works, so a filled problem does not mean path is empty.
        if (ready.problem.empty())
            ready.problem = fill(tr("cannot make %s: %s"), {where, std::strerror(errno)});
    }
    // Nothing is made here: this is a folder already found in HOME, HOME itself, or empty.
    ready.path = n.usual;
    return ready;
}

} // namespace pc
