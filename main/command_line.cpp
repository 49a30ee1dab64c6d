#include "main/command_line.h"

#include <string_view>

#include "gfx/devices.h"
#include "pc/messages.h"

namespace entry {

CommandLineParse parse_command_line(std::span<char* const> args) {
    CommandLine line;
    bool switchesEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == nullptr) {
            continue;
        }
        const std::string_view word(args[i]);
        if (!switchesEnded && word == "--") {
            switchesEnded = true;
        } else if (switchesEnded || word.empty() || word.front() != '-') {
            if (!line.place.empty()) {
                return {std::nullopt,
                        pc::fill(pc::tr("more than one folder or file: '%s' and '%s'"),
                                 {line.place, word}),
                        false};
            }
            if (word.empty()) {
                return {std::nullopt, pc::tr("an empty folder or file name"), false};
            }
            line.place = word;
        } else if (word == "--help" || word == "-h") {
            line.help = true;
        } else if (word == "--version") {
            line.version = true;
        } else if (word == "--user-templates") {
            line.userTemplates = true;
        } else {
            const std::string_view name = word.substr(0, word.find('='));
            const gfx::SwitchKind kind = gfx::device_switch_kind(name);
            if (kind == gfx::SwitchKind::NotADeviceSwitch) {
                return {std::nullopt, pc::fill(pc::tr("unknown switch '%s'"), {name}), true};
            }
            std::string device(word);
            if (kind == gfx::SwitchKind::TakesValue && name.size() == word.size()) {
                if (i + 1 == args.size() || args[i + 1] == nullptr) {
                    return {std::nullopt, pc::fill(pc::tr("%s needs a value"), {device}), false};
                }
                device += "=" + std::string(args[++i]);
            }
            line.deviceSwitches.push_back(std::move(device));
        }
    }
    return {std::move(line), {}, false};
}

} // namespace entry
