/*
 * Turns device switches, from the command line or from the METAPARM variable, into a set of
 * options, and answers lookups in a fixed table of display devices. Words are gathered first, then
 * each is brought to the form "--name=VALUE" and applied in order, so a later switch overrides an
 * earlier one. The first bad word ends the parse with an error text and no options. SelectDevices
 * sits on top: it prints that error and exits, or hands the display and input codes to its caller.
 */
#include "gfx/devices.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "gfx/gfx.h"
#include "pc/messages.h"

namespace gfx {
namespace {

struct DeviceRow {
    DeviceInfo info;
    std::string_view name;
    int16_t cell;
};

// The lookups compare codes and do not index, so row order only decides the order in the usage
// text.
constexpr std::array<DeviceRow, 7> kDevices{{
    {{1, 640, 200, 2}, "cga2", 8},
    {{2, 320, 200, 4}, "cga4", 8},
    {{3, 640, 350, 16}, "ega", 14},
    {{4, 640, 480, 16}, "vga", 16},
    {{5, 320, 200, 256}, "mcga", 8},
    {{6, 640, 480, 256}, "vga256", 16},
    {{7, 800, 600, 256}, "svga", 16},
}};

// Accepts a whole decimal number only: "12x" stops before the end, an overflow sets ec, and both
// give nothing. A leading minus is read, a leading plus or space is not.
std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    if (text.empty()) {
        return std::nullopt;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// apply_switch's answer for a word that is no device switch.
constexpr std::string_view kUnknown = "?";

// Applies one switch to the options; an error text when it is not valid.
std::string apply_switch(std::string_view arg, DeviceOptions& options) {
    // An empty value is still a value: "--scale=" yields an empty view, which the branch below
    // rejects as a bad scale, while nullopt lets the next switch be tried.
    auto value_of = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (arg.substr(0, prefix.size()) == prefix) {
            return arg.substr(prefix.size());
        }
        return std::nullopt;
    };
    if (arg == "--fullscreen") {
        options.fullscreen = true;
    } else if (auto display = value_of("--display=")) {
        // A number is tried before a name and is not looked up in the table, so "--display=9"
        // passes here. "vga256" is no number and goes on to the names.
        if (auto code = parse_int(*display)) {
            // Checked before the cast, which would otherwise turn 40000 into -25536.
            if (*code < -32768 || *code > 32767) {
                return pc::fill(pc::tr("device code out of range: '%s'"), {*display});
            }
            options.displayCode = static_cast<int16_t>(*code);
        } else {
            bool found = false;
            for (const auto& row : kDevices) {
                if (row.name == *display) {
                    options.displayCode = row.info.code;
                    found = true;
                }
            }
            if (!found) {
                return pc::fill(pc::tr("unknown display device '%s'"), {*display});
            }
        }
    } else if (auto video = value_of("--video=")) {
        if (*video == "window") {
            options.video = Video::Window;
        } else if (*video == "headless") {
            options.video = Video::Headless;
        } else {
            return pc::fill(pc::tr("unknown video backend '%s'"), {*video});
        }
    } else if (auto input = value_of("--input=")) {
        if (*input == "mouse") {
            options.input = Pointing::Mouse;
        } else if (*input == "keys") {
            options.input = Pointing::Keys;
        } else if (input->substr(0, 7) == "script:") {
            if (input->size() == 7) {
                return pc::tr("--input=script: needs a file name");
            }
            options.input = Pointing::Script;
            // Copied because the argument is a view of a word that lives only for one round of the
            // caller's loop.
            options.scriptPath = std::string(input->substr(7));
        } else {
            return pc::fill(pc::tr("unknown input device '%s'"), {*input});
        }
    } else if (auto scale = value_of("--scale=")) {
        auto n = parse_int(*scale);
        if (!n || *n < 1 || *n > 16) {
            return pc::fill(pc::tr("bad scale '%s' (1 to 16)"), {*scale});
        }
        options.scale = *n;
    } else {
        return std::string(kUnknown);
    }
    // An empty text means the switch was applied.
    return {};
}

// Applies the words one after another, a valued switch without "=" taking
// the next word as its value.
template <typename Words> ParseResult apply_words(const Words& words) {
    DeviceOptions options;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // An owned copy, since a value from the next word may be appended to it.
        std::string word(words[i]);
        // Without "=" find gives npos and the name is the whole word, so equal sizes below mean
        // that no value was attached.
        const std::string_view name = std::string_view(word).substr(0, word.find('='));
        const SwitchKind kind = device_switch_kind(name);
        if (kind == SwitchKind::TakesValue && name.size() == word.size()) {
            if (i + 1 == words.size()) {
                return {std::nullopt, pc::fill(pc::tr("%s needs a value"), {word}), false};
            }
            // The next word is taken whatever it looks like: "--display --fullscreen" becomes
            // "--display=--fullscreen" and fails as an unknown device. The append may move the
            // string's storage and leave name dangling, so name is read further down only for
            // words that were not extended.
            word += "=" + std::string(words[++i]);
        }
        // Without this test "--fullscreen=1" would be reported as an unknown switch, because
        // apply_switch compares the whole word.
        if (kind == SwitchKind::Flag && name.size() != word.size()) {
            return {std::nullopt, "switch '" + std::string(name) + "' takes no value", false};
        }
        const std::string error = apply_switch(word, options);
        if (error == kUnknown) {
            return {std::nullopt, pc::fill(pc::tr("unknown switch '%s'"), {name}), true};
        }
        if (!error.empty()) {
            return {std::nullopt, error, false};
        }
    }
    return {options, {}, false};
}

} // namespace

