#include "vx/chooser/listbox.h"

#include <cstring>
#include <string>

#include "gfx/gfx.h"
#include "pc/clock.h"
#include "pc/dosnames.h"
#include "vx/chooser/list_scroll.h"
#include "vx/core/held_repeat.h"
#include "vx/core/int16.h"
#include "vx/core/vx.h"
#include "vx/menu/menulist.h"
#include "vx/menu/pulldown.h"
#include "vx/save/savestack.h"

using vx_core::i16;

namespace {

bool has_text(const char* text) {
    return text != nullptr && text[0] != '\0';
}

Point pointer() {
    return Point{inputEvent.mouseX, inputEvent.mouseY};
}

void paint_in(const Rect& r, int16_t colour) {
    HideCursor();
    SetFillPattern(1);
    SetPenColor(colour);
    PaintRect(r);
    ShowCursor();
}

int16_t thumb_percent(int32_t count, int32_t entryCount) {
    if (entryCount <= 0) {
        return 0;
    }
    return static_cast<int16_t>(count * 100 / entryCount);
}

void redraw_bar(ScrollBar* bar) {
    VX_panel(bar->vTrough);
    VX_draw_vthumb(bar->vTrough, &bar->vThumb, static_cast<int16_t>(bar->vPos),
                   static_cast<int16_t>(bar->vSize));
}

void refill(MenuList* rowMenu, FileList* list, uint8_t filterActive) {
    paint_in(rowMenu->box, colours.popupBack);
    VX_fill_rows(rowMenu, list, rowMenu->left, rowMenu->top, list->pageRows, list->topEntry,
                 filterActive);
}

// A row as said: the file's DOS name and its place in the whole list.
std::string row_words(const FileList* list, int16_t topEntry, int16_t row) {
    const int entry = topEntry + row - 1;
    if (entry < 1 || entry > list->entryCount)
        return {};
    return pc::upper_name(list->name(entry)) + ", " + std::to_string(entry) + " of " +
           std::to_string(list->entryCount);
}

// Steps the list by d rows, n times over; true when the top moved.
bool step_list(FileList* list, ScrollBar* bar, const vx_chooser::ListPage& page, int d, int n) {
    bool moved = false;
    for (int i = 0; i < n; ++i) {
        const auto top = vx_chooser::stepped_top(list->topEntry, d, page);
        if (!top) {
            break;
        }
        list->topEntry = *top;
        moved = true;
    }
    if (moved) {
        bar->vPos = thumb_percent(list->topEntry - 1, list->entryCount);
    }
    return moved;
}

bool is_paging_key(uint16_t kind) {
    return kind == KeyHome || kind == KeyEnd || kind == KeyPgUp || kind == KeyPgDn;
}

// True when the pointer is on the list box or, for a scrolling list, on its
// scroll bar.
bool pointer_on_list(const ScrollBar* bar, uint8_t scrollable) {
    const Point p = pointer();
    const bool onBar =
        scrollable != 0 && (PointInRect(p, bar->vTrough) || PointInRect(p, bar->upBox) ||
                            PointInRect(p, bar->downBox));
    return PointInRect(p, bar->view) || onBar;
}

// Runs the row menu over the event, each row said as its entry; the row
// chosen, or -1 for none.
int16_t choose_row(MenuList* rowMenu, const FileList* list) {
    int16_t row = -1;
    const vx_menu::RowWords words(rowMenu,
                                  [&](int16_t r) { return row_words(list, list->topEntry, r); });
    VX_pull_choose(&row, rowMenu);
    return row;
}

// A key the list leaves to its caller: one without a character or a control
// letter other than Enter, unless it pages.
bool is_unhandled_key() {
    const uint8_t ch = inputEvent.keyChar;
    return !is_paging_key(inputEvent.keyKind) &&
           (ch == 0 || (is_control_letter(ch) && ch != kEnterChar));
}

// The row chosen: a disabled one picked by key loses its highlight; an
// enabled one ticks or unticks its entry, which becomes the code.
void pick_row(MenuList* rowMenu, FileList* list, int16_t row, bool keyed, int16_t* code) {
    if (row > 0 && row <= rowMenu->count && rowMenu->enabled[row] == 0 && keyed) {
        // Enter on a disabled row picks nothing; its highlight goes all the
        // same, or the next highlighting would invert it back on and leave a
        // second bar behind when the highlight moves.
        VX_menu_unhighlight(rowMenu);
    }
    if (row > 0 && row <= rowMenu->count && rowMenu->enabled[row] != 0) {
        const int entry = list->topEntry + row - 1;
        VX_menu_unhighlight(rowMenu);
        rowMenu->current = row;
        if (entry >= 1 && entry <= list->entryCount) {
            list->marked[entry] = list->marked[entry] != 0 ? 0 : 1;
            VX_draw_tick(i16(rowMenu->box.left + colours.hMargin),
                         i16(rowMenu->box.top + colours.vMargin + row * lineHeight),
                         list->marked[entry] != 0 ? colours.tickColour : colours.popupBack);
            *code = i16(entry);
        }
    }
}

// Home, End, PgUp and PgDn move the page and draw it anew.
void page_by_key(MenuList* rowMenu, FileList* list, ScrollBar* bar,
                 const vx_chooser::ListPage& page, uint8_t scrollable, uint8_t filterActive) {
    const auto top = vx_chooser::paged_top(inputEvent.keyKind, list->topEntry, page);
    if (!top) {
        return;
    }
    list->topEntry = *top;
    bar->vPos = thumb_percent(list->topEntry - 1, list->entryCount);
    paint_in(rowMenu->box, colours.popupBack);
    if (scrollable != 0) {
        redraw_bar(bar);
    }
    VX_fill_rows(rowMenu, list, rowMenu->left, rowMenu->top, list->pageRows, list->topEntry,
                 filterActive);
}

// A press on the scroll bar: its code, the list moved as the bar says (a
// drag, a step) and drawn anew. Returns the step in rows, 0 for none.
int16_t press_bar(MenuList* rowMenu, FileList* list, ScrollBar* bar,
                  const vx_chooser::ListPage& page, uint8_t filterActive, int16_t* code) {
    int16_t dx = 0;
    int16_t dy = 0;
    uint8_t reserved = 0;
    uint8_t dragged = 0;
    uint8_t otherKey = 0;
    uint8_t outside = 0;
    uint8_t inView = 0;
    VX_scroll_event(bar, &dx, &dy, &reserved, &dragged, &otherKey, &outside, &inView);
    if (otherKey != 0) {
        *code = kListBarKey;
    } else if (outside != 0) {
        *code = kListOutside;
    } else if (inView == 0) {
        *code = kListScrolled;
    }
    if (dragged != 0) {
        const bool atEnd = bar->vThumb.bottom == bar->vTrough.bottom;
        list->topEntry = vx_chooser::dragged_top(bar->vPos, atEnd, page);
        if (atEnd) {
            bar->vPos = 100;
        }
    }
    step_list(list, bar, page, dy, 1);
    redraw_bar(bar);
    refill(rowMenu, list, filterActive);
    return dy;
}

// The step of a press held on an arrow or beside the thumb repeats by the
// clock until the button is let go. True when a key came during the hold: it
// is the list's next event.
bool follow_held_step(MenuList* rowMenu, FileList* list, ScrollBar* bar,
                      const vx_chooser::ListPage& page, int16_t dy, uint8_t filterActive) {
    const vx_chooser::ScrollPart part = vx_chooser::scroll_part_at(*bar, pointer());
    vx_core::HeldRepeat repeat(pc::clock_ms());
    for (;;) {
        pc::wake_at_ms(repeat.next_due());
        VX_poll();
        if (inputEvent.keyHit != 0) {
            return true;
        }
        const uint64_t now = pc::clock_ms();
        const bool held = (inputEvent.mouseButtons & 4) != 0;
        // A release counts the steps due until it was seen.
        int steps = 0;
        if (vx_chooser::scroll_part_at(*bar, pointer()) == part) {
            steps = repeat.take(now);
        } else {
            repeat.skip(now);
        }
        if (steps > 0 && step_list(list, bar, page, dy, steps)) {
            redraw_bar(bar);
            refill(rowMenu, list, filterActive);
        }
        if (!held) {
            return false;
        }
    }
}

} // namespace

