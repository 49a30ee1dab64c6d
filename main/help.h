#pragma once
// What --help and --version print.
#include <string>
#include <string_view>

namespace entry {

// The usage, the device switches and devices, the program's own switches,
// the environment, the settings file, the keys that work everywhere and the
// files read.
std::string help_text();
// The GNU form: "zonkle 1.0", the copyright line, the licence and the
// warranty lines, each ending in a line end.
std::string version_text();

} // namespace entry
