#pragma once
// Where the memo window stands on a screen and where each word of the memo
// goes in it, in a fixed-pitch font: ShowMemo draws by it, and the template
// checker measures a memo's height by it for every display mode.
#include <cstdint>
#include <functional>
#include <span>

#include "app/memo_text.h"
#include "gfx/rect.h"

// The memo window for a screen: a low screen (bottom at 200 or less) gets a
// window nearly as wide as itself, a taller one a 301-pixel window centred on
// half its right edge.
Rect MemoWindowFor(const Rect& screen, int16_t lineHeight);

// The pen position of the body's first line: two lines below the title line.
int16_t MemoBodyTop(const Rect& window, int16_t lineHeight);

// One item of the memo text and the pen position it is drawn from (the pen's
// y is the row under the text).
struct PlacedMemoItem {
    MemoItem item;
    int32_t x;
    int32_t y;
};

// Calls visit for each item of text as it is laid out in window, in a font
// whose cells are charWidth pixels wide: a paragraph mark moves to the next
// line's indent, a word goes to the next line when it and its space would
// pass the right margin, and every word is followed by one space. Stops early
// when visit returns false. Nothing is cut at the window's bottom.
void PlaceMemoItems(std::span<const char> text, const Rect& window, int16_t lineHeight,
                    int16_t charWidth, const std::function<bool(const PlacedMemoItem&)>& visit);
