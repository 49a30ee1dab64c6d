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
};

struct ParseResult {
    std::optional<DeviceOptions> options; // empty on error
    std::string error;                    // what was wrong, for "zonkle: <error>"
    bool unknownSwitch = false;           // the error is a switch nobody knows
};

enum class SwitchKind { NotADeviceSwitch, Flag, TakesValue };
// What a switch name ("--scale", without "=VALUE") is to the device selection.
SwitchKind device_switch_kind(std::string_view name);

// Parses device switches, each "--name=VALUE" or "--name VALUE" (two words).
// When args is empty, the white-space separated words of metaparm are read
// instead. Any other word is an error.
ParseResult parse_device_options(std::span<char* const> args, const char* metaparm);

// The device table row for a code, or nothing when the code is not in it.
std::optional<DeviceInfo> device_by_code(int16_t code);

// The built-in font's cell height for a device code (16 for an unknown code).
int16_t device_font_height(int16_t code);
// The device's name ("vga"), empty for a code not in the table.
std::string_view device_name(int16_t code);

// Input device codes SelectDevices hands out: keys only, mouse, script.
inline constexpr int16_t kInputNone = 0;
inline constexpr int16_t kInputMouse = 1;
inline constexpr int16_t kInputScript = 2;

// The device switches and the device table, as help and a bad value show them.
std::string device_usage_text();
// What stderr gets for a parse error: "zonkle: ERROR; see zonkle --help" for an
// unknown switch, else "zonkle: ERROR" and the device usage.
std::string device_error_text(const ParseResult& result);

} // namespace gfx
