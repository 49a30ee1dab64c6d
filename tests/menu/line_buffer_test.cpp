// The line editor's buffer edits, one table row per edit from a known state.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "vx/core/bounded_text.h"
#include "vx/core/events.h"
#include "vx/menu/line_buffer.h"

namespace {

using vx_menu::edit_line_buffer;
using vx_menu::LineBuffer;
using vx_menu::LineEdit;

// One edit from a known state. Positions count from 1, so pos 1 is the first character and length
// + 1 is the cell just past the text, but the caret stops at maxLen: End on "abc" in a field of 5
// gives 4, on "abcde" it gives 5, not 6.
struct Case {
    const char* text;
    int16_t maxLen;
    int16_t pos;
    bool insert;
    LineEdit edit;
    char ch;
    const char* wantText;
    int16_t wantPos;
    // True when the text or the caret changed. Typing into the full "abcde" at 2 inserts nothing
    // but steps to 3, so it is true; at 5 neither can change, so it is false.
    bool wantChanged;
};

TEST(LineBuffer, EditsFromATable) {
    using enum LineEdit;
    // Some rows start with the caret beyond the cell after the text. With "ab" at 5, overwriting
    // appends directly behind the b without a gap, and Backspace finds no character to remove and
    // only steps back to 4.
    const Case cases[] = {
        // Typing in insert mode: at the caret, not into a full field.
        {"", 5, 1, true, Type, 'x', "x", 2, true},
        {"abc", 5, 1, true, Type, 'x', "xabc", 2, true},
        {"abc", 5, 4, true, Type, 'x', "abcx", 5, true},
        {"abcd", 5, 5, true, Type, 'x', "abcdx", 5, true},
        {"abcde", 5, 2, true, Type, 'x', "abcde", 3, true},
        {"abcde", 5, 5, true, Type, 'x', "abcde", 5, false},
        {"", 0, 1, true, Type, 'x', "", 1, false},
        // Overwriting: the character under the caret, or one more at the end.
        {"abc", 5, 2, false, Type, 'x', "axc", 3, true},
        {"abc", 5, 4, false, Type, 'x', "abcx", 5, true},
        {"abcde", 5, 5, false, Type, 'x', "abcdx", 5, true},
        {"ab", 5, 5, false, Type, 'x', "abx", 5, true},
        {"", 0, 1, false, Type, 'x', "", 1, false},
        // Backspace removes the character before the caret.
        {"abc", 5, 1, true, Backspace, 0, "abc", 1, false},
        {"abc", 5, 2, true, Backspace, 0, "bc", 1, true},
        {"abc", 5, 4, true, Backspace, 0, "ab", 3, true},
        {"ab", 5, 5, true, Backspace, 0, "ab", 4, true},
        {"abc", 5, 3, true, Backspace, 0, "ac", 2, true},
        // Delete removes the character under the caret.
        {"abc", 5, 1, true, Delete, 0, "bc", 1, true},
        {"abc", 5, 3, true, Delete, 0, "ab", 3, true},
        {"abc", 5, 4, true, Delete, 0, "abc", 4, false},
        {"", 5, 1, true, Delete, 0, "", 1, false},
        // Caret moves: inside the field and at most one cell past the text.
        {"abc", 5, 2, true, Left, 0, "abc", 1, true},
        {"abc", 5, 1, true, Left, 0, "abc", 1, false},
        {"abc", 5, 3, true, Right, 0, "abc", 4, true},
        {"abc", 5, 4, true, Right, 0, "abc", 4, false},
        {"abcde", 5, 5, true, Right, 0, "abcde", 5, false},
        {"abc", 5, 3, true, Home, 0, "abc", 1, true},
        {"abc", 5, 1, true, End, 0, "abc", 4, true},
        {"abcde", 5, 1, true, End, 0, "abcde", 5, true},
        {"", 0, 1, true, End, 0, "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " pos " + std::to_string(c.pos) + " edit " +
                     std::to_string(static_cast<int>(c.edit)));
        // The '#' filling exposes a lost terminator: an append that overwrites the old one without
        // writing a new one would read on into '#' and fail the text comparison.
        std::array<char, kAnswerSize> text{};
        text.fill('#');
        vx_core::copy_cut(text, c.text);
        // The edits land in text itself, while the new caret is read back from line.
        LineBuffer line{text, c.maxLen, c.pos, c.insert};
        EXPECT_EQ(edit_line_buffer(line, c.edit, c.ch), c.wantChanged);
        EXPECT_EQ(std::string(text.data()), c.wantText);
        EXPECT_EQ(line.pos, c.wantPos);
    }
}

TEST(LineBuffer, EditingKeys) {
    using enum LineEdit;
    EXPECT_EQ(vx_menu::line_edit_for_key(KeyLeft), Left);
    EXPECT_EQ(vx_menu::line_edit_for_key(KeyRight), Right);
    EXPECT_EQ(vx_menu::line_edit_for_key(KeyHome), Home);
    EXPECT_EQ(vx_menu::line_edit_for_key(KeyEnd), End);
    EXPECT_EQ(vx_menu::line_edit_for_key(KeyDel), Delete);
    // These keys edit nothing, so the lookup gives an empty optional.
    for (const uint16_t other : {KeyNone, KeyUp, KeyDown, KeyPgUp, KeyPgDn, KeyIns, KeyEsc})
        EXPECT_EQ(vx_menu::line_edit_for_key(other), std::nullopt) << other;
}

// With no terminator anywhere in the array, only the limit can end the count; the terminator then
// put at index 3 ends it sooner.
TEST(LineBuffer, LengthStopsAtTheLastCharacterAnAnswerHolds) {
    std::array<char, kAnswerSize> text{};
    text.fill('a');
    EXPECT_EQ(vx_menu::line_length(text), kAnswerMax);
    text[3] = '\0';
    EXPECT_EQ(vx_menu::line_length(text), 3);
}

} // namespace
