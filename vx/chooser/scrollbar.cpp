/*
 * Draws scroll bars along the right and bottom of a view and turns a key or a mouse press into a
 * step or a new thumb position. VX_draw_scrollbars has to run first, since it stores in the
 * ScrollBar the rectangles that hit testing and dragging read later. VX_scroll_event finds the
 * part under the pointer, repaints the thumbs, and then either reports a step for the caller to
 * apply or runs a drag that updates the position itself. Thumb positions and sizes are percentages
 * of the trough's length.
 */
#include "vx/chooser/scrollbar.h"

#include <array>

#include "gfx/gfx.h"
#include "vx/chooser/paint_detail.h"
#include "vx/core/int16.h"
#include "vx/core/vx.h"

using vx_chooser::fill_trough_pattern;
using vx_chooser::frame_in;
using vx_chooser::paint_in;
using vx_core::i16;

namespace {

constexpr int16_t kBarThickness = 20; // side edges of a bar lie 20 apart
constexpr int16_t kLight = 15;
constexpr int16_t kDark = 0;

// Face of a bar part, raised, outlined in black.
Rect raised_face(const Rect& box) {
    Rect face = box;
    // The face shrinks by the bevel width on each side, which leaves that margin of the box for
    // the bevel. The outer rectangle VX_bevel hands back is not needed here.
    VX_inset_rect(&face, scrollStyle.bevelWidth, scrollStyle.bevelWidth);
    Rect outer;
    VX_bevel(scrollStyle.bevelWidth, kLight, kDark, -1, face, &outer);
    frame_in(face, scrollStyle.outlineColour);
    return face;
}

// An arrow box: face, frame, bevel and outlined face; returns the face.
Rect arrow_box(const Rect& box) {
    paint_in(box, scrollStyle.arrowBoxFace);
    SetPenSize(1, 1);
    frame_in(box, scrollStyle.panelFrame);
    // The pen stays at this size on return so that the arrow is drawn with it too; the bar
    // functions set it back to 1 by 1 after each arrow.
    SetPenSize(scrollStyle.arrowPen, scrollStyle.arrowPen);
    return raised_face(box);
}

void arrow(const Rect& face, Point a, Point b, Point c) {
    VX_fill_triangle(face, a.x, a.y, b.x, b.y, c.x, c.y, scrollStyle.arrowColour,
                     scrollStyle.arrowColour);
}

// A thumb touching either end of its trough gets its own colour. The test is for exact equality,
// so the extents passed in must lie flush with the trough there. The cursor and the raster op are
// left to the caller.
void draw_thumb_face(const Rect& trough, const Rect& thumb, bool vertical) {
    const bool atEnd = vertical ? (thumb.top == trough.top || thumb.bottom == trough.bottom)
                                : (thumb.left == trough.left || thumb.right == trough.right);
    Rect face = thumb;
    VX_inset_rect(&face, scrollStyle.bevelWidth, scrollStyle.bevelWidth);
    paint_in(face, atEnd ? scrollStyle.thumbEndColour : scrollStyle.thumbColour);
    Rect outer;
    VX_bevel(scrollStyle.bevelWidth, kLight, kDark, -1, face, &outer);
    frame_in(face, scrollStyle.outlineColour);
}

struct ThumbExtent {
    int16_t from;
    int16_t to;
};

// Where a thumb lies along a trough from lo to hi: size and pos in percent of
// span, pulled back inside the trough at its far end. The vertical bar works
// the span out in 16 bits, the horizontal one in 32.
ThumbExtent thumb_extent(int16_t lo, int16_t hi, int32_t span, int32_t pos, int32_t size) {
    // With lo 100, hi 300 and span 200, a size of 20 and a pos of 90 give a length of 40 and a
    // start of 180, so 280 to 320. That passes hi, and the thumb becomes 260 to 300 with its
    // length kept.
    const int32_t len = size >= 100 ? span : size * span / 100;
    const int32_t start = pos >= 100 ? span : pos * span / 100;
    ThumbExtent e{i16(lo + start), i16(lo + start + len)};
    if (e.to > hi) {
        e.to = hi;
        e.from = i16(hi - len);
    }
    // A negative pos would begin before the trough; just the near edge moves up, so the thumb gets
    // shorter.
    if (e.from < lo) {
        e.from = lo;
    }
    return e;
}

// Any button bit counts, not one particular button.
bool left_button_down() {
    return inputEvent.mouseButtons != 0;
}

// Refreshes the shared event in place. The drag loops depend on it: without a new reading they
// would not see the pointer move or the button go up.
void read_mouse() {
    ReadMouse(&inputEvent.mouseX, &inputEvent.mouseY, &inputEvent.cursorLevel,
              &inputEvent.mouseButtons);
}

// Rounds towards zero, and an empty span gives 0 instead of a division by zero: 50 of 200 is 25.
int32_t percent_of(int32_t offset, int32_t span) {
    return span > 0 ? offset * 100 / span : 0;
}

} // namespace

