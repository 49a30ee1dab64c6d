#pragma once
// Where the program works: the current folder, the folder named on the
// command line, the folder of the file named there (loaded at start), or the
// user's templates folder filled with the installed samples (and those in
// the locale's language).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct StartPlace {
    bool ok = true;
    std::string error;                 // "zonkle: NAME: REASON" when not ok
    std::string startFile;             // host name, in the new working folder, of the file to load
    std::vector<std::string> warnings; // "zonkle: ..." lines for stderr; the start goes on
};

// The user's templates folder: $XDG_DATA_HOME/zonkle/templates, or
// HOME/.local/share/zonkle/templates when XDG_DATA_HOME is unset, empty or not
// an absolute path. Empty when neither gives a folder.
std::filesystem::path user_templates_folder(const char* xdgDataHome, const char* home);

// The installed samples, share/zonkle/templates relative to the folder the
// executable is in: "../share/zonkle/templates" when installed, else
// "share/zonkle/templates" (the build tree's copy). Empty when neither exists.
std::filesystem::path installed_samples_folder();

// Makes folder (and the folders above it, mode 0700 as user data folders
// are) and copies into it every regular file of samples that is not there.
// A file already there is never touched; a sample the user has removed is
// not brought back: the hidden file ".zonkle-samples" lists those offered.
// false, with "zonkle: NAME: REASON" in error, when the folder cannot be
// made; a sample that cannot be copied is a warning.
bool fill_user_templates(const std::filesystem::path& folder, const std::filesystem::path& samples,
                         std::string& error, std::vector<std::string>& warnings);

// The folder of samples in the locale's language under samples
// ("samples/ru" for ru_RU.UTF-8), when the language is a plain two- or
// three-letter name; empty otherwise.
std::filesystem::path language_samples_folder(const std::filesystem::path& samples,
                                              std::string_view locale);

// What the command line and the settings ask of the start.
struct StartRequest {
    std::string place;          // the folder or file named (empty: none)
    bool userTemplates = false; // --user-templates
    std::string templates;      // the user's templates folder when set (else the default)
};

// Makes the working folder the one asked for (the place named, else the
// user's templates folder with --user-templates, else unchanged). Nothing is
// changed when it fails.
StartPlace enter_start_folder(const StartRequest& request);

} // namespace host
