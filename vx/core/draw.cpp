/*
 * Supplies the geometry, background saving and text effects that pop-ups are drawn with. For a new
 * pop-up, open_popup saves what will be covered and then paints the shadow, leaving the box itself
 * to the caller. Drawing goes through the graphics port's current pen, colours and raster op, and
 * several functions leave these changed, so a caller has to set its own again.
 */
#include "vx/core/draw.h"

#include <algorithm>
#include <array>

#include "gfx/gfx.h"
#include "vx/core/colours.h"
#include "vx/core/int16.h"
#include "vx/core/metrics.h"
#include "vx/save/savestack.h"

using vx_core::i16;

using PortState = std::array<uint8_t, kPortStateSize>;

// Two passes: AND with the pattern over white, then OR over black.
void vx_core::grey_area(const Rect& area, int16_t pattern, int16_t colour) {
    // Under 0-bits, AND with 15 and OR with 0 both keep a 4-bit pixel. Under 1-bits the result is
    // colour whatever was there: old 10 with colour 12 gives 8 after the AND and 12 after the OR.
    SetFillPattern(pattern);
    SetRasterOp(7);
    SetPenColor(colour);
    SetBackColor(15);
    PaintRect(area);
    SetFillPattern(pattern);
    SetRasterOp(1);
    SetPenColor(colour);
    SetBackColor(0);
    PaintRect(area);
}

Rect vx_core::fit_across(const Rect& box, int16_t shadowWidth) {
    return fit_across(box, shadowWidth, screenRect);
}

Rect vx_core::fit_across(const Rect& box, int16_t shadowWidth, const Rect& screen) {
    auto moved = [](Rect r, int dx) {
        return Rect{i16(r.left + dx), r.top, i16(r.right + dx), r.bottom};
    };
    // On a screen 0..639 with shadow 5, a box 500..650 is 16 over and moves to 484..634. A box
    // 10..700 is 66 over but has only 10 columns to its left, so it moves to 0..690 and is then
    // cut to 0..634.
    Rect r = box;
    const int over = r.right + shadowWidth - screen.right;
    if (over > 0)
        r = moved(r, -std::min(over, std::max(0, r.left - screen.left)));
    if (r.left < screen.left)
        r = moved(r, screen.left - r.left);
    // Only a box wider than the screen is still over: it loses its right part.
    if (r.right + shadowWidth > screen.right)
        r.right = i16(std::max<int>(r.left, screen.right - shadowWidth));
    return r;
}

Rect vx_core::on_screen(const Rect& rect) {
    const Rect r{std::max(rect.left, screenRect.left), std::max(rect.top, screenRect.top),
                 std::min(rect.right, screenRect.right), std::min(rect.bottom, screenRect.bottom)};
    // Crossed edges mean no overlap: 650..700 against a screen ending at 639 would give left 650,
    // right 639.
    return (r.left > r.right || r.top > r.bottom) ? rect : r;
}

std::string_view vx_core::fitting_text(std::string_view text, int width) {
    std::size_t n = text.size();
    // Ends at an empty view when not even the first character fits. The result points into the
    // caller's text, so it lives no longer than that.
    while (n > 0 && StringWidth(text.substr(0, n)) > width)
        --n;
    return text.substr(0, n);
}

void VX_set_rect(Rect* rect, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    rect->left = std::min(x1, x2);
    rect->right = std::max(x1, x2);
    rect->top = std::min(y1, y2);
    rect->bottom = std::max(y1, y2);
}

void VX_save_under(const Rect& rect) {
    Rect area;
    // One rectangle covers both box and shadow, as the shadow only reaches right and down: columns
    // 10..100 are saved as 10..105.
    VX_set_rect(&area, rect.left, rect.top, i16(rect.right + shadowDX),
                i16(rect.bottom + shadowDY));
    int16_t status = 0;
    VX_push_rect(vx_core::on_screen(area), &status);
}

void vx_core::save_popup_area(const Rect& box, uint8_t shadow) {
    if (shadow != 0) {
        VX_save_under(box);
    } else {
        VX_push_rect(vx_core::on_screen(box), &kitStatus);
    }
}

void vx_core::open_popup(const Rect& box, bool save, uint8_t shadow) {
    // Saving has to come before the shadow, or the shadow's pixels would be saved as background
    // and come back when the pop-up closes.
    if (save) {
        save_popup_area(box, shadow);
    }
    if (shadow != 0) {
        VX_draw_shadow(box);
    }
}

