#pragma once
// The text prompt and the single-line editor under it.
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/rect.h"

inline constexpr int16_t kAnswerSize = 80; // bytes of an answer buffer
inline constexpr int16_t kAnswerMax = 79;  // characters an answer holds

// Where a prompt box boxWidth pixels wide (the prompt's width and two
// margins) stands on a screen: the box (moved in, or cut at the screen's
// edge), the left edge of its question and field, and the pixels these may
// take, fewer than the prompt's width when the box was cut.
struct PromptPlace {
    Rect box;
    int16_t x0;
    int16_t room;
};
PromptPlace VX_prompt_place(int16_t boxWidth, const Rect& screen, int16_t cellHeight,
                            int16_t hMargin, int16_t vMargin);

// Pops up a box a third of the way down and across the screen with prompt in
// it and lets the user edit an answer that starts as initial (cut at 79
// characters). On return answer holds the accepted text, or initial after Esc.
// initial may view the answer buffer itself.
void VX_prompt(std::string_view prompt, std::span<char, kAnswerSize> answer,
               std::string_view initial);
// Edits text in place in a field of maxLen cells (at most 79) whose first
// cell has its top-left corner at (x, y). Characters 27 to 255 are typed in.
// Accepts on Enter, the other control characters, Up, Down, PgUp, PgDn and a
// left click; Esc puts the text back as it was on entry. A field that shows
// fewer cells (shownCells, at least 1) than it holds scrolls its text so
// that the caret stays in view.
void VX_edit_line(int16_t x, int16_t y, int16_t padX, int16_t padY, int16_t maxLen, bool insertMode,
                  std::span<char, kAnswerSize> text, int16_t backColour, int16_t textColour,
                  int16_t shownCells = kAnswerMax);
// Removes the caret, puts it at (x + (pos - 1) * charWidth, baseline) and
// moves the pen there.
void VX_place_caret(int16_t x, int16_t baseline, int16_t pos);
