#pragma once
// Screenshots: the screen as the user sees it, as an RGB PNG of the frame's
// own size.
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

namespace host {

// Writes width x height pixels of 0x00RRGGBB as an 8-bit RGB PNG. false, with
// the reason in error, when the file cannot be written.
bool write_png(const std::string& path, int width, int height, std::span<const uint32_t> rgb,
               std::string& error);

// The folder F12 saves in: the user's pictures folder (see pc/user_dirs.h),
// made when it is not there; when it cannot be made, problem says why and
// the usual one is given.
std::string screenshot_folder(std::string* problem = nullptr);

// Where the screenshot key saves: zonkle-YYYYMMDD-HHMMSS.png (local time)
// in the pictures folder when it names an existing folder, else in home,
// else in the current folder; "-2", "-3" ... are added while the name is
// taken.
std::string screenshot_path(const char* pictures, const char* home, std::time_t when);

// The current frame with the pointer (when visible), through gfx::compose_rgb.
bool write_screenshot(const std::string& path, std::string& error);

} // namespace host
