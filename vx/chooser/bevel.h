#pragma once
// Bevelled widgets: bevels, filled polygons, patterned panels and framed text
// boxes at the pen, with the fixed style they and the scroll bars share.
#include <cstdint>

#include "gfx/rect.h"

// Fixed colours (16-colour palette numbers) and sizes of the panels and the
// scroll bars.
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
