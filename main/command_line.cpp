/*
 * Sorts the argument words into a CommandLine, or returns no line and a message saying what is
 * wrong. One pass from left to right tries the end marker, plain words and the program's own
 * switches; what is left is put to gfx::device_switch_kind. Device switches are not interpreted
 * here, only gathered as text. Rules that need the whole line are checked after the loop. The last
 * field of the result is true only for an unknown switch.
 */
#include "main/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "gfx/devices.h"
#include "pc/messages.h"
#include "pc/share_link.h"

namespace entry {

namespace {

// The program's own switches that take no value: "--check=yes" is named as such.
constexpr std::array<std::string_view, 7> kOwnFlags = {
    "--help",           "--version", "--user-templates", "--no-greeting",
    "--open-templates", "--check",   "--verbose"};

// The list must match the exact comparisons in parse_command_line: a new switch without a value
// needs an entry in both.
bool is_own_flag(std::string_view name) {
    return std::find(kOwnFlags.begin(), kOwnFlags.end(), name) != kOwnFlags.end();
}

} // namespace

CommandLineParse parse_command_line(std::span<char* const> args) {
    CommandLine line;
    bool switchesEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == nullptr) {
            continue;
        }
        const std::string_view word(args[i]);
        if (!switchesEnded && word == "--") {
            // Only the first "--" is dropped; a second one is taken as a file name.
            switchesEnded = true;
        } else if (switchesEnded || word.empty() || word.front() != '-') {
            if (word.empty()) {
                return {std::nullopt, pc::tr("an empty folder or file name"), false};
            }
            // Only the first link before "--" is kept as the link. A later one, or one after "--",
            // is treated as a file name.
            if (!switchesEnded && pc::looks_like_link(word) && line.link.empty()) {
                line.link = word;
            } else {
                line.files.emplace_back(word);
            }
        } else if (word == "--help" || word == "-h") {
            // Help wins over whatever follows it.
            line.help = true;
            break;
        } else if (word == "--version") {
            line.version = true;
        } else if (word == "--user-templates") {
            line.userTemplates = true;
        } else if (const std::string_view own = word.substr(0, word.find('='));
                   own == "--link" || own == "--page-url") {
            std::string& value = own == "--link" ? line.linkFile : line.pageUrl;
            // The split is at the first "=", so "--link=a=b" gives the value "a=b". Without "=",
            // the next word is taken whole, even when it starts with "-".
            if (own.size() < word.size()) {
                value = word.substr(own.size() + 1);
            } else if (i + 1 < args.size() && args[i + 1] != nullptr) {
                value = args[++i];
            }
            if (value.empty()) {
                return {std::nullopt, std::string(own) + " needs a value", false};
            }
        } else if (word == "--no-greeting") {
            line.noGreeting = true;
        } else if (word == "--open-templates") {
            line.openTemplates = true;
        } else if (word == "--check") {
            line.check = true;
        } else if (word == "-v" || word == "--verbose") {
            line.verbose = true;
        } else if (word == "--speech" || word.starts_with("--speech=")) {
            // The value only after "=": "--speech on" would take a folder named on.
            line.speech = word.size() > 8 ? std::string(word.substr(9)) : "on";
            // "--speech" has eight characters and means on; "--speech=" has nine, so its empty
            // value is refused here.
            if (line.speech != "auto" && line.speech != "on" && line.speech != "off") {
                return {std::nullopt,
                        pc::fill(pc::tr("--speech is auto, on or off, not '%s'"), {line.speech}),
                        false};
            }
        } else {
            const std::string_view name = word.substr(0, word.find('='));
            // The exact spellings were matched above, so one of these names can only arrive here
            // with "=" after it.
            if (is_own_flag(name)) {
                return {std::nullopt, pc::fill(pc::tr("switch '%s' takes no value"), {name}),
                        false};
            }
            const gfx::SwitchKind kind = gfx::device_switch_kind(name);
            if (kind == gfx::SwitchKind::NotADeviceSwitch) {
                return {std::nullopt, pc::fill(pc::tr("unknown switch '%s'"), {name}), true};
            }
            if (kind == gfx::SwitchKind::Flag && name.size() != word.size()) {
                return {std::nullopt, pc::fill(pc::tr("switch '%s' takes no value"), {name}),
                        false};
            }
            std::string device(word);
            // A value in the next word is joined on with "=", so both spellings reach
            // deviceSwitches in the same form. The increment keeps that word from being read again
            // as a file or switch.
            if (kind == gfx::SwitchKind::TakesValue && name.size() == word.size()) {
                if (i + 1 == args.size() || args[i + 1] == nullptr) {
                    return {std::nullopt, pc::fill(pc::tr("%s needs a value"), {device}), false};
                }
                device += "=" + std::string(args[++i]);
            }
            line.deviceSwitches.push_back(std::move(device));
        }
    }
    // Tested after the loop so that -v may stand before or after --check.
    if (line.verbose && !line.check) {
        return {std::nullopt, pc::tr("-v works only with --check"), false};
    }
    // A link stands in for the folder or file.
    std::vector<std::string> places = line.files;
    // The link goes first whatever its position on the line, so the message below names it before
    // the file.
    if (!line.link.empty()) {
        places.insert(places.begin(), line.link);
    }
    // With --check several files are normal, so the limit of one place does not apply.
    if (places.size() > 1 && !line.check) {
        return {
            std::nullopt,
            pc::fill(pc::tr("more than one folder or file: '%s' and '%s'"), {places[0], places[1]}),
            false};
    }
    // A link is not copied to place, which stays unset when no file was named.
    if (!line.files.empty()) {
        line.place = line.files.front();
    }
    return {std::move(line), {}, false};
}

} // namespace entry
