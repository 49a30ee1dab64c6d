#pragma once
// What the line editor does to its buffer, apart from any drawing: a
// zero-terminated text in a field of maxLen cells with the caret on cell pos
// (from 1). Not part of the kit's interface.
#include <cstdint>
#include <optional>
#include <span>

#include "vx/menu/prompt.h"

namespace vx_menu {

enum class LineEdit : uint8_t {
    Type,      // ch at the caret (inserted or written over), caret one on
    Backspace, // caret one back, removing the character it lands on
    Delete,    // the character under the caret removed
    Left,
    Right, // not past the field nor more than one cell past the text
    Home,
    End, // the cell after the text, inside the field
};

struct LineBuffer {
    std::span<char, kAnswerSize> text;
    int16_t maxLen = 0; // 0 to kAnswerMax
    int16_t pos = 1;
    bool insert = true; // Type inserts; false = Type writes over
};

// Characters before the terminator, at most kAnswerMax.
int16_t line_length(std::span<const char, kAnswerSize> text);
// The edit of Left, Right, Home, End or Del (a KeyKind); none for another key.
std::optional<LineEdit> line_edit_for_key(uint16_t keyKind);
// Makes one edit; true when the text or the caret changed.
bool edit_line_buffer(LineBuffer& line, LineEdit edit, char ch = '\0');

} // namespace vx_menu
