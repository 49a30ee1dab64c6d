/*
 * Turns the settings file into environment variables. parse_settings() splits the bytes into good
 * settings and problems without touching the environment; apply_settings_file() reads the file,
 * calls it, and sets the variables the environment leaves open. The table kKeys drives both: it
 * gives each key its variable and the kind of check its value must pass. Keys without a variable
 * are handed back in AppliedSettings, as are the messages, which are returned and not printed.
 * Since most values travel only through the environment, apply_settings_file() has to run before
 * anything reads those variables.
 */
#include "main/settings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "gfx/devices.h"
#include "pc/codepage.h"
#include "pc/messages.h"
#include "pc/small_file.h"
#include "pc/value_origin.h"

namespace entry {
namespace {

// One kind for each rule of checking, not for each key: templates and pictures share Folder.
enum class Kind { Printer, Codepage, Charset, Font, Switches, Folder, Speech, PageAddress };

// A row ties a key in the file to its variable; an empty variable means the value goes back to the
// caller in AppliedSettings.
struct Key {
    std::string_view name;
    std::string_view variable;
    Kind kind;
};

// The count must match the rows. Set too high, it leaves a Key with an empty name, which a line
// such as "= x" would then match.
constexpr std::array<Key, 9> kKeys{{
    {"printer", "ZONKLE_PRINTER", Kind::Printer},
    {"codepage", "ZONKLE_CODEPAGE", Kind::Codepage},
    {"charset", "ZONKLE_CHARSET", Kind::Charset},
    {"font", "METAFONT", Kind::Font},
    {"switches", "METAPARM", Kind::Switches},
    {"templates", "", Kind::Folder},
    {"pictures", "XDG_PICTURES_DIR", Kind::Folder},
    {"speech", "ZONKLE_SPEECH", Kind::Speech},
    {"page", "", Kind::PageAddress},
}};

constexpr std::string_view kBlanks = " \t";
// The limit, 65536 bytes, is also written out in the "longer than 64 KiB" message; change both
// together.
constexpr std::size_t kLimit = 64 * 1024;

std::string_view trimmed(std::string_view s) {
    const std::size_t start = s.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        return {};
    }
    return s.substr(start, s.find_last_not_of(kBlanks) - start + 1);
}

// Text is printable bytes, tabs and line ends; anything else is binary.
bool is_text(std::string_view bytes) {
    // Bytes from 0x80 up pass, so UTF-8 names and a byte order mark count as text. A NUL does not,
    // which lets accepted values go through c_str() and setenv uncut.
    return std::none_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
    });
}

// With home "/home/a", "~" becomes "/home/a" and "~/x" becomes "/home/a/x", while "~bob/x" stays
// as it is. A home that is empty or relative leaves the value alone.
std::string expand_home(std::string_view value, std::string_view home) {
    if (!home.starts_with('/') || !(value == "~" || value.starts_with("~/"))) {
        return std::string(value);
    }
    return std::string(home) + std::string(value.substr(1));
}

// The reason a value does not suit its key; empty when it does.
std::string check(const Key& key, std::string_view value) {
    // Judges file values after "~" is expanded, and environment values just as they stand.
    switch (key.kind) {
    case Kind::Printer:
        return {};
    case Kind::Codepage:
        for (std::string_view page : {"437", "850", "852", "866", "737", "auto"}) {
            if (value == page) {
                return {};
            }
        }
        return pc::fill(pc::tr("codepage is 437, 850, 852, 866, 737 or auto, not '%s'"), {value});
    case Kind::Charset:
        if (value.empty() || value == "437" || value == "raw") {
            return {};
        }
        return pc::fill(pc::tr("charset is 437, raw or empty, not '%s'"), {value});
    case Kind::Font:
        return value.empty() ? pc::tr("font needs a file name") : "";
    case Kind::Switches: {
        // The copy supplies the NUL that c_str() needs; a string_view need not end in one.
        const std::string words(value);
        const gfx::ParseResult parsed = gfx::parse_device_options({}, words.c_str());
        return parsed.options ? "" : pc::fill(pc::tr("switches: %s"), {parsed.error});
    }
    case Kind::Folder:
        if (value.starts_with('/')) {
            return {};
        }
        return pc::fill(pc::tr("%s needs an absolute folder (or ~/...), not '%s'"),
                        {key.name, value});
    case Kind::Speech:
        if (value == "auto" || value == "on" || value == "off") {
            return {};
        }
        return pc::fill(pc::tr("speech is auto, on or off, not '%s'"), {value});
    case Kind::PageAddress:
        // The fragment is the link's own: an address that has one cannot take it.
        if ((value.starts_with("https://") || value.starts_with("http://")) &&
            value.find_first_of("# ") == std::string_view::npos) {
            return {};
        }
        return pc::fill(pc::tr("page needs an http:// or https:// address without #, not '%s'"),
                        {value});
    }
    // Each Kind returns above; a new one without a case would end up here and accept any value.
    return {};
}

