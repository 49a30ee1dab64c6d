#pragma once
// The script format: the text of a file of input steps turned into steps
// (format in docs/backends.md).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace host {

// Mouse buttons as the graphics kit numbers them.
inline constexpr int16_t kButtonLeft = 4;
inline constexpr int16_t kButtonMiddle = 2;
inline constexpr int16_t kButtonRight = 1;

struct ScriptStep {
    enum class Kind { Key, Move, Press, Release, Wait, Shot };
    Kind kind = Kind::Key;
    int line = 0;         // line of the script it came from, from 1
    pc::Keystroke key{};  // Key
    int16_t x = 0, y = 0; // Move
    int16_t button = 0;   // Press, Release
    uint32_t ms = 0;      // Wait
    std::string file;     // Shot
};

struct ScriptParse {
    std::optional<std::vector<ScriptStep>> steps; // empty on error
    std::string error;                            // "LINE: what is wrong"
};

// Parses script text. click and drag come out as their move, press and
// release steps; every key of a key or type line is a step of its own.
ScriptParse parse_script(std::span<const char> bytes);
inline ScriptParse parse_script(std::string_view text) {
    return parse_script(std::span<const char>(text.data(), text.size()));
}

} // namespace host