// The bar lies outside the view, one pixel past its right edge: a view ending at 100 gets a trough
// from 101 to 121. The arrow boxes take arrowBoxLength off each end of the view's height and the
// trough fills the rest, so the three share edges.
void VX_draw_vbar(const Rect& view, Rect* trough, Rect* upBox, Rect* downBox) {
    const int16_t len = scrollStyle.arrowBoxLength;
    HideCursor();
    SetRasterOp(0);
    *trough = Rect{i16(view.right + 1), i16(view.top + len), i16(view.right + 1 + kBarThickness),
                   i16(view.bottom - len)};
    VX_panel(*trough);

    *upBox = Rect{trough->left, view.top, trough->right, trough->top};
    Rect face = arrow_box(*upBox);
    int16_t cx = i16(face.left + (face.right - face.left) / 2);
    arrow(face, {i16(face.left + 3), i16(face.bottom - 4)}, {cx, i16(face.top + 4)},
          {i16(face.right - 3), i16(face.bottom - 4)});
    SetPenSize(1, 1);

    *downBox = Rect{trough->left, trough->bottom, trough->right, view.bottom};
    face = arrow_box(*downBox);
    cx = i16(face.left + (face.right - face.left) / 2);
    arrow(face, {i16(face.left + 3), i16(face.top + 4)}, {cx, i16(face.bottom - 4)},
          {i16(face.right - 3), i16(face.top + 4)});
    SetPenSize(1, 1);
    ShowCursor();
}

// The same layout turned on its side, below the view: the arrow boxes take their length from the
// view's width.
void VX_draw_hbar(const Rect& view, Rect* trough, Rect* leftArrowBox, Rect* rightArrowBox) {
    const int16_t len = scrollStyle.arrowBoxLength;
    HideCursor();
    SetRasterOp(0);
    *trough = Rect{i16(view.left + len), i16(view.bottom + 1), i16(view.right - len),
                   i16(view.bottom + 1 + kBarThickness)};
    VX_panel(*trough);

    *leftArrowBox = Rect{view.left, trough->top, trough->left, trough->bottom};
    Rect face = arrow_box(*leftArrowBox);
    int16_t cy = i16(face.top + (face.bottom - face.top) / 2);
    arrow(face, {i16(face.right - 4), i16(face.top + 3)}, {i16(face.left + 4), cy},
          {i16(face.right - 4), i16(face.bottom - 3)});
    SetPenSize(1, 1);

    *rightArrowBox = Rect{trough->right, trough->top, view.right, trough->bottom};
    face = arrow_box(*rightArrowBox);
    cy = i16(face.top + (face.bottom - face.top) / 2);
    arrow(face, {i16(face.left + 4), i16(face.top + 3)}, {i16(face.right - 4), cy},
          {i16(face.left + 4), i16(face.bottom - 3)});
    SetPenSize(1, 1);
    ShowCursor();
}