int16_t VX_longest_name(const FileList* list, int16_t* index) {
    int16_t longest = 0;
    *index = 1;
    for (int i = 1; i <= list->entryCount; ++i) {
        const auto length = static_cast<int16_t>(std::strlen(list->name(i)));
        if (length > longest) {
            longest = length;
            *index = i16(i);
        }
    }
    return longest;
}

void VX_draw_tick(int16_t x, int16_t y, int16_t colour) {
    const int16_t h = lineHeight;
    HideCursor();
    SetRasterOp(0);
    SetPenColor(colour);
    MoveTo(i16(x - 15), i16(y - h / 2));
    LineRel(2, i16(h / 2));
    LineTo(x, i16(y - h));
    ShowCursor();
}

void VX_fill_rows(MenuList* rowMenu, FileList* list, int16_t left, int16_t top, int16_t rows,
                  int16_t first, uint8_t filterActive) {
    rowMenu->left = left;
    rowMenu->top = top;
    if (rows > rowMenu->count) {
        rows = rowMenu->count;
    }
    for (int j = 1; j <= rows; ++j) {
        const int i = first + j - 1;
        const bool inList = i >= 1 && i <= list->entryCount;
        VX_menu_set_text(rowMenu, i16(j), inList ? list->name(i) : "");
        if (filterActive != 0 && inList) {
            rowMenu->enabled[j] = list->filterMarked[i] == 0 ? 1 : 0;
        }
    }
    rowMenu->shadow = 0;
    // The rows' own frame is drawn in the background colour, so it is not seen.
    const int16_t frame = colours.frameColour;
    colours.frameColour = colours.popupBack;
    VX_pull_draw(rowMenu, false);
    colours.frameColour = frame;
    for (int j = 1; j <= rows; ++j) {
        const int i = first + j - 1;
        const bool marked = i >= 1 && i <= list->entryCount && list->marked[i] != 0;
        VX_draw_tick(i16(rowMenu->box.left + colours.hMargin),
                     i16(rowMenu->box.top + colours.vMargin + j * lineHeight),
                     marked ? colours.tickColour : colours.popupBack);
    }
    SetPenSize(1, 1);
}

