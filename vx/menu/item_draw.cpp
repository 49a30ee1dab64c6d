// The drawing helpers of vx/core/draw.h that work on a menu list's items.
#include <array>

#include "gfx/gfx.h"
#include "vx/core/colours.h"
#include "vx/core/draw.h"
#include "vx/core/int16.h"
#include "vx/core/metrics.h"
#include "vx/menu/menulist.h"

using vx_core::i16;

namespace {
using PortState = std::array<uint8_t, kPortStateSize>;
} // namespace

// The baseline of an item is top + item * lineHeight, and the area is only as wide as its text.
// The pen position and port state are read first and put back last, so the caller can go on
// drawing.
void VX_grey_item(const MenuList* list, int16_t item, int16_t pattern, int16_t colour) {
    PortState state{};
    GetPortState(state.data());
    const int16_t penX = PenX();
    const int16_t penY = PenY();
    const auto x = i16(list->left + colours.hMargin);
    const auto y = i16(list->top + item * lineHeight);
    MoveTo(x, y);
    Rect area;
    VX_set_rect(&area, x, i16(y - lineHeight + colours.vMargin),
                i16(x + StringWidth(VX_menu_text(list, item))), i16(y + colours.vMargin));
    vx_core::grey_area(area, pattern, colour);
    MoveTo(penX, penY);
    SetRasterOp(0);
    SetFillPattern(0);
    SetPortState(state.data());
}

void VX_highlight_item(int16_t item, MenuList* list, Rect* rect) {
    if (item < 0) {
        return;
    }
    // With top 100, vMargin 2 and lineHeight 10, item 3 covers y 122 to 131.
    const auto y = i16(list->top + colours.vMargin + (item - 1) * lineHeight);
    Rect row;
    VX_set_rect(&row, i16(list->left + colours.frameWidth), y,
                i16(list->box.right - colours.frameWidth), i16(y + lineHeight - 1));
    HideCursor();
    InvertRect(row);
    ShowCursor();
    // VX_menu_unhighlight inverts this rectangle again, so remove an old highlight before it is
    // overwritten here.
    list->highlight = row;
    *rect = row;
}
