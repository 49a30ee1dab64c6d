/*
 * Applies one edit at a time to a zero-terminated line and its caret, without drawing. Callers
 * turn a caret key or Del into an edit with line_edit_for_key, or name Type or Backspace
 * themselves, and pass it to edit_line_buffer, which measures the text afresh each time. The caret
 * counts from 1 and the text from 0, so the character under it is at pos - 1.
 */
#include "vx/menu/line_buffer.h"

#include <algorithm>
#include <cstring>

#include "vx/core/events.h"
#include "vx/core/int16.h"

namespace vx_menu {

using vx_core::i16;

namespace {

// Removes the character at index at of a text of len characters.
void remove_at(std::span<char, kAnswerSize> text, std::size_t at, int16_t len) {
    // The count takes in the terminator: removing index 1 of "abc" moves two bytes, 'c' and the
    // zero.
    std::memmove(&text[at], &text[at + 1], static_cast<std::size_t>(len) - at);
}

bool type_char(LineBuffer& line, char ch, int16_t len) {
    // Held to len, so a caret beyond the text appends and leaves no gap.
    const auto at = static_cast<std::size_t>(std::min<int16_t>(i16(line.pos - 1), len));
    bool typed = false;
    if (line.insert) {
        if (len < line.maxLen) {
            std::memmove(&line.text[at + 1], &line.text[at],
                         static_cast<std::size_t>(len) - at + 1);
            line.text[at] = ch;
            typed = true;
        }
    } else if (line.pos <= line.maxLen) {
        line.text[at] = ch;
        // Writing over the terminator lengthens the text, so a new one must follow.
        if (at == static_cast<std::size_t>(len)) {
            line.text[at + 1] = '\0';
        }
        typed = true;
    }
    // The caret stops on the last cell: with maxLen 5, typing the fifth character leaves pos at 5.
    line.pos = std::min<int16_t>(i16(line.pos + 1), std::max<int16_t>(line.maxLen, 1));
    return typed;
}

} // namespace

int16_t line_length(std::span<const char, kAnswerSize> text) {
    return static_cast<int16_t>(strnlen(text.data(), kAnswerMax));
}

std::optional<LineEdit> line_edit_for_key(uint16_t keyKind) {
    switch (keyKind) {
    case KeyLeft:
        return LineEdit::Left;
    case KeyRight:
        return LineEdit::Right;
    case KeyHome:
        return LineEdit::Home;
    case KeyEnd:
        return LineEdit::End;
    case KeyDel:
        return LineEdit::Delete;
    default:
        return std::nullopt;
    }
}

bool edit_line_buffer(LineBuffer& line, LineEdit edit, char ch) {
    const int16_t len = line_length(line.text);
    const int16_t before = line.pos;
    bool textChanged = false;
    switch (edit) {
    case LineEdit::Type:
        textChanged = type_char(line, ch, len);
        break;
    case LineEdit::Backspace:
        if (line.pos > 1) {
            line.pos = i16(line.pos - 1);
            textChanged = line.pos - 1 < len;
            if (textChanged) {
                remove_at(line.text, static_cast<std::size_t>(line.pos - 1), len);
            }
        }
        break;
    case LineEdit::Delete:
        textChanged = line.pos <= len;
        if (textChanged) {
            remove_at(line.text, static_cast<std::size_t>(line.pos - 1), len);
        }
        break;
    case LineEdit::Left:
        if (line.pos > 1) {
            line.pos = i16(line.pos - 1);
        }
        break;
    case LineEdit::Right:
        // In "abc" with room to spare the caret can reach cell 4, where typing appends.
        if (line.pos < line.maxLen && len >= line.pos) {
            line.pos = i16(line.pos + 1);
        }
        break;
    case LineEdit::Home:
        line.pos = 1;
        break;
    case LineEdit::End:
        // The inner max keeps the clamp's bounds in order when maxLen is 0.
        line.pos = std::clamp<int16_t>(i16(len + 1), 1, std::max<int16_t>(line.maxLen, 1));
        break;
    }
    return textChanged || line.pos != before;
}

} // namespace vx_menu