// The thumbs are drawn at once, so the positions and sizes in bar must be set before the call. The
// rectangles of an absent bar are not touched; the two flags tell later calls to ignore them.
void VX_draw_scrollbars(const Rect& view, uint8_t vertical, uint8_t horizontal, ScrollBar* bar) {
    bar->view = view;
    bar->vertical = vertical;
    bar->horizontal = horizontal;
    if (vertical != 0) {
        VX_draw_vbar(view, &bar->vTrough, &bar->upBox, &bar->downBox);
        VX_draw_vthumb(bar->vTrough, &bar->vThumb, static_cast<int16_t>(bar->vPos),
                       static_cast<int16_t>(bar->vSize));
    }
    if (horizontal != 0) {
        VX_draw_hbar(view, &bar->hTrough, &bar->leftArrowBox, &bar->rightArrowBox);
        VX_draw_hthumb(bar->hTrough, &bar->hThumb, bar->hPos, bar->hSize);
    }
}

void VX_draw_vthumb(const Rect& trough, Rect* thumb, int16_t pos, int16_t size) {
    // A size of 0 draws nothing and leaves the stored thumb rectangle as it was.
    if (size == 0) {
        return;
    }
    const ThumbExtent e =
        thumb_extent(trough.top, trough.bottom, i16(trough.bottom - trough.top), pos, size);
    // One pixel of trough stays free on either side, while the ends may lie flush with the trough.
    const Rect h{i16(trough.left + 1), e.from, i16(trough.right - 1), e.to};
    *thumb = h;
    HideCursor();
    SetRasterOp(0);
    draw_thumb_face(trough, h, true);
    ShowCursor();
}

void VX_draw_hthumb(const Rect& trough, Rect* thumb, int32_t pos, int32_t size) {
    if (size == 0) {
        return;
    }
    const ThumbExtent e =
        thumb_extent(trough.left, trough.right, trough.right - trough.left, pos, size);
    const Rect h{e.from, i16(trough.top + 1), e.to, i16(trough.bottom - 1)};
    *thumb = h;
    HideCursor();
    SetRasterOp(0);
    draw_thumb_face(trough, h, false);
    ShowCursor();
}

// Reports one event through its outputs, all cleared first. Steps are in rows or columns and are
// not applied here; a drag changes the bar's position directly. With neither a key nor a button,
// the thumbs are repainted and the outputs stay 0.
void VX_scroll_event(ScrollBar* bar, int16_t* dx, int16_t* dy, uint8_t* reserved, uint8_t* dragged,
                     uint8_t* otherKey, uint8_t* outside, uint8_t* inView) {
    *dx = 0;
    *dy = 0;
    *reserved = 0;
    *dragged = 0;
    *otherKey = 0;
    *outside = 0;
    *inView = 0;
    const bool vertical = bar->vertical != 0;
    const bool horizontal = bar->horizontal != 0;

    // The thumbs as they stand decide the part, before they are refreshed.
    const vx_chooser::ScrollPart part =
        vx_chooser::scroll_part_at(*bar, Point{inputEvent.mouseX, inputEvent.mouseY});

    HideCursor();
    SetRasterOp(0);
    if (vertical) {
        // The old thumb is covered with the trough pattern before VX_draw_vthumb overwrites its
        // rectangle; afterwards the place to erase would be lost.
        fill_trough_pattern(bar->vThumb);
        VX_draw_vthumb(bar->vTrough, &bar->vThumb, static_cast<int16_t>(bar->vPos),
                       static_cast<int16_t>(bar->vSize));
    }
    if (horizontal) {
        fill_trough_pattern(bar->hThumb);
        VX_draw_hthumb(bar->hTrough, &bar->hThumb, bar->hPos, bar->hSize);
    }
    ShowCursor();

    // A key takes precedence over a button that is down at the same time, and the pointer's place
    // is then ignored.
    if (inputEvent.keyHit != 0) {
        switch (inputEvent.keyKind) {
        case KeyUp:
            *dy = -1;
            break;
        case KeyDown:
            *dy = 1;
            break;
        case KeyRight:
            *dx = 1;
            break;
        case KeyLeft:
            *dx = -1;
            break;
        case KeyPgUp:
            *dy = i16(-bar->pageStep);
            break;
        case KeyPgDn:
            *dy = bar->pageStep;
            break;
        default:
            *otherKey = 1;
            break;
        }
        return;
    }
    if (inputEvent.mouseButtons == 0) {
        return;
    }
    using vx_chooser::ScrollPart;
    switch (part) {
    case ScrollPart::VThumb:
        // The drag keeps control until the button is up, so mouseButtons is 0 when it returns.
        VX_drag_vthumb(bar->vTrough, &bar->vThumb, &bar->vPos);
        *dragged = 1;
        break;
    case ScrollPart::HThumb:
        VX_drag_hthumb(bar->hTrough, &bar->hThumb, &bar->hPos);
        *dragged = 1;
        break;
    case ScrollPart::None:
        // Just a press that hits no part sets inView or outside, which lets the caller tell a
        // click on the contents from one elsewhere.
        if (PointInRect(Point{inputEvent.mouseX, inputEvent.mouseY}, bar->view)) {
            *inView = 1;
        } else {
            *outside = 1;
        }
        break;
    default: {
        const Point step = vx_chooser::scroll_part_step(*bar, part);
        *dx = step.x;
        *dy = step.y;
        break;
    }
    }
}

