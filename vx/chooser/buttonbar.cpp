/*
 * Works out a button bar's box from its items, paints the bar and flips the button under the
 * mouse. Items are numbered from 1 and placed relative to the bar's left and top, so changing
 * those two moves the whole bar. Drawing recomputes the box before it paints, and a click derives
 * the same rectangles again from positions and texts. The pressed array is the state between
 * calls: drawing shows it, clicking toggles it.
 */
#include "vx/chooser/buttonbar.h"

#include <algorithm>
#include <cstring>

#include "gfx/gfx.h"
#include "vx/chooser/bevel.h"
#include "vx/core/guards.h"
#include "vx/core/int16.h"
#include "vx/core/vx.h"
#include "vx/menu/menulist.h"
#include "vx/save/savestack.h"

using vx_core::i16;

namespace {

// Limits every button loop here to the items present and to the kMenuButtonItems range, even when
// buttonCount is larger.
int buttons_of(const MenuList* bar) {
    return std::clamp<int>(bar->buttonCount, 0, std::min<int>(bar->count, kMenuButtonItems));
}

const char* button_text(const MenuList* bar, int i) {
    return bar->itemText[i] ? bar->itemText[i].get() : "";
}

// The button's rectangle as its text box draws it.
Rect button_rect(const MenuList* bar, int i) {
    // Must agree with the VX_text_box call in VX_button_bar_draw (padding hMargin and 5), or
    // clicks miss the drawn button. With hMargin 4 and charWidth 8, "enter" is 8 + 40 = 48 wide.
    const int16_t x0 = i16(bar->left + bar->itemPos[i].x);
    const int16_t y0 = i16(bar->top + bar->itemPos[i].y);
    const auto cols = static_cast<int16_t>(std::strlen(button_text(bar, i)));
    return Rect{x0, y0, i16(x0 + 2 * colours.hMargin + cols * charWidth), i16(y0 + 5 + lineHeight)};
}

} // namespace

void VX_button_bar_bounds(MenuList* bar) {
    int16_t minX = bar->left;
    int16_t maxX = bar->left;
    int16_t minY = bar->top;
    int16_t maxY = bar->top;
    // Each point can move either edge, so an item at a negative offset extends the box to the left
    // or upwards.
    auto take = [&](int x, int y) {
        minX = i16(std::min<int>(minX, x));
        maxX = i16(std::max<int>(maxX, x));
        minY = i16(std::min<int>(minY, y));
        maxY = i16(std::max<int>(maxY, y));
    };
    for (int i = 1; i <= buttons_of(bar); ++i) {
        const int x = bar->left + bar->itemPos[i].x;
        const int y = bar->top + bar->itemPos[i].y;
        take(x, y);
        take(x + StringWidth(button_text(bar, i)) + 2 * colours.hMargin,
             y + lineHeight + colours.vMargin);
    }
    const bool titled = bar->title[0] != '\0';
    maxY = i16(maxY + colours.vMargin + (titled ? 0 : lineHeight));
    maxX = i16(maxX + colours.hMargin);
    SetRect(&bar->box, minX, minY, maxX, maxY);
    const int titleEnd = bar->box.left + colours.hMargin + StringWidth(bar->title.data());
    if (titleEnd > bar->box.right) {
        bar->box.right = i16(titleEnd);
    }
}

void VX_button_bar_draw(MenuList* bar, uint8_t save) {
    const vx_core::PortGuard port;
    // These two items come up released on each draw; the range test keeps other item numbers from
    // indexing pressed.
    for (int16_t end : {bar->endItemA, bar->endItemB}) {
        if (end > 0 && end <= kMenuButtonItems) {
            bar->pressed[end] = 0;
        }
    }
    VX_button_bar_bounds(bar);
    HideCursor();
    vx_core::open_popup(bar->box, save != 0, bar->shadow);
    SetBackColor(colours.popupBack);
    SetPenColor(colours.popupBack);
    SetRasterOp(0);
    SetFillPattern(1);
    PaintRect(bar->box);
    if (bar->title[0] != '\0') {
        MoveTo(i16(bar->left + colours.hMargin), i16(bar->top + lineHeight + colours.vMargin));
        int16_t status = 0;
        VX_notice(bar->title.data(), bar->box, 3, &status);
        SetPenSize(1, 1);
        SetPenColor(colours.frameColour);
        FrameRect(bar->box);
    }
    SetTextAlign(0, 1);
    for (int i = 1; i <= buttons_of(bar); ++i) {
        const char* text = button_text(bar, i);
        MoveTo(i16(bar->left + bar->itemPos[i].x), i16(bar->top + bar->itemPos[i].y));
        Rect r;
        int16_t status = 0;
        // The save flag is 0 because open_popup has already dealt with the whole bar; the pen is
        // left at the baseline where the label starts.
        VX_text_box(1, static_cast<int16_t>(std::strlen(text)), colours.hMargin, 5,
                    colours.buttonFace, colours.frameColour, 0, &r, &status);
        VX_draw_label(text, colours.hotLetter, colours.buttonText);
        if (bar->pressed[i] != 0) {
            VX_invert_inset(r);
        }
    }
    ShowCursor();
}

void VX_button_bar_click(MenuList* bar) {
    const vx_core::PortGuard port;
    ReadMouse(&inputEvent.mouseX, &inputEvent.mouseY, &inputEvent.cursorLevel,
              &inputEvent.mouseButtons);
    const Point p{inputEvent.mouseX, inputEvent.mouseY};
    for (int i = 1; i <= buttons_of(bar); ++i) {
        const Rect r = button_rect(bar, i);
        bar->highlight = r;
        if (PointInRect(p, r)) {
            // One invert per toggle keeps the screen in step with pressed. The loop goes on after
            // a hit, so overlapping buttons would all toggle.
            bar->pressed[i] = bar->pressed[i] != 0 ? 0 : 1;
            HideCursor();
            VX_invert_inset(r);
            ShowCursor();
        }
    }
}
