// The settings file's lines and user-dirs.dirs, from any bytes.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "check.h"
#include "main/settings.h"
#include "pc/user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const entry::ParsedSettings parsed = entry::parse_settings(bytes, "/home/u");
    // An input without a newline still counts as one line, so empty bytes give 1, not 0.
    const auto lines = 1 + std::count(data, data + size, uint8_t{'\n'});
    if (parsed.binary) {
        ZK_CHECK(parsed.settings.empty() && parsed.problems.empty());
    }
    int last = 0;
    for (const entry::Setting& s : parsed.settings) {
        // Starting from 0, the strict comparison asks for line numbers from 1 and at most one
        // setting per line.
        ZK_CHECK(s.line > last && s.line <= lines);
        last = s.line;
        // A key other than templates must have a variable name behind it.
        ZK_CHECK(s.key == "templates" || !entry::settings_variable(s.key).empty());
        if (s.key == "templates" || s.key == "pictures") {
            ZK_CHECK(s.value.starts_with('/'));
        }
        ZK_CHECK(s.value.find('\n') == std::string::npos);
    }
    for (const entry::SettingsProblem& p : parsed.problems) {
        ZK_CHECK(p.line >= 1 && p.line <= lines && !p.reason.empty());
    }
    // The same bytes are read again as user-dirs.dirs; finding no folder is a valid outcome, but
    // one that is found must be absolute.
    for (const char* name : {"XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR"}) {
        if (const auto folder = pc::user_dirs_folder(bytes, name, "/home/u")) {
            ZK_CHECK(folder->starts_with('/'));
            ZK_CHECK(folder->find('\n') == std::string::npos);
        }
    }
    return 0;
}