// Text from the file as a message can show it: a malformed UTF-8 byte or a
// control character becomes "?", so a line of stray bytes cannot garble the terminal.
std::string printable(std::string_view text) {
    // Works on one character at a time: a well-formed UTF-8 character is copied whole, and a bad
    // byte costs one "?" and is skipped alone. The bytes 'a', 0xFF, 'b' come out as "a?b".
    std::string out;
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
        if (c >= 0x80) {
            if (const auto ch = pc::first_utf8_char(text)) {
                out += text.substr(0, ch->length);
                text.remove_prefix(ch->length);
                continue;
            }
        }
        out += (c < 0x20 && c != '\t') || c == 0x7F || c >= 0x80 ? '?' : static_cast<char>(c);
        text.remove_prefix(1);
    }
    return out;
}

// The match is exact, including case. The pointer leads into the constant table, so it stays
// valid; it is null for an unknown name.
const Key* key_named(std::string_view name) {
    const auto key =
        std::find_if(kKeys.begin(), kKeys.end(), [&](const Key& k) { return k.name == name; });
    return key != kKeys.end() ? &*key : nullptr;
}

} // namespace

ParsedSettings parse_settings(std::span<const uint8_t> bytes, std::string_view home) {
    ParsedSettings parsed;
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!is_text(rest)) {
        parsed.binary = true;
        return parsed;
    }
    if (rest.starts_with("\xEF\xBB\xBF")) {
        rest.remove_prefix(3);
    }
    // The number goes up for blank lines, comments and bad lines too, so it matches what an editor
    // shows.
    for (int number = 1; !rest.empty(); ++number) {
        // Without a further line end, find gives npos and the minimum picks the rest of the text.
        // For "a=1\nb=2" end is 3 and four bytes are removed, then end is 3 again and the last
        // three go.
        const std::size_t end = std::min(rest.size(), rest.find('\n'));
        const std::string_view line = trimmed(rest.substr(0, end));
        rest.remove_prefix(std::min(rest.size(), end + 1));
        const std::string_view text =
            line.ends_with('\r') ? trimmed(line.substr(0, line.size() - 1)) : line;
        // A "#" counts as a comment only at the start of a line; after a value it is part of that
        // value.
        if (text.empty() || text.front() == '#') {
            continue;
        }
        // The first "=" splits the line, so "printer = |lp -o a=b" keeps "|lp -o a=b" as its
        // value.
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            parsed.problems.push_back({number, pc::tr("not a key = value line")});
            continue;
        }
        const std::string_view name = trimmed(text.substr(0, equals));
        const Key* key = key_named(name);
        if (key == nullptr) {
            parsed.problems.push_back({number, pc::fill(pc::tr("unknown key '%s'"), {name})});
            continue;
        }
        std::string value(trimmed(text.substr(equals + 1)));
        // Expansion has to come before check(), which accepts a folder only when it starts with
        // "/".
        if (key->kind == Kind::Folder || key->kind == Kind::Font ||
            (key->kind == Kind::Printer && !value.starts_with('|'))) {
            value = expand_home(value, home);
        }
        if (std::string why = check(*key, value); !why.empty()) {
            parsed.problems.push_back({number, std::move(why)});
            continue;
        }
        // Only values that passed get here, so a bad repeat does not displace a good line: after
        // "codepage = 850", a later "codepage = 999" is reported and 850 stands.
        parsed.settings.push_back({std::string(name), std::move(value), number});
    }
    // A key given again is no mistake of syntax, but only its last line counts: say so.
    for (auto at = parsed.settings.begin(); at != parsed.settings.end(); ++at) {
        const auto later = std::find_if(at + 1, parsed.settings.end(),
                                        [&](const Setting& s) { return s.key == at->key; });
        if (later != parsed.settings.end()) {
            parsed.problems.push_back(
                {at->line, pc::fill(pc::tr("%s is given again on line %s, which counts"),
                                    {at->key, std::to_string(later->line)})});
        }
    }
    for (SettingsProblem& p : parsed.problems) {
        p.reason = printable(p.reason);
    }
    std::stable_sort(
        parsed.problems.begin(), parsed.problems.end(),
        [](const SettingsProblem& a, const SettingsProblem& b) { return a.line < b.line; });
    return parsed;
}

