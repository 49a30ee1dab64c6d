#pragma once
// The settings file, $XDG_CONFIG_HOME/zonkle/zonkle.conf: "key = value"
// lines and "#" comments. Each value stands in for an environment variable,
// so the command line wins over the environment and the environment over
// the file. The program only reads it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace entry {

struct Setting {
    std::string key;
    std::string value; // "~/" at its start already made HOME
    int line = 0;
};

struct SettingsProblem {
    int line = 0;
    std::string reason;
};

struct ParsedSettings {
    std::vector<Setting> settings;         // the good lines, in file order
    std::vector<SettingsProblem> problems; // the lines passed over, and why
    bool binary = false;                   // not text: nothing is taken from it
};

// Parses the file's bytes; home expands a value's leading "~/" (a path).
ParsedSettings parse_settings(std::span<const uint8_t> bytes, std::string_view home);

// The environment variable a key's value stands in for ("printer":
// "ZONKLE_PRINTER"); empty for "templates" and "page", which have none.
std::string_view settings_variable(std::string_view key);

// The file: $XDG_CONFIG_HOME/zonkle/zonkle.conf, or HOME/.config/... when
// XDG_CONFIG_HOME is unset, empty or relative; empty when neither serves.
std::string settings_path(const char* xdgConfigHome, const char* home);

struct AppliedSettings {
    std::string templates;             // the user's templates folder; empty: the default
    std::string page;                  // the page's address shared links go to; empty: none
    std::vector<std::string> messages; // "zonkle: ..." lines for stderr
};

// Reads the file (at most 64 KiB, never waiting on a FIFO) and sets each
// value's variable where the environment leaves it unset or empty. A file
// that is missing or cannot be read is passed over without a word.
AppliedSettings apply_settings_file(const std::string& path, const char* home);

} // namespace entry
