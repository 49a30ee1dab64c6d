#pragma once
// Vertical and horizontal scroll bars with arrow boxes, trough and thumb.
#include <cstdint>

#include "gfx/rect.h"
#include "vx/chooser/bevel.h"

// The scroll bars of one view. The owner fills pageStep and the percentages;
// VX_draw_scrollbars fills the flags, view and the part rectangles.
struct ScrollBar {
    uint8_t vertical = 0;
    uint8_t horizontal = 0;
    int16_t pageStep = 0;
    Rect view;
    Rect vTrough;
    Rect hTrough;
    Rect upBox;
    Rect downBox;
    Rect leftArrowBox;
    Rect rightArrowBox;
    Rect vThumb;
    Rect hThumb;
    int32_t vSize = 0; // thumb length in percent of its trough; 0 = no thumb
    int32_t hSize = 0;
    int32_t vPos = 0; // leading edge in percent of the trough
    int32_t hPos = 0;
};

void VX_draw_scrollbars(const Rect& view, uint8_t vertical, uint8_t horizontal, ScrollBar* bar);
void VX_draw_vbar(const Rect& view, Rect* trough, Rect* upBox, Rect* downBox);
void VX_draw_hbar(const Rect& view, Rect* trough, Rect* leftArrowBox, Rect* rightArrowBox);
void VX_draw_vthumb(const Rect& trough, Rect* thumb, int16_t pos, int16_t size);
void VX_draw_hthumb(const Rect& trough, Rect* thumb, int32_t pos, int32_t size);
// Refreshes the thumbs and turns the pending key or the mouse press into one
// scroll step. All outputs are cleared first; reserved is never set.
void VX_scroll_event(ScrollBar* bar, int16_t* dx, int16_t* dy, uint8_t* reserved, uint8_t* dragged,
                     uint8_t* otherKey, uint8_t* outside, uint8_t* inView);

namespace vx_chooser {

// The part of the bars a point lies on, first match in this order. The
// trough's parts beside a thumb hold the thumb's edge rows, so a press there
// pages. Not part of the kit's interface.
enum class ScrollPart {
    None,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    PageLeft,
    PageRight,
    VThumb,
    HThumb
};
ScrollPart scroll_part_at(const ScrollBar& bar, Point p);
// The step (dx, dy) of a press on an arrow or beside a thumb; (0, 0) for
// any other part.
Point scroll_part_step(const ScrollBar& bar, ScrollPart part);

} // namespace vx_chooser

// Drag with the button held; thumb follows, pos receives the new percent.
void VX_drag_vthumb(const Rect& trough, Rect* thumb, int32_t* pos);
void VX_drag_hthumb(const Rect& trough, Rect* thumb, int32_t* pos);
