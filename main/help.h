#pragma once
// What --help and --version print.
#include <string>
#include <string_view>

namespace entry {

// The usage, the device switches and devices, the program's own switches,
// the environment, the settings file, the keys that work everywhere and the
// files read.
std::string help_text();
// "zonkle 1.0": the program's name and version.
std::string_view version_text();

} // namespace entry
