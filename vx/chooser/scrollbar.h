#pragma once
// Scroll bars and bevelled widgets: bevels, patterned panels, framed text
// boxes at the pen, and vertical and horizontal scroll bars with arrow boxes,
// trough and thumb.
#include <cstdint>

#include "gfx/rect.h"

// Fixed colours (16-colour palette numbers) and sizes of the scroll bars.
struct ScrollStyle {
    int16_t troughPattern = 3; // 50 % checkerboard of troughs and panels
    int16_t patternFore = 15;
    int16_t patternBack = 9;
    int16_t panelFrame = 1;
    int16_t arrowBoxFace = 9;
    int16_t arrowPen = 1;
    int16_t arrowBoxLength = 23; // the box's end edges lie 23 apart
    int16_t arrowColour = 15;
    int16_t thumbColour = 7;    // thumb touching neither end
    int16_t thumbEndColour = 3; // thumb touching an end
    int16_t outlineColour = 0;
    int16_t dragColour = 14;
    int16_t bevelWidth = 4;
};
inline constexpr ScrollStyle scrollStyle{};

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

void VX_inset_rect(Rect* r, int16_t dx, int16_t dy);
void VX_rect_at(Rect* r, int16_t x, int16_t y, int16_t w, int16_t h);
// Fills the polygon in colour fill; outlines it in outline when outline >= 0.
void VX_fill_quad(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                  int16_t x4, int16_t y4, int16_t fill, int16_t outline);
void VX_fill_triangle(const Rect& bounds, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                      int16_t x3, int16_t y3, int16_t fill, int16_t outline);
// Bevelled frame of width around inner, faces outlined (outline < 0 = 0);
// outer receives inner grown by width.
void VX_bevel(int16_t width, int16_t lightColour, int16_t darkColour, int16_t outline,
              const Rect& inner, Rect* outer);
void VX_panel(const Rect& r);
// Box at the pen for rows lines of cols characters; fill/frame < 0 take the
// scheme's popupBack/frameColour. With save a failed push (status) draws
// nothing. Leaves the pen at the first line's baseline.
void VX_text_box(int16_t rows, int16_t cols, int16_t padX, int16_t padY, int16_t fill,
                 int16_t frame, uint8_t save, Rect* rect, int16_t* status);
void VX_draw_scrollbars(const Rect& view, uint8_t vertical, uint8_t horizontal, ScrollBar* bar);
void VX_draw_vbar(const Rect& view, Rect* trough, Rect* upBox, Rect* downBox);
void VX_draw_hbar(const Rect& view, Rect* trough, Rect* leftArrowBox, Rect* rightArrowBox);
void VX_draw_vthumb(const Rect& trough, Rect* thumb, int16_t pos, int16_t size);
void VX_draw_hthumb(const Rect& trough, Rect* thumb, int32_t pos, int32_t size);
// Refreshes the thumbs and turns the pending key or the mouse press into one
// scroll step. All outputs are cleared first; reserved is never set.
void VX_scroll_event(ScrollBar* bar, int16_t* dx, int16_t* dy, uint8_t* reserved, uint8_t* dragged,
                     uint8_t* otherKey, uint8_t* outside, uint8_t* inView);
// Drag with the button held; thumb follows, pos receives the new percent.
void VX_drag_vthumb(const Rect& trough, Rect* thumb, int32_t* pos);
void VX_drag_hthumb(const Rect& trough, Rect* thumb, int32_t* pos);
