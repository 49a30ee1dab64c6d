#include "gfx/devices.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "gfx/gfx.h"

namespace gfx {
namespace {

struct DeviceRow {
    DeviceInfo info;
    std::string_view name;
    int16_t cell;
};

constexpr std::array<DeviceRow, 7> kDevices{{
    {{1, 640, 200, 2}, "cga2", 8},
    {{2, 320, 200, 4}, "cga4", 8},
    {{3, 640, 350, 16}, "ega", 14},
    {{4, 640, 480, 16}, "vga", 16},
    {{5, 320, 200, 256}, "mcga", 8},
    {{6, 640, 480, 256}, "vga256", 16},
    {{7, 800, 600, 256}, "svga", 16},
}};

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

// Applies one switch to the options; an error text when it is not valid.
std::string apply_switch(std::string_view arg, DeviceOptions& options) {
    auto value_of = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (arg.substr(0, prefix.size()) == prefix) {
            return arg.substr(prefix.size());
        }
        return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
        options.help = true;
    } else if (arg == "--version") {
        options.version = true;
    } else if (arg == "--user-templates") {
        options.userTemplates = true;
    } else if (arg == "--fullscreen") {
        options.fullscreen = true;
    } else if (auto display = value_of("--display=")) {
        if (auto code = parse_int(*display)) {
            if (*code < -32768 || *code > 32767) {
                return "device code out of range: '" + std::string(*display) + "'";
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
                return "unknown display device '" + std::string(*display) + "'";
            }
        }
    } else if (auto video = value_of("--video=")) {
        if (*video == "window") {
            options.video = Video::Window;
        } else if (*video == "headless") {
            options.video = Video::Headless;
        } else {
            return "unknown video backend '" + std::string(*video) + "'";
        }
    } else if (auto input = value_of("--input=")) {
        if (*input == "mouse") {
            options.input = Pointing::Mouse;
        } else if (*input == "keys") {
            options.input = Pointing::Keys;
        } else if (input->substr(0, 7) == "script:") {
            if (input->size() == 7) {
                return "--input=script: needs a file name";
            }
            options.input = Pointing::Script;
            options.scriptPath = std::string(input->substr(7));
        } else {
            return "unknown input device '" + std::string(*input) + "'";
        }
    } else if (auto scale = value_of("--scale=")) {
        auto n = parse_int(*scale);
        if (!n || *n < 1 || *n > 16) {
            return "bad scale '" + std::string(*scale) + "' (1 to 16)";
        }
        options.scale = *n;
    } else {
        return "unknown switch '" + std::string(arg) + "'";
    }
    return {};
}

} // namespace

