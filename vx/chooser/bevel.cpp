/*
 * Paints framed shapes: filled polygons, four-sided bevels, patterned panels and text boxes. Quads
 * and triangles share one polygon painter, and a bevel is built from four quads and two corner
 * lines. The bevel, panel and text box hide the cursor while they paint and show it again
 * afterwards; the polygon calls leave that to their caller. Coordinate sums are brought back to 16
 * bits, and the pen's position and colours are shared state that these calls change.
 */
#include "vx/chooser/bevel.h"

#include <array>
#include <span>

#include "gfx/gfx.h"
#include "vx/chooser/paint_detail.h"
#include "vx/core/int16.h"
#include "vx/core/vx.h"
#include "vx/save/savestack.h"

using vx_chooser::fill_trough_pattern;
using vx_chooser::frame_in;
using vx_chooser::paint_in;
using vx_core::i16;

namespace {

// Solid polygon in fill, framed in outline unless outline is negative.
void fill_polygon(std::span<const Point> points, int16_t fill, int16_t outline) {
    SetFillPattern(1);
    SetPenColor(fill);
    PaintPoly(points);
    if (outline >= 0) {
        SetPenColor(outline);
        FramePoly(points);
    }
}

} // namespace

// Positive amounts shrink the rectangle and negative ones grow it: left 10, right 50 with dx 5
// gives 15 and 45. Nothing stops the edges from crossing when the amount exceeds half the size.
void VX_inset_rect(Rect* r, int16_t dx, int16_t dy) {
    r->left = i16(r->left + dx);
    r->right = i16(r->right - dx);
    r->top = i16(r->top + dy);
    r->bottom = i16(r->bottom - dy);
}

// The right edge is x + w itself, not one less: x 10 and w 20 give right 30.
void VX_rect_at(Rect* r, int16_t x, int16_t y, int16_t w, int16_t h) {
    *r = Rect{x, y, i16(x + w), i16(y + h)};
}

void VX_fill_quad(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                  int16_t x4, int16_t y4, int16_t fill, int16_t outline) {
    // The kit gets a copy: the caller's points survive the fill.
    const std::array<Point, 4> points{Point{x1, y1}, Point{x2, y2}, Point{x3, y3}, Point{x4, y4}};
    fill_polygon(points, fill, outline);
}

// The bounds have no effect; the three points alone decide what is painted.
void VX_fill_triangle(const Rect& /*bounds*/, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                      int16_t x3, int16_t y3, int16_t fill, int16_t outline) {
    const std::array<Point, 3> points{Point{x1, y1}, Point{x2, y2}, Point{x3, y3}};
    fill_polygon(points, fill, outline);
}

void VX_bevel(int16_t width, int16_t lightColour, int16_t darkColour, int16_t outline,
              const Rect& inner, Rect* outer) {
    HideCursor();
    // A negative outline means no frame to the polygon painter, but here it becomes colour 0, so
    // the four sides are always outlined.
    if (outline < 0) {
        outline = 0;
    }
    const Rect& i = inner;
    Rect o;
    // The bevel grows outwards: an inner left and right of 20 and 60 with width 3 give 17 and 63.
    SetRect(&o, i16(i.left - width), i16(i.top - width), i16(i.right + width),
            i16(i.bottom + width));
    VX_fill_quad(o.left, o.top, o.right, o.top, i.right, i.top, i.left, i.top, lightColour,
                 outline);
    VX_fill_quad(i.right, i.top, o.right, o.top, o.right, o.bottom, i.right, i.bottom, darkColour,
                 outline);
    VX_fill_quad(i.left, i.bottom, i.right, i.bottom, o.right, o.bottom, o.left, o.bottom,
                 darkColour, outline);
    VX_fill_quad(o.left, o.top, i.left, i.top, i.left, i.bottom, o.left, o.bottom, lightColour,
                 outline);
    // At these two corners both neighbouring sides have the same colour, so the joint is drawn in
    // the opposite one.
    SetPenColor(darkColour);
    MoveTo(o.left, o.top);
    LineTo(i.left, i.top);
    SetPenColor(lightColour);
    MoveTo(i.right, i.bottom);
    LineTo(o.right, o.bottom);
    *outer = o;
    ShowCursor();
}

void VX_panel(const Rect& r) {
    HideCursor();
    fill_trough_pattern(r);
    // The frame comes after the pattern so that it lies on top, and the pen size is set because an
    // earlier caller may have left it wider.
    SetPenSize(1, 1);
    frame_in(r, scrollStyle.panelFrame);
    ShowCursor();
}

// The box's top left corner is the current pen position. On success the pen is left at the first
// text line and the background set to the fill, ready for text.
void VX_text_box(int16_t rows, int16_t cols, int16_t padX, int16_t padY, int16_t fill,
                 int16_t frame, uint8_t save, Rect* rect, int16_t* status) {
    const int16_t x0 = PenX();
    const int16_t y0 = PenY();
    *status = 0;
    SetRasterOp(0);
    // With characters 8 wide, 20 columns and padX 4 give a width of 168. padX counts on both
    // sides, padY only once in total.
    VX_set_rect(rect, x0, y0, i16(x0 + 2 * padX + cols * charWidth),
                i16(y0 + padY + rows * lineHeight));
    if (save != 0) {
        // What lies beneath must be saved before anything is painted. If that fails, the call
        // returns with rect filled in but nothing drawn and the pen unmoved.
        VX_push_rect(*rect, status);
        if (*status != 0) {
            return;
        }
    }
    if (fill < 0) {
        fill = colours.popupBack;
    }
    if (frame < 0) {
        frame = colours.frameColour;
    }
    HideCursor();
    paint_in(*rect, fill);
    frame_in(*rect, frame);
    ShowCursor();
    MoveTo(i16(x0 + padX), i16(y0 + lineHeight + padY / 2));
    SetBackColor(fill);
}
