#pragma once
// The program's own command line: its switches, the folder or file it works
// in, and the device switches it hands on to the device selection.
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace entry {

struct CommandLine {
    bool help = false;          // --help or -h
    bool version = false;       // --version
    bool userTemplates = false; // --user-templates
    bool check = false;         // --check: check the templates, start nothing
    bool verbose = false;       // -v (with --check)
    bool openTemplates = false; // --open-templates: open the user's templates folder
    std::string speech;         // --speech[=auto|on|off]: "on" alone; empty: not given
    bool noGreeting = false;    // --no-greeting: start without the greeting
    std::string place;          // DIR or FILE (empty: the current folder)
    std::string link;           // a shared link to open, instead of DIR or FILE
    std::string linkFile;       // --link FILE: print FILE's shared link
    std::string pageUrl;        // --page-url URL: the page shared links go to
    // With --check: every FILE named, in order (place is the first).
    std::vector<std::string> files;
    // The device switches, each as one word "--name=VALUE" (or "--name").
    std::vector<std::string> deviceSwitches;
};

struct CommandLineParse {
    std::optional<CommandLine> line; // empty on error
    std::string error;               // what was wrong, for "zonkle: <error>"
    bool unknownSwitch = false;
};

// Reads the words after argv[0]. A word not beginning with "-", and every
// word after "--", names the folder or file (at most one; with --check any
// number of files); before "--", a word that is a URL ("scheme://...") is a
// shared link instead. A device switch
// that takes a value takes the next word when it has no "=VALUE". The device
// switches' values are checked by the device selection, not here.
CommandLineParse parse_command_line(std::span<char* const> args);

} // namespace entry