ParseResult parse_device_options(std::span<char* const> args, const char* metaparm) {
    DeviceOptions options;
    bool deviceSwitch = false;
    bool switchesEnded = false;
    for (const char* a : args) {
        if (a == nullptr) {
            continue;
        }
        const std::string_view word(a);
        if (!switchesEnded && word == "--") {
            switchesEnded = true;
        } else if (switchesEnded || word.empty() || word.front() != '-') {
            if (!options.place.empty()) {
                return {std::nullopt, "more than one folder or file: '" + options.place +
                                          "' and '" + std::string(word) + "'"};
            }
            if (word.empty()) {
                return {std::nullopt, "an empty folder or file name"};
            }
            options.place = word;
        } else {
            std::string error = apply_switch(word, options);
            if (!error.empty()) {
                return {std::nullopt, error};
            }
            deviceSwitch = deviceSwitch || word != "--user-templates";
        }
    }
    if (deviceSwitch || metaparm == nullptr) {
        return {options, {}};
    }
    std::string_view rest(metaparm);
    while (!rest.empty()) {
        auto start = rest.find_first_not_of(" \t\r\n\f\v");
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        auto end = rest.find_first_of(" \t\r\n\f\v");
        std::string error = apply_switch(rest.substr(0, end), options);
        if (!error.empty()) {
            return {std::nullopt, error};
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    return {options, {}};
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

std::string usage_text() {
    std::string text =
        "usage: zonkle [switches] [DIR | FILE.zk]   (or the switches in METAPARM)\n"
        "  --display=NAME|CODE              display device, default vga\n"
        "  --video=window|headless          window (SDL2) is the default\n"
        "  --input=mouse|keys|script:FILE   keys = no pointing device; script = input steps\n"
        "  --scale=N                        window scale factor (default: largest that fits)\n"
        "  --fullscreen                     start in full screen\n"
        "  --user-templates                 work in the user's templates folder,\n"
        "                                   $XDG_DATA_HOME/zonkle/templates (made and\n"
        "                                   filled with the samples on first use)\n"
        "  --help, -h                       this text\n"
        "  --version                        the program's name and version\n"
        "  DIR                              work in DIR (default: the current folder)\n"
        "  FILE.zk                          work in FILE's folder and load FILE at start\n"
        "display devices:\n"
        "  code  name     pixels     colours  font\n";
    for (const auto& row : kDevices) {
        char line[80];
        std::snprintf(line, sizeof line, "  %-4d  %-7s  %3d x %-4d %-7d  8 x %d\n", row.info.code,
                      std::string(row.name).c_str(), row.info.width, row.info.height,
                      row.info.colours, row.cell);
        text += line;
    }
    return text;
}

std::string help_text() {
    return usage_text() +
           "environment:\n"
           "  METAPARM          the switches, when the command line has none\n"
           "  ZONKLE_PRINTER    where printing goes: unset = lp; |COMMAND = run by /bin/sh;\n"
           "                    a folder (or a name ending in /) = one text file a memo;\n"
           "                    anything else = a file every memo is appended to\n"
           "  ZONKLE_TIME       headless runs: the clock's start, seconds since 1970\n"
           "  ZONKLE_EMS        expanded memory: unset = 512 pages, off or 0 = none, N pages\n"
           "  ZONKLE_TONE_LOG   a file every speaker tone is appended to as FREQ MS\n"
           "  ZONKLE_SPEECH_LOG headless runs: a file the words for screen readers go to\n"
           "  ZONKLE_CODEPAGE   437 (default), 850, 852, 866, 737, or auto (from the locale)\n"
           "  ZONKLE_CHARSET    437 or raw = templates and printouts byte for byte (no UTF-8)\n"
           "  METAFONT          a PSF console font file (may be gzipped) for the text\n"
           "  NoEMSwarn         true = no warning about expanded memory held at exit\n"
           "  XDG_DATA_HOME     holds zonkle/templates for --user-templates (~/.local/share)\n"
           "  XDG_PICTURES_DIR  where F12 saves screenshots (default: $HOME)\n"
           "keys that work everywhere:\n"
           "  Ctrl+Z            leave the program at once\n"
           "  Alt+Enter         full screen on and off\n"
           "  F12               save the screen as zonkle-YYYYMMDD-HHMMSS.png\n"
           "files read, in the folder the program works in:\n"
           "  *.zk                     the memo templates\n"
           "  vxcolors.cfg             the colours (optional)\n"
           "  Larrow.CUR, Rarrow.CUR   the pointer's shapes (optional)\n"
           "  and the font file METAFONT names\n";
}

std::string_view version_text() {
    return "zonkle " ZK_VERSION;
}

} // namespace gfx

void SelectDevices(int argc, char** argv, int16_t* displayDevice, int16_t* inputDevice) {
    std::span<char* const> args;
    if (argc > 1 && argv != nullptr) {
        args = std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1));
    }
    auto parsed = gfx::parse_device_options(args, std::getenv("METAPARM"));
    if (!parsed.options) {
        std::fprintf(stderr, "zonkle: %s\n%s", parsed.error.c_str(), gfx::usage_text().c_str());
        std::exit(2);
    }
    if (parsed.options->help) {
        std::fputs(gfx::help_text().c_str(), stdout);
        std::exit(0);
    }
    if (parsed.options->version) {
        std::printf("%s\n", std::string(gfx::version_text()).c_str());
        std::exit(0);
    }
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