// These names must stay in step with the prefixes in apply_switch: a valued switch missing here
// would work with "=" but not with its value as a separate word.
SwitchKind device_switch_kind(std::string_view name) {
    if (name == "--fullscreen") {
        return SwitchKind::Flag;
    }
    for (std::string_view valued : {"--display", "--video", "--input", "--scale"}) {
        if (name == valued) {
            return SwitchKind::TakesValue;
        }
    }
    return SwitchKind::NotADeviceSwitch;
}

ParseResult parse_device_options(std::span<char* const> args, const char* metaparm) {
    std::vector<std::string_view> words;
    for (const char* a : args) {
        if (a != nullptr) {
            words.emplace_back(a);
        }
    }
    // METAPARM is a fallback and is not merged: one word on the command line is enough for it to
    // be ignored.
    if (words.empty() && metaparm != nullptr) {
        std::string_view rest(metaparm);
        constexpr std::string_view kSpace = " \t\r\n\f\v";
        while (!rest.empty()) {
            const auto start = rest.find_first_not_of(kSpace);
            if (start == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(start);
            // The last word has no space after it, so find_first_of gives npos and min cuts that
            // to the remaining length.
            const auto end = std::min(rest.size(), rest.find_first_of(kSpace));
            words.push_back(rest.substr(0, end));
            rest.remove_prefix(end);
        }
    }
    return apply_words(words);
}

std::optional<DeviceInfo> device_by_code(int16_t code) {
    for (const auto& row : kDevices) {
        if (row.info.code == code) {
            return row.info;
        }
    }
    return std::nullopt;
}

int16_t device_font_height(int16_t code) {
    for (const auto& row : kDevices) {
        if (row.info.code == code) {
            return row.cell;
        }
    }
    return 16;
}

std::string_view device_name(int16_t code) {
    for (const auto& row : kDevices) {
        if (row.info.code == code) {
            return row.name;
        }
    }
    return {};
}

std::string device_usage_text() {
    std::string text = pc::tr(
        "Device switches (--name=VALUE or --name VALUE; or in METAPARM):\n"
        "  --display NAME|CODE              display device, default vga\n"
        "  --video window|headless          window (SDL2) is the default\n"
        "  --input mouse|keys|script:FILE   keys = no pointing device; script = input steps\n"
        "  --scale N                        window scale factor (default: largest that fits)\n"
        "  --fullscreen                     start in full screen\n"
        "\n");
    text += pc::tr("Display devices:\n"
                   "  code  name     pixels     colours  font\n");
    for (const auto& row : kDevices) {
        char line[80];
        // The name is copied to a string because %s needs a terminating null, which a string_view
        // does not promise.
        std::snprintf(line, sizeof line, "  %-4d  %-7s  %3d x %-4d %-7d  8 x %d\n", row.info.code,
                      std::string(row.name).c_str(), row.info.width, row.info.height,
                      row.info.colours, row.cell);
        text += line;
    }
    return text;
}

std::string device_error_text(const ParseResult& result) {
    // An unknown switch gets a one-line pointer to the help; a known switch with a bad value gets
    // the full usage, which lists the valid ones.
    if (result.unknownSwitch) {
        return pc::fill(pc::tr("zonkle: %s; see zonkle --help"), {result.error}) + "\n";
    }
    return pc::fill(pc::tr("zonkle: %s"), {result.error}) + "\n" + device_usage_text();
}

} // namespace gfx

void SelectDevices(int argc, char** argv, int16_t* displayDevice, int16_t* inputDevice) {
    std::span<char* const> args;
    // Skips the program name. The test also keeps argc - 1 from going negative and becoming a huge
    // size.
    if (argc > 1 && argv != nullptr) {
        args = std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1));
    }
    // getenv gives null when the variable is unset, which the parser takes as no words, leaving
    // the defaults: vga and mouse.
    auto parsed = gfx::parse_device_options(args, std::getenv("METAPARM"));
    if (!parsed.options) {
        std::fputs(gfx::device_error_text(parsed).c_str(), stderr);
        std::exit(2);
    }
    // Either output pointer may be null when the caller does not want that code.
    if (displayDevice != nullptr) {
        *displayDevice = parsed.options->displayCode;
    }
    if (inputDevice != nullptr) {
        switch (parsed.options->input) {
        case gfx::Pointing::Keys:
            *inputDevice = gfx::kInputNone;
            break;
        case gfx::Pointing::Mouse:
            *inputDevice = gfx::kInputMouse;
            break;
        case gfx::Pointing::Script:
            *inputDevice = gfx::kInputScript;
            break;
        }
    }
}
