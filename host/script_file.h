#pragma once
// The script file the --input=script:FILE switch names, read and parsed
// before anything starts.
#include <string>
#include <vector>

#include "host/script_parse.h"

namespace host {

// The steps of the script file. Anything but a regular file of at most
// 16 MiB, a file that cannot be read, or a malformed line ends the process
// with "script...: ..." on stderr and status 2.
std::vector<ScriptStep> load_script_steps(const std::string& path);

} // namespace host
