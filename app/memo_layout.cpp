/*
 * Works out the memo's window from the screen and line height, then walks the memo's items and
 * hands the caller a pen position for each. Nothing is drawn here, and the pen lasts for one
 * PlaceMemoItems call, so every call lays the text out again from the top.
 */
#include "app/memo_layout.h"

Rect MemoWindowFor(const Rect& screen, int16_t lineHeight) {
    if (screen.bottom <= 200) {
        return Rect{static_cast<int16_t>(screen.left + 10), 30,
                    static_cast<int16_t>(screen.right - 10),
                    static_cast<int16_t>(screen.bottom - lineHeight)};
    }
    const auto middle = static_cast<int16_t>(screen.right / 2);
    return Rect{static_cast<int16_t>(middle - 150), 40, static_cast<int16_t>(middle + 150),
                static_cast<int16_t>(screen.bottom - 2 * lineHeight)};
}

int16_t MemoBodyTop(const Rect& window, int16_t lineHeight) {
    // The company line, the title line a line below it, and two lines more.
    return static_cast<int16_t>(window.top + lineHeight + 5 + lineHeight + 2 * lineHeight);
}

void PlaceMemoItems(std::span<const char> text, const Rect& window, int16_t lineHeight,
                    int16_t charWidth, const std::function<bool(const PlacedMemoItem&)>& visit) {
    const int32_t lineStart = window.left + 5;
    const int32_t indent = window.left + 3 * charWidth + 5;
    const int32_t rightLimit = window.right - 10;
    // Widths in 32 bits: a word may be thousands of characters long.
    int32_t x = lineStart;
    int32_t y = MemoBodyTop(window, lineHeight);
    ForEachMemoItem(text, [&](const MemoItem& item) {
        if (item.kind == MemoItem::Kind::Paragraph) {
            // The pen moves before the visit, so a mark at the very start of the text leaves the
            // first body line empty.
            x = indent;
            y += lineHeight;
            return visit(PlacedMemoItem{item, x, y});
        }
        const int32_t width = static_cast<int32_t>(item.word.size()) * charWidth;
        // The space after the word counts too: with window.right 469 the limit is 459, so at 8
        // pixels a character a five-letter word still fits at x 411 and wraps from 412.
        if (x + width + charWidth > rightLimit) {
            x = lineStart;
            y += lineHeight;
        }
        const bool more = visit(PlacedMemoItem{item, x, y});
        // An empty word, left by two spaces in a row, still moves the pen one cell.
        x += width + charWidth;
        return more;
    });
}
