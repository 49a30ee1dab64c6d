#include <algorithm>
#include <array>

#include "app/memo.h"
#include "app/memo_layout.h"
#include "app/print_bytes.h"
#include "gfx/gfx.h"
#include "pc/speech.h"
#include "pc/top_window.h"
#include "vx/core/colours.h"
#include "vx/core/kit.h"

namespace {

constexpr int16_t kWindowColour = 15;
constexpr int16_t kTextColour = 0;
constexpr std::size_t kDrawChunk = 127; // the most DrawString draws at a time

// The area the shown memo has drawn in when it ran past its window (below it,
// or to the right with a very long word); empty otherwise. The next window
// clears it, so nothing of the old memo stays under the new one.
Rect drawnPastWindow{0, 0, -1, -1};

// Draws a word in full, however long: a word wider than the text area runs
// past the right margin.
void DrawWord(std::string_view word) {
    for (std::size_t i = 0; i < word.size(); i += kDrawChunk) {
        DrawString(word.substr(i, kDrawChunk));
    }
}

} // namespace

int16_t CentreXForWidth(int16_t width, int16_t left, int16_t right) {
    return static_cast<int16_t>(left + (right - left + 1) / 2 - width / 2);
}

int16_t CentreX(std::string_view text, int16_t left, int16_t right) {
    return CentreXForWidth(StringWidth(text), left, right);
}

void OpenMemoWindow() {
    std::array<uint8_t, kPortStateSize> state{};
    GetPortState(state.data());
    VirtualOff();
    HideCursor();
    SetPenColor(kWindowColour);
    SetBackColor(0);
    memoWindow = MemoWindowFor(screenRect, lineHeight);
    pc::set_main_window({memoWindow.left, memoWindow.top, memoWindow.right, memoWindow.bottom});
    SetFillPattern(1);
    if (drawnPastWindow.right >= drawnPastWindow.left) {
        SetPenColor(colours.desktopColour);
        PaintRect(drawnPastWindow);
        SetPenColor(kWindowColour);
        drawnPastWindow = Rect{0, 0, -1, -1};
    }
    PaintRect(memoWindow);
    ShowCursor();
    SetPortState(state.data());
}

void ShowMemo() {
    if (!memoBuffer) {
        return;
    }
    std::array<uint8_t, kPortStateSize> state{};
    GetPortState(state.data());
    VirtualOff();
    SetRasterOp(0);
    SetTextAlign(0, 1);
    HideCursor();
    SetPenColor(kTextColour);
    SetBackColor(kWindowColour);

    const Rect w = memoWindow;
    const std::string_view company = CompanyName();
    MoveTo(CentreX(company, w.left, w.right), static_cast<int16_t>(w.top + lineHeight + 5));
    DrawString(company);
    const auto titleY = static_cast<int16_t>(PenY() + lineHeight);
    MoveTo(CentreX(kMemoTitle, w.left, w.right), titleY);
    DrawString(kMemoTitle);
    int16_t reachX = w.right, reachY = w.bottom;
    PlaceMemoItems(memoText, w, lineHeight, CharWidth(' '), [&](const PlacedMemoItem& placed) {
        // Lines go on below the window; once they are below the screen nothing
        // more can be seen, and the pen must not run off the 16-bit range.
        if (placed.y - lineHeight > screenRect.bottom) {
            return false;
        }
        MoveTo(static_cast<int16_t>(placed.x), static_cast<int16_t>(placed.y));
        if (placed.item.kind == MemoItem::Kind::Word) {
            DrawWord(placed.item.word);
            DrawChar(' ');
            // The cell lies in the rows above the pen's y.
            reachX = std::max(reachX, PenX());
            reachY = std::max(reachY, PenY());
        }
        return true;
    });
    if (reachX > w.right || reachY > w.bottom) {
        drawnPastWindow = Rect{w.left, w.top, std::min(reachX, screenRect.right),
                               std::min(reachY, screenRect.bottom)};
    }
    ShowCursor();
    SetPortState(state.data());
    pc::say(std::string(company) + " " + std::string(kMemoTitle));
    for (const std::string& sentence : MemoSentences(memoText)) {
        pc::say(sentence);
    }
}