ListBoxGeometry list_box_geometry(const ListBoxContent& c) {
    const int16_t hMargin = colours.hMargin;
    const int16_t vMargin = colours.vMargin;
    ListBoxGeometry g{};
    g.rows = c.rows;
    g.scrolling = true;
    if (c.entryCount <= c.rows) {
        g.rows = c.entryCount;
        g.scrolling = false;
    }
    g.headerHeight = 0;
    if (c.titled) {
        g.headerHeight = i16(2 * vMargin + lineHeight);
        if (c.subtitled) {
            g.headerHeight = i16(g.headerHeight + lineHeight);
        }
    }
    Rect& box = g.box;
    SetRect(&box, c.x, c.y, i16(c.x + 2 * hMargin + c.longestLength * charWidth + 16),
            i16(c.y + g.headerHeight + 3 * vMargin + g.rows * lineHeight));
    if (c.titled && c.titleWidth > box.right - box.left) {
        box.right = i16(box.left + c.titleWidth + hMargin);
    }
    if (c.subtitled && c.subtitleWidth > box.right - box.left) {
        box.right = i16(box.left + c.subtitleWidth + hMargin);
    }
    if (g.scrolling) {
        g.scrollArea =
            Rect{box.left, i16(box.top + g.headerHeight + vMargin), box.right, box.bottom};
        box.right = i16(box.right + hMargin + 22);
    } else {
        box.right = i16(box.right + hMargin);
    }
    box.bottom = i16(box.bottom + vMargin + 1);
    // A list box that would pass the screen's right edge moves left (the
    // chooser starts at mid-screen); one wider than the screen loses the
    // right part of its heading line, never its scroll bar.
    const Rect across = vx_core::fit_across(box, 0);
    const int16_t dx = i16(across.left - box.left);
    const int16_t cut = i16(box.right + dx - across.right);
    box = across;
    if (g.scrolling) {
        g.scrollArea.left = i16(g.scrollArea.left + dx);
        g.scrollArea.right = i16(g.scrollArea.right + dx - cut);
    }
    g.rowsLeft = i16(c.x + dx + 15);
    g.rowsTop = i16(c.y + vMargin + g.headerHeight);
    return g;
}

namespace {

// The box, its frame and, when the listing is longer than a page, its bar.
void paint_list_box(const ListBoxGeometry& g, ScrollBar* bar) {
    SetRasterOp(0);
    SetFillPattern(1);
    SetPenColor(colours.popupBack);
    PaintRect(g.box);
    SetPenSize(1, 1);
    SetPenColor(colours.frameColour);
    FrameRect(g.box);
    bar->view = g.box;
    if (g.scrolling) {
        VX_draw_scrollbars(g.scrollArea, 1, 0, bar);
        VX_draw_vthumb(bar->vTrough, &bar->vThumb, static_cast<int16_t>(bar->vPos),
                       static_cast<int16_t>(bar->vSize));
    }
}

// The title and the subtitle, each cut to the box's width.
void draw_heading(const Rect& box, const char* title, const char* subtitle, bool subtitled) {
    int16_t status = 0;
    const int width = box.right - box.left;
    MoveTo(box.left, box.top);
    VX_notice(vx_core::fitting_text(title, width), box, 2, &status);
    if (subtitled) {
        MoveTo(box.left, i16(box.top + 2 * lineHeight));
        VX_notice(vx_core::fitting_text(subtitle, width), box, 2, &status);
    }
}

bool any_filter_marked(const FileList* list) {
    for (int i = 1; i <= list->entryCount; ++i) {
        if (list->filterMarked[i] != 0)
            return true;
    }
    return false;
}

} // namespace

