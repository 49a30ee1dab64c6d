#pragma once
// The device table and the device switches (see docs/devices.md).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/driver.h"

namespace gfx {

enum class Video { Window, Headless };
enum class Pointing { Mouse, Keys, Script };

struct DeviceOptions {
    int16_t displayCode = 4; // vga
    Video video = Video::Window;
    Pointing input = Pointing::Mouse;
    std::string scriptPath; // for Pointing::Script
    int scale = 0;          // 0 = largest that fits
    bool fullscreen = false;
    bool help = false;    // --help or -h
    bool version = false; // --version
    // Where the program works: --user-templates, and the folder or file named
    // on the command line (empty: the current folder). Neither is a device
    // switch; a named folder or file wins over --user-templates.
    bool userTemplates = false;
    std::string place;
};

struct ParseResult {
    std::optional<DeviceOptions> options; // empty on error
    std::string error;                    // what was wrong, for "zonkle: <error>"
};

// Parses the words of argv (argv[0] excluded): switches, and at most one
// folder or file (any word not beginning with "-", or every word after "--").
// When argv holds no switch other than --user-templates, the white-space
// separated words of metaparm are read as switches too.
ParseResult parse_device_options(std::span<char* const> args, const char* metaparm);

// The device table row for a code, or nothing when the code is not in it.
std::optional<DeviceInfo> device_by_code(int16_t code);

// The built-in font's cell height for a device code (16 for an unknown code).
int16_t device_font_height(int16_t code);

// Input device codes SelectDevices hands out: keys only, mouse, script.
inline constexpr int16_t kInputNone = 0;
inline constexpr int16_t kInputMouse = 1;
inline constexpr int16_t kInputScript = 2;

// The switches, the arguments and the device table, as a bad switch shows them.
std::string usage_text();
// The usage, the environment variables, the keys that work everywhere and the
// files read, as --help prints them.
std::string help_text();
// "zonkle 1.0": the program's name and version, as --version prints them.
std::string_view version_text();

} // namespace gfx