void VX_draw_shadow(const Rect& rect) {
    Rect area;
    VX_set_rect(&area, i16(rect.left + shadowDX), i16(rect.top + shadowDY),
                i16(rect.right + shadowDX), i16(rect.bottom + shadowDY));
    SetPenColor(colours.shadowColour);
    PaintRect(area);
}

void VX_draw_label(std::string_view text, int16_t hotColour, int16_t textColour) {
    const int16_t x = PenX();
    const int16_t y = PenY();
    SetPenColor(textColour);
    DrawString(text);
    const int16_t xEnd = PenX();
    // Only A to Z count, so a label without them stays in textColour. In "eXit" the X is found at
    // index 1 and drawn again, offset by the width of "e".
    const auto hot =
        std::find_if(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (hot == text.end()) {
        return;
    }
    const auto before = static_cast<std::size_t>(hot - text.begin());
    const int16_t w = before == 0 ? int16_t{0} : StringWidth(text.substr(0, before));
    MoveTo(i16(x + w), y);
    SetPenColor(hotColour);
    if (colourCount == 2) {
        VX_grey_text(text.substr(before, 1), hotPattern, colours.popupBack);
    } else {
        DrawChar(*hot);
    }
    // Drawing the hot letter moved the pen back into the text and changed its colour; both are put
    // right for whatever the caller draws next.
    SetPenColor(textColour);
    MoveTo(xEnd, y);
}

void VX_grey_text(std::string_view text, int16_t pattern, int16_t colour) {
    // Taken before grey_area changes the raster op, pattern and colours, so that the caller's
    // settings can be put back afterwards.
    PortState state{};
    GetPortState(state.data());
    const int16_t x = PenX();
    const int16_t y = PenY();
    Rect area;
    VX_set_rect(&area, x, i16(y - lineHeight), i16(x + StringWidth(text)), y);
    vx_core::grey_area(area, pattern, colour);
    MoveTo(x, y);
    SetRasterOp(0);
    SetFillPattern(0);
    SetPortState(state.data());
}

void VX_invert_inset(const Rect& rect) {
    Rect inset;
    VX_set_rect(&inset, i16(rect.left + 4), i16(rect.top + 3), i16(rect.right - 4),
                i16(rect.bottom - 3));
    // The cursor is hidden so that its own pixels are not inverted along with the button.
    // Inverting the same rectangle again restores the earlier look.
    HideCursor();
    InvertRect(inset);
    ShowCursor();
}

void VX_notice(std::string_view text, const Rect& rect, int16_t style, int16_t* status) {
    *status = 0;
    auto y = PenY();
    if (style < 0 || y < rect.top || y > rect.bottom) {
        *status = kNoticeOutside;
        return;
    }
    // With top 100, lineHeight 14 and vMargin 4, a pen at 105 is moved to 118. The limit below it
    // comes second and wins in a low rectangle.
    if (rect.top + lineHeight > y) {
        y = i16(rect.top + lineHeight + colours.vMargin);
    }
    if (y > rect.bottom - 1) {
        y = i16(rect.bottom - 1);
    }
    const int16_t w = StringWidth(text);
    if (rect.right - rect.left < w) {
        *status = kNoticeTooWide;
        return;
    }
    // Half the spare width goes to the left: 80 pixels of text in 100..300 start at 160.
    const auto x = i16(rect.left + i16(rect.right - rect.left - w) / 2);
    switch (style) {
    case 0:
        SetPenColor(colours.titleText);
        SetBackColor(colours.titleBack);
        break;
    case 1: {
        Rect band;
        // The band stays one pixel inside the left and right edges, which spares a frame drawn
        // there.
        VX_set_rect(&band, i16(rect.left + 1), i16(y - lineHeight + 1), i16(rect.right - 1),
                    i16(y + 5));
        SetPenColor(colours.titleBack);
        HideCursor();
        PaintRect(band);
        ShowCursor();
        SetPenColor(colours.titleText);
        SetBackColor(colours.titleBack);
        break;
    }
    case 2:
        SetPenColor(colours.popupText);
        SetBackColor(colours.popupBack);
        break;
    case 3:
        SetPenColor(colours.noticeText);
        SetBackColor(colours.popupBack);
        break;
    default:
        break;
    }
    MoveTo(x, y);
    HideCursor();
    DrawString(text);
    ShowCursor();
}