void VX_draw_file_list(int16_t x, int16_t y, MenuList* rowMenu, FileList* list, const char* title,
                       const char* subtitle, uint8_t save, int16_t rows, Rect* listRect,
                       ScrollBar* bar) {
    HideCursor();
    list->pageRows = rows;
    bar->vSize = thumb_percent(rows, list->entryCount);
    bar->vPos = thumb_percent(list->topEntry - 1, list->entryCount);
    const bool titled = has_text(title);
    const bool subtitled = titled && has_text(subtitle);
    int16_t longest = 1;
    ListBoxContent content{x, y, rows, list->entryCount, VX_longest_name(list, &longest)};
    content.titled = titled;
    content.subtitled = subtitled;
    content.titleWidth = titled ? StringWidth(title) : 0;
    content.subtitleWidth = subtitled ? StringWidth(subtitle) : 0;
    const ListBoxGeometry g = list_box_geometry(content);
    *listRect = g.box;
    if (save != 0) {
        VX_push_rect(*listRect, &kitStatus);
    }
    paint_list_box(g, bar);
    if (titled) {
        draw_heading(g.box, title, subtitle, subtitled);
    }
    VX_menu_alloc(g.rows, rowMenu, &kitStatus);
    // Entries the filter marked stay marked: their rows are disabled from the
    // first drawing on, not only after the first page change.
    VX_fill_rows(rowMenu, list, g.rowsLeft, g.rowsTop, g.rows, list->topEntry,
                 any_filter_marked(list) ? 1 : 0);
    ShowCursor();
}

void VX_list_event(MenuList* rowMenu, FileList* list, ScrollBar* bar, uint8_t scrollable,
                   uint8_t filterActive, int16_t* code) {
    bar->pageStep = list->pageRows;
    // The pointer as the reading that woke the caller left it: a second
    // reading here could already see the button let go, and the row
    // tracking and the scroll bar would then miss a short click.
    if (inputEvent.keyHit == 0 && !pointer_on_list(bar, scrollable)) {
        *code = kListOutside;
        return;
    }
    *code = kListNothing;
    if (list->entryCount < 1) {
        return;
    }
    const vx_chooser::ListPage page{list->entryCount, list->pageRows};
    bar->vSize = thumb_percent(list->pageRows, list->entryCount);
    list->topEntry = vx_chooser::held_top(list->topEntry, page, scrollable != 0);
    bar->vPos = thumb_percent(list->topEntry - 1, list->entryCount);

    // A key means keyboard mode, a press mouse mode: in keyboard mode the row
    // menu would first move the pointer to its highlighted row, and a click
    // after keyboard use would pick that row instead of the one clicked.
    const bool keyed = inputEvent.keyHit != 0;
    menuMouseMode = keyed ? 0 : 1;
    const int16_t row = choose_row(rowMenu, list);
    if (keyed && inputEvent.keyKind == KeyRight) {
        VX_menu_unhighlight(rowMenu);
    }
    if (keyed && is_unhandled_key()) {
        *code = kListUnhandled;
        return;
    }
    pick_row(rowMenu, list, row, keyed, code);
    if (keyed) {
        page_by_key(rowMenu, list, bar, page, scrollable, filterActive);
        menuMouseMode = 1;
    }

    if (scrollable == 0 || inputEvent.mouseButtons == 0 || PointInRect(pointer(), rowMenu->box)) {
        return;
    }
    const int16_t dy = press_bar(rowMenu, list, bar, page, filterActive, code);
    if (dy != 0 && !keyed && follow_held_step(rowMenu, list, bar, page, dy, filterActive)) {
        VX_list_event(rowMenu, list, bar, scrollable, filterActive, code);
        return;
    }
    inputEvent.mouseButtons = 0;
    inputEvent.keyHit = 0;
}
