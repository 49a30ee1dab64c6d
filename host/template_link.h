#pragma once
// The template a page link names (?template=NAME): a file of the working
// folder, given by its own name or its DOS name, never a path.
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct LinkedTemplate {
    enum class Kind {
        Found,   // host is the file's name in the folder
        NotName, // the value is no file name: a path, "..", a character DOS cannot hold
        Unknown, // a name, but no template of the folder has it
    };
    Kind kind = Kind::Unknown;
    std::string host;
};

// Looks value up among hosts, the folder's regular files in directory order:
// its own name exactly, then in any letter case, then its DOS name or alias;
// each again with ".zk" added when value has no extension. Only *.ZK files
// count, as in the chooser.
LinkedTemplate find_linked_template(std::string_view value, const std::vector<std::string>& hosts);

} // namespace host
