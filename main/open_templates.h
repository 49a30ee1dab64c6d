#pragma once
// `zonkle --open-templates`: the desktop entry's "Open my templates folder".
#include <string>

namespace entry {

// Makes the user's templates folder as --user-templates does (filled with the
// samples on first use), then runs xdg-open on it, without a shell. Returns
// the exit status: xdg-open's, or 2 when the folder cannot be made or
// xdg-open cannot be run.
int open_templates_folder(const std::string& templatesSetting);

} // namespace entry