// Tests the pointer against the rectangles stored at the last drawing. Thumb positions change the
// page areas, so the answer holds for the thumbs as last drawn, not for a vPos or hPos set since.
vx_chooser::ScrollPart vx_chooser::scroll_part_at(const ScrollBar& bar, Point p) {
    const bool vertical = bar.vertical != 0;
    const bool horizontal = bar.horizontal != 0;
    // The trough on either side of the thumb: with a trough from 100 to 300 and a thumb from 140
    // to 180, PageUp covers 100 to 140 and PageDown 180 to 300.
    const Rect vBefore{bar.vTrough.left, bar.vTrough.top, bar.vThumb.right, bar.vThumb.top};
    const Rect vAfter{bar.vThumb.left, bar.vThumb.bottom, bar.vTrough.right, bar.vTrough.bottom};
    const Rect hBefore{bar.hTrough.left, bar.hTrough.top, bar.hThumb.left, bar.hThumb.bottom};
    const Rect hAfter{bar.hThumb.right, bar.hThumb.top, bar.hTrough.right, bar.hTrough.bottom};
    const struct {
        bool present;
        const Rect& rect;
        ScrollPart part;
    } parts[] = {
        {vertical, bar.upBox, ScrollPart::Up},
        {vertical, bar.downBox, ScrollPart::Down},
        {horizontal, bar.leftArrowBox, ScrollPart::Left},
        {horizontal, bar.rightArrowBox, ScrollPart::Right},
        {vertical, vBefore, ScrollPart::PageUp},
        {vertical, vAfter, ScrollPart::PageDown},
        {horizontal, hBefore, ScrollPart::PageLeft},
        {horizontal, hAfter, ScrollPart::PageRight},
        {vertical, bar.vThumb, ScrollPart::VThumb},
        {horizontal, bar.hThumb, ScrollPart::HThumb},
    };
    // The first match wins, so the order of the table settles a point that two touching rectangles
    // both contain.
    for (const auto& candidate : parts) {
        if (candidate.present && PointInRect(p, candidate.rect)) {
            return candidate.part;
        }
    }
    return ScrollPart::None;
}

// Negative steps go up or left. With a pageStep of 10, PageUp gives a y of -10 and PageRight an x
// of 10; a thumb or None gives no step.
Point vx_chooser::scroll_part_step(const ScrollBar& bar, ScrollPart part) {
    const int16_t page = bar.pageStep;
    switch (part) {
    case ScrollPart::Up:
        return {0, -1};
    case ScrollPart::Down:
        return {0, 1};
    case ScrollPart::Left:
        return {-1, 0};
    case ScrollPart::Right:
        return {1, 0};
    case ScrollPart::PageUp:
        return {0, i16(-page)};
    case ScrollPart::PageDown:
        return {0, page};
    case ScrollPart::PageLeft:
        return {i16(-page), 0};
    case ScrollPart::PageRight:
        return {page, 0};
    default:
        return {0, 0};
    }
}

