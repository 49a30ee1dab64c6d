#pragma once
// The file list box: a framed box of at most a page of names with tick marks,
// a title and subtitle, and a vertical scroll bar when the listing is longer.
#include <cstdint>

#include "gfx/rect.h"
#include "vx/chooser/filelist.h"
#include "vx/chooser/scrollbar.h"

struct MenuList;

// Result codes of VX_list_event besides an entry number (>= 1).
inline constexpr int16_t kListNothing = -1;   // nothing picked
inline constexpr int16_t kListBarKey = -2;    // a key reached the bar that is not its own
inline constexpr int16_t kListOutside = -3;   // pointer outside the list box and its bar
inline constexpr int16_t kListScrolled = -4;  // the scroll bar was used
inline constexpr int16_t kListUnhandled = -5; // Esc, Ctrl+Enter, other control or extended keys

// What the list box shows, and where (x, y) it starts.
struct ListBoxContent {
    int16_t x = 0, y = 0;
    int16_t rows = 0;          // a page of rows
    int16_t entryCount = 0;    // entries in the listing
    int16_t longestLength = 0; // characters of the longest name
    bool titled = false, subtitled = false;
    int16_t titleWidth = 0, subtitleWidth = 0; // in pixels
};
// Where the list box stands: its box moved left to fit the screen, the bar's
// area (when the listing is longer than a page), the rows shown and where
// they start.
struct ListBoxGeometry {
    Rect box;
    Rect scrollArea;
    int16_t rows = 0;
    int16_t headerHeight = 0;
    int16_t rowsLeft = 0, rowsTop = 0;
    bool scrolling = false;
};
ListBoxGeometry list_box_geometry(const ListBoxContent& content);

void VX_draw_file_list(int16_t x, int16_t y, MenuList* rowMenu, FileList* list, const char* title,
                       const char* subtitle, uint8_t save, int16_t rows, Rect* listRect,
                       ScrollBar* bar);
void VX_fill_rows(MenuList* rowMenu, FileList* list, int16_t left, int16_t top, int16_t rows,
                  int16_t first, uint8_t filterActive);
// A tick 15 pixels wide and one line high ending at (x, y - lineHeight).
void VX_draw_tick(int16_t x, int16_t y, int16_t colour);
// Length of the longest name; index receives the first entry of that length.
int16_t VX_longest_name(const FileList* list, int16_t* index);
void VX_list_event(MenuList* rowMenu, FileList* list, ScrollBar* bar, uint8_t scrollable,
                   uint8_t filterActive, int16_t* code);
