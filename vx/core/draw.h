#pragma once
// Drawing helpers shared by every pop-up: rectangles, the area saved under a
// pop-up with its drop shadow, labels with a hot letter, greying, inverted
// highlights and centred notice lines.
#include <cstdint>
#include <string_view>

#include "gfx/rect.h"

struct MenuList;

// Drop shadow offset: the pop-up's rectangle moved right and down.
inline constexpr int16_t shadowDX = 5;
inline constexpr int16_t shadowDY = 5;

// The rectangle with corners (x1, y1) and (x2, y2) given in any order.
void VX_set_rect(Rect* rect, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Pushes rect and its shadow area onto the save stack (status not looked at).
void VX_save_under(const Rect& rect);
// Paints rect moved by the shadow offset in shadowColour.
void VX_draw_shadow(const Rect& rect);

namespace vx_core {
// Keeps what a pop-up's box will cover on the save stack: with a shadow the
// box and its shadow area (VX_save_under), without one the box alone, its
// status in kitStatus.
void save_popup_area(const Rect& box, uint8_t shadow);
// What a pop-up does before it paints its box: save_popup_area when save is
// set, then the drop shadow when it casts one.
void open_popup(const Rect& box, bool save, uint8_t shadow);
// The place of a pop-up's box across the screen, shadowWidth being how far
// its shadow reaches right: moved left until box and shadow end at the last
// column (or right, when it starts left of the first), never left of the
// first; a box still too wide is cut so that its shadow ends at the last
// column. A box that fits is returned as it is.
Rect fit_across(const Rect& box, int16_t shadowWidth);
// The same across a given screen rather than the kit's.
Rect fit_across(const Rect& box, int16_t shadowWidth, const Rect& screen);
// rect's part on the screen; rect itself when none of it is on the screen.
Rect on_screen(const Rect& rect);
// The longest beginning of text no wider than width pixels.
std::string_view fitting_text(std::string_view text, int width);
// Sets the pixels of area under pattern's 1-bits to colour and leaves the
// others; raster op, fill pattern and colours are left changed.
void grey_area(const Rect& area, int16_t pattern, int16_t colour);
} // namespace vx_core
// Draws text at the pen in textColour with its first capital letter in
// hotColour (dimmed with hotPattern on a 2-colour screen); the pen ends after
// the text.
void VX_draw_label(std::string_view text, int16_t hotColour, int16_t textColour);
// Sets the pixels under pattern's 1-bits to colour over the cells of text
// placed at the pen (pen y = baseline), leaving the others as they were.
void VX_grey_text(std::string_view text, int16_t pattern, int16_t colour);
// The two item helpers live with the menu list, in vx/menu/item_draw.cpp.
// VX_grey_text over the text of item of a pull-down list.
void VX_grey_item(const MenuList* list, int16_t item, int16_t pattern, int16_t colour);
// Inverts the row of item (from 1) of a pull-down and records it as the
// list's highlight and in *rect; nothing happens for item < 0.
void VX_highlight_item(int16_t item, MenuList* list, Rect* rect);
// Inverts rect shrunk by 4 across and 3 down: the pressed look of a button.
void VX_invert_inset(const Rect& rect);

// VX_notice statuses besides 0.
inline constexpr int16_t kNoticeOutside = -1; // pen line outside rect, or style < 0
inline constexpr int16_t kNoticeTooWide = -2; // text wider than rect
// Writes text centred across rect on the pen's line (moved down to the first
// full text row when the pen is in the top one). Styles: 0 titleText on
// titleBack, 1 the same on a painted band, 2 popupText on popupBack,
// 3 noticeText on popupBack, 4 and above the current colours.
void VX_notice(std::string_view text, const Rect& rect, int16_t style, int16_t* status);
