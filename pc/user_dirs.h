#pragma once
// The user's documents and pictures folders, as the desktop names them: the
// environment, else user-dirs.dirs, else the usual folder in HOME.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pc {

// The folder a user-dirs.dirs file gives the variable name
// ("XDG_DOCUMENTS_DIR"): from a line NAME="$HOME/sub" (home + "/sub"),
// NAME="$HOME" or NAME="/absolute", with \" and \\ as escapes. The last good
// line wins; an unquoted, relative or unterminated value is passed over.
std::optional<std::string> user_dirs_folder(std::span<const uint8_t> bytes, std::string_view name,
                                            std::string_view home);

enum class UserFolder { Documents, Pictures };

// XDG_DOCUMENTS_DIR or XDG_PICTURES_DIR when set to an absolute path, else
// the value in $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else
// ~/Documents or ~/Pictures when it is a folder, else HOME; empty when HOME
// is not an absolute path either. The folder need not exist.
std::string user_folder(UserFolder which);

// The folder to put the user's files in: the one user_folder names, made
// when it is not there yet. When that cannot be made, the next one named
// (user-dirs.dirs's), else the usual one (~/Pictures when it is a folder,
// else HOME), and problem says why ("cannot make FOLDER: REASON").
struct ReadyFolder {
    std::string path; // empty when HOME is not an absolute path either
    std::string problem;
};
ReadyFolder ready_user_folder(UserFolder which);

// Makes the folder and every missing folder above it (with mode); false with
// errno set, and the folder that could not be made in where.
bool make_folders(const std::string& folder, std::string& where, mode_t mode);

} // namespace pc