std::string_view settings_variable(std::string_view key) {
    for (const Key& k : kKeys) {
        if (k.name == key) {
            return k.variable;
        }
    }
    return {};
}

std::string settings_path(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return std::string(xdgConfigHome) + "/zonkle/zonkle.conf";
    }
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config/zonkle/zonkle.conf";
    }
    return {};
}

AppliedSettings apply_settings_file(const std::string& path, const char* home) {
    AppliedSettings applied;
    if (path.empty()) {
        return applied;
    }
    using Status = pc::SmallFile::Status;
    const pc::SmallFile file = pc::read_small_file(path, kLimit);
    // Takes the untranslated text, which N_ only marks at the call, and translates it here.
    const auto ignored = [&](const char* why) {
        return pc::fill(pc::tr("zonkle: %s: %s"), {path, pc::tr(why)});
    };
    switch (file.status) {
    case Status::Missing:
    case Status::Unreadable:
        return applied;
    case Status::NotAFile:
        applied.messages.push_back(ignored(N_("not a regular file; ignored")));
        return applied;
    case Status::TooLong:
        applied.messages.push_back(ignored(N_("longer than 64 KiB; ignored")));
        return applied;
    case Status::Read:
        break;
    }
    const ParsedSettings parsed = parse_settings(
        std::span(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size()),
        home != nullptr ? home : "");
    if (parsed.binary) {
        applied.messages.push_back(ignored(N_("not a text file; ignored")));
        return applied;
    }
    for (const SettingsProblem& p : parsed.problems) {
        applied.messages.push_back(
            pc::fill(pc::tr("zonkle: %s:%s: %s"), {path, std::to_string(p.line), p.reason}));
    }
    for (auto at = parsed.settings.begin(); at != parsed.settings.end(); ++at) {
        const Setting& s = *at;
        // A key given again: its last line counts.
        if (std::any_of(at + 1, parsed.settings.end(),
                        [&](const Setting& later) { return later.key == s.key; })) {
            continue;
        }
        const std::string variable(settings_variable(s.key));
        // Only page and templates have no variable. Another such key would land in templates
        // unless it gets a branch of its own.
        if (variable.empty()) {
            (s.key == "page" ? applied.page : applied.templates) = s.value;
            continue;
        }
        const std::string from = path + ":" + std::to_string(s.line);
        // The pointer leads into the environment, so the message below is built from it before
        // setenv replaces the value.
        const char* now = std::getenv(variable.c_str());
        if (now != nullptr && *now != '\0') {
            // A bad value in the environment gives way to the file's good one.
            const std::string why = check(*key_named(s.key), now);
            if (why.empty()) {
                continue;
            }
            applied.messages.push_back(pc::fill(pc::tr("zonkle: %s=%s: %s; using %s instead"),
                                                {variable, now, why, from}));
        }
        ::setenv(variable.c_str(), s.value.c_str(), 1);
        // Records where the value came from, for example "/home/a/.config/zonkle/zonkle.conf:4:
        // codepage". A value the environment keeps does not get this far.
        pc::set_value_origin(variable, from + ": " + s.key);
    }
    return applied;
}

} // namespace entry