namespace {

// One drag along an axis; the thumb's outline and, while the pointer rests,
// its solid face are drawn by exclusive or and undone by drawing them again.
struct Axis {
    bool vertical;
    int16_t low(const Rect& r) const { return vertical ? r.top : r.left; }
    int16_t high(const Rect& r) const { return vertical ? r.bottom : r.right; }
    int16_t along() const { return vertical ? inputEvent.mouseY : inputEvent.mouseX; }
    // Puts the thumb around at, reaching before pixels back and after pixels on; its extent across
    // the axis is kept.
    Rect placed(const Rect& h, int16_t at, int16_t before, int16_t after) const {
        return vertical ? Rect{h.left, i16(at - before), h.right, i16(at + after)}
                        : Rect{i16(at - before), h.top, i16(at + after), h.bottom};
    }
    // Moves the pointer back to a limit of its travel. The next reading then finds it exactly
    // there, so a quick pull past the end still brings the thumb flush with the trough.
    void pull_back(const Rect& t, int16_t at) const {
        if (vertical) {
            MoveMouse(i16(t.left + 5), at);
        } else {
            MoveMouse(at, i16(t.top + 5));
        }
    }
};

// Follows the pointer until the button is up, then stores the thumb and its position. The middle
// of the thumb goes to the pointer, wherever it was grabbed. The position comes from the thumb's
// near edge, so a thumb of 40 at the end of a trough of 200 gives 80, not 100; a caller that wants
// 100 there has to compare the far edges, as the list box does.
void drag_thumb(const Axis& axis, const Rect& trough, Rect* thumb, int32_t* pos) {
    HideCursor();
    Rect h = *thumb;
    const int16_t extent = i16(axis.high(h) - axis.low(h));
    const int16_t before = i16(extent / 2);
    // An odd extent puts its spare pixel after the pointer, so the length is kept: 41 splits into
    // 20 and 21.
    const int16_t after = (extent % 2 != 0) ? i16(before + 1) : before;
    // The pointer's limits keep the whole thumb in the trough. For a trough from 100 to 300 and a
    // thumb of 41 they are 120 and 279, where the thumb lies flush at one end.
    const int16_t lowest = i16(axis.low(trough) + before);
    const int16_t highest = i16(axis.high(trough) - after);
    int16_t last = 0;
    if (left_button_down()) {
        // The panel wipes the solid thumb, leaving an empty trough for the outline to be drawn on.
        VX_panel(trough);
        SetRasterOp(2);
        SetPenRasterOp(2);
        SetFillPattern(1);
        // Mixing in the pattern's background beforehand makes the exclusive or give dragColour
        // itself on background pixels.
        SetPenColor(i16(scrollStyle.dragColour ^ scrollStyle.patternBack));
        SetPenSize(1, 1);
        FrameRect(h);
    }
    while (left_button_down()) {
        read_mouse();
        const int16_t at = axis.along();
        if (at != last && at >= lowest && at <= highest) {
            last = at;
            // The outline is drawn again at its old place to remove it, and only then may h
            // change; the other order would leave the old outline on the screen.
            FrameRect(h);
            h = axis.placed(h, at, before, after);
            FrameRect(h);
        } else if (at < lowest) {
            axis.pull_back(trough, lowest);
        } else if (at > highest) {
            axis.pull_back(trough, highest);
        }
        PaintRect(h);
        // Waits with the solid face showing until the pointer moves along the axis or the button
        // is let go. The PaintRect after it must use the same h to take the face away again.
        do {
            read_mouse();
        } while (left_button_down() && axis.along() == last);
        PaintRect(h);
    }
    *pos = percent_of(axis.low(h) - axis.low(trough), axis.high(trough) - axis.low(trough));
    // Plain drawing has to be back before the trough and the thumb are repainted, or they would be
    // mixed with the outline still on the screen.
    SetRasterOp(0);
    SetPenRasterOp(0);
    VX_panel(trough);
    draw_thumb_face(trough, h, axis.vertical);
    *thumb = h;
    ShowCursor();
}

} // namespace

void VX_drag_vthumb(const Rect& trough, Rect* thumb, int32_t* pos) {
    drag_thumb(Axis{true}, trough, thumb, pos);
}

void VX_drag_hthumb(const Rect& trough, Rect* thumb, int32_t* pos) {
    drag_thumb(Axis{false}, trough, thumb, pos);
}
