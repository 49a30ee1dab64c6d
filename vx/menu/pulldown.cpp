/*
 * Sizes, draws, titles and moves a pull-down box and finds out which row the user picks, by keys
 * or by mouse. VX_pull_draw comes first: it settles the box, its right edge and the rows shown,
 * which VX_pull_title and the row tracking then use. menuMouseMode selects the way of choosing: 0
 * goes to choose_keyboard, 1 to track_mouse, and VX_pull_run switches between them until there is
 * an answer. The inverted row lives in list->highlight, and a shown flag passed down the calls
 * tells whether it is on the screen. Rows are also spoken as the highlight reaches them, through
 * words that a RowWords object can replace.
 */
#include "vx/menu/pulldown.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "pc/speech.h"
#include "vx/core/vx.h"
#include "vx/menu/detail.h"
#include "vx/menu/pulldown_detail.h"
#include "vx/save/savestack.h"

using namespace vx_menu;

namespace {

// Keeps row loops inside the per-item arrays whatever count holds: -3 gives 0, 90 gives 70.
int16_t item_limit(const MenuList* list) {
    return std::clamp<int16_t>(list->count, 0, kMenuMaxItems);
}

// Reads at most 79 characters, so the view stays inside the title array even when no terminator is
// found.
std::string_view title_text(const MenuList* list) {
    const char* p = list->title.data();
    return {p, strnlen(p, kMenuTextMax)};
}

// Innermost live RowWords; the others hang behind it through outer_.
vx_menu::RowWords* rowWords = nullptr;

// The row said last and the utterance it was: a row the highlight stays on
// (the chooser asks again at every event) is said again only after other
// words.
struct SaidRow {
    std::string words;
    uint64_t utterance = 0;
};
SaidRow saidRow;

void say_row(const MenuList* list, int16_t item) {
    std::string words = vx_menu::RowWords::of(list, item);
    if (words == saidRow.words && pc::utterances() == saidRow.utterance)
        return;
    pc::say_highlight(words, list);
    // The counter is read after speaking, so it covers this row's own utterance and a later
    // difference means something else was said.
    saidRow = {std::move(words), pc::utterances()};
}

// A titled box (a message box) says its title with its current row.
void say_title(const MenuList* list) {
    std::string words = vx_menu::RowWords::of(list, list->current);
    pc::say(std::string(title_text(list)) + " " + words);
    // Records the current row as said, so the say_row that follows does not repeat it right after
    // the title.
    saidRow = {std::move(words), pc::utterances()};
}

// Refreshes only the mouse fields; a key pending in inputEvent is left as it is.
void read_mouse() {
    ReadMouse(&inputEvent.mouseX, &inputEvent.mouseY, &inputEvent.cursorLevel,
              &inputEvent.mouseButtons);
}

bool pointer_in(const Rect& r) {
    return point_in(inputEvent.mouseX, inputEvent.mouseY, r);
}

// The selectable row whose band holds y (the later row wins on a shared
// boundary line); -2 over a margin, a separator or a disabled row.
int16_t row_at(const MenuList* list, int16_t y) {
    int16_t found = -2;
    const int16_t last = std::min(list->lastShown, item_limit(list));
    for (int16_t i = std::max<int16_t>(list->firstShown, 1); i <= last; ++i) {
        // With top 100, vMargin 4 and lineHeight 16, row 1 spans 104 to 120 and row 2 spans 120 to
        // 136. At y = 120 row 2 wins, unless it cannot be selected; then row 1 stays found.
        const int bandTop = list->top + colours.vMargin + (i - 1) * lineHeight;
        const int bandBottom = bandTop + lineHeight;
        if (VX_item_selectable(i, list) && y >= bandTop && y <= bandBottom)
            found = i;
    }
    return found;
}

void highlight_row(MenuList* list, int16_t item) {
    Rect r;
    VX_highlight_item(item, list, &r);
}

// Inverting twice restores the pixels, so this one call both shows and removes the row. It changes
// no flag: the caller must keep its shown flag in step, or the next call does the opposite of what
// is wanted.
void invert_highlight(const MenuList* list) {
    CursorHidden hidden;
    InvertRect(list->highlight);
}

// Mouse tracking while the left button is held in the box. *shown tells
// whether a row is left inverted on the screen.
int16_t track_mouse(MenuList* list, bool* shown) {
    // 0 means no row visited yet, since rows count from 1.
    int16_t last = 0;
    for (;;) {
        int16_t choice = -2;
        for (;;) {
            if (!pointer_in(list->box)) {
                // The row left inverted goes with the highlight record.
                if (*shown)
                    invert_highlight(list);
                *shown = false;
                list->highlight = Rect{};
                return -1;
            }
            choice = row_at(list, inputEvent.mouseY);
            if (choice != -2)
                break;
            // The button state must be exactly 4; a second button joining in ends the tracking
            // just as letting go does.
            if (inputEvent.mouseButtons != 4) {
                // Let go over no row: nothing is chosen. A pointer that
                // then only moves onto a row must not choose it.
                if (*shown)
                    invert_highlight(list);
                *shown = false;
                list->highlight = Rect{};
                return -1;
            }
            // Still held over a margin, separator or disabled row: the row inverted before stays
            // inverted until the pointer reaches another row or leaves the box.
            read_mouse();
        }
        if (last != 0 && choice != last && *shown) {
            invert_highlight(list);
            *shown = false;
        }
        // Acts only on a change of row; this loop polls constantly and would otherwise highlight
        // the same row over and over.
        if (choice != last) {
            highlight_row(list, choice);
            say_row(list, choice);
            *shown = true;
            last = choice;
        }
        read_mouse();
        // Let go on a row: that row is the answer, and it stays inverted with *shown true for the
        // caller.
        if (inputEvent.mouseButtons != 4)
            return choice;
    }
}

// Each turn shows the current row, waits for an event and takes the row off again before moving
// on. A key that VX_menu_hotkey resolves to a row only moves the highlight there; Enter or Right
// accepts it. An accepted row stays inverted. The keys that end the choice are not consumed here,
// so the caller can still see them.
int16_t choose_keyboard(MenuList* list, bool* shown) {
    int16_t choice = list->current;
    inputEvent.mouseX = i16(list->left + 7);
    inputEvent.mouseY = i16(list->top + lineHeight / 2);
    for (;;) {
        *shown = false;
        // A current item beyond the list (an empty list starts on item 1)
        // is no row: nothing is inverted for it and it is never answered.
        const bool onRow = choice >= 1 && choice <= item_limit(list);
        if (onRow) {
            // Four pixels above the lower edge of the row's band. With vMargin 4 and lineHeight
            // 16, row 2 covers 20 to 36 below top and the pointer goes to 32, so row_at finds the
            // same row if the mouse takes over.
            inputEvent.mouseY = i16(list->top + colours.vMargin + choice * lineHeight - 4);
            highlight_row(list, choice);
            *shown = true;
            say_row(list, choice);
        }
        MoveMouse(inputEvent.mouseX, inputEvent.mouseY);
        VX_wait_event(4);

        if (inputEvent.mouseButtons == 4) {
            menuMouseMode = 1;
            // track_mouse starts with no row of its own, so the keyboard's row must be off the
            // screen before it begins.
            if (*shown)
                invert_highlight(list);
            *shown = false;
            return track_mouse(list, shown);
        }
        // The key kind counts only when the key carries no character.
        const uint16_t kind = inputEvent.keyChar == 0 ? inputEvent.keyKind : uint16_t{KeyNone};
        // A position beyond the list answers -1; a 0 or -1 left by the last VX_menu_hotkey is
        // returned as it is.
        if (inputEvent.keyChar == kEnterChar || kind == KeyRight)
            return (choice > 0 && !onRow) ? int16_t{-1} : choice;
        // Home and End close the menu here, before VX_menu_hotkey could treat them as moves.
        if (kind == KeyEsc || kind == KeyPgUp || kind == KeyPgDn || kind == KeyHome ||
            kind == KeyEnd || kind == KeyLeft) {
            // Only a row actually shown is inverted back.
            if (*shown)
                invert_highlight(list);
            *shown = false;
            return -1;
        }
        if (*shown)
            invert_highlight(list);
        *shown = false;
        // May be 0 or -1 for a key that does not cancel; the loop then goes on with no row
        // inverted.
        choice = VX_menu_hotkey(inputEvent, list);
        if (choice <= 0 && VX_is_cancel_key(inputEvent))
            return choice;
        inputEvent.keyHit = 0;
    }
}

} // namespace

void VX_pull_draw(MenuList* list, bool save) {
    PortGuard port;
    VirtualOff();
    SetRasterOp(0);
    CursorHidden hidden;
    SetTextAlign(0, 1);
    const int16_t n = item_limit(list);
    list->firstShown = 1;
    list->lastShown = n;

    // The longest text by character count, title included, sets the width; only that one is
    // measured.
    std::string_view widest = title_text(list);
    for (int16_t i = 1; i <= n; ++i) {
        if (VX_menu_text(list, i).size() > widest.size())
            widest = VX_menu_text(list, i);
    }
    const int16_t w = StringWidth(widest);
    const int16_t h = colours.hMargin;
    const int16_t v = colours.vMargin;
    VX_set_rect(&list->box, list->left, list->top, i16(list->left + w + 2 * h),
                i16(list->top + n * lineHeight + 2 * v));

    // left shifts by as much as the box did, because the rows are drawn from left and not from the
    // box.
    const Rect across = vx_core::fit_across(list->box, shadowDX);
    list->left = i16(list->left + across.left - list->box.left);
    list->box = across;
    // Room for the shadow is kept even when the list casts none. With the screen ending at 480,
    // shadowDY 6 and a box bottom of 490, d is 16 and the box ends at 474.
    if (list->box.bottom + shadowDY > screenRect.bottom) {
        const int16_t d = i16(list->box.bottom - screenRect.bottom + shadowDY);
        list->box.top = i16(list->box.top - d);
        list->box.bottom = i16(list->box.bottom - d);
        list->top = i16(list->top - d);
    }
    list->right = list->box.right;

    // Must follow the placing above and precede the painting below: it needs the final box and the
    // screen still untouched.
    vx_core::open_popup(list->box, save, list->shadow);

    SetFillPattern(1);
    SetPenColor(colours.popupBack);
    PaintRect(list->box);
    SetPenColor(colours.frameColour);
    SetPenSize(colours.frameWidth, colours.frameWidth);
    FrameRect(list->box);
    SetPenSize(1, 1);
    SetPenColor(colours.popupText);
    SetBackColor(colours.popupBack);

    // A box cut at the screen's edge shows the beginning of each row.
    const int room = list->box.right - list->box.left - 2 * h;
    for (int16_t i = list->firstShown; i <= list->lastShown; ++i) {
        // The baseline of row i is the lower edge of the band row_at gives it; change both
        // together or clicks pick the wrong row.
        const Point at{i16(list->left + h), i16(list->top + i * lineHeight + v)};
        MoveTo(at.x, at.y);
        const std::string_view text = VX_menu_text(list, i);
        if (text == kMenuSeparator) {
            // Back over the margin to the box's left edge and up half a line, so the rule crosses
            // the full box width through the middle of the row.
            MoveRel(i16(-h), i16(-(lineHeight / 2)));
            SetPenColor(colours.frameColour);
            LineRel(i16(room + 2 * h), 0);
            SetPenColor(colours.popupText);
            continue;
        }
        const std::string_view shown = vx_core::fitting_text(text, room);
        VX_draw_label(shown, colours.hotLetter, colours.popupText);
        if (list->enabled[i])
            continue;
        if (shown.size() == text.size()) {
            VX_grey_item(list, i, 3, colours.popupBack);
        } else {
            // Drawing the label moved the pen, and the grey must start where the text did.
            // VX_grey_item is given the item and not the cut text, so a shortened row is greyed
            // through its visible part.
            MoveTo(at.x, at.y);
            VX_grey_text(shown, 3, colours.popupBack);
        }
    }

    SetBackColor(colours.desktopColour);
    if (menuMouseMode == 0) {
        inputEvent.mouseX = list->left;
        inputEvent.mouseY = i16(list->top + lineHeight / 2);
        MoveMouse(inputEvent.mouseX, inputEvent.mouseY);
    }
}

// Needs left, top and right as VX_pull_draw left them. The bar stands on the box's top edge and is
// lineHeight + vMargin high. With save it makes a save of its own, apart from the box's, and
// VX_pull_move relies on there being two.
void VX_pull_title(MenuList* list, bool save) {
    PortGuard port;
    CursorHidden hidden;
    VirtualOff();
    SetRasterOp(0);
    SetTextAlign(0, 1);
    const int16_t baseline = i16(list->top - colours.vMargin);
    const int16_t barTop = i16(baseline - lineHeight);
    VX_set_rect(&list->titleBar, list->left, barTop, list->right, list->top);

    if (save)
        vx_core::save_popup_area(list->titleBar, list->shadow);
    SetFillPattern(1);
    if (list->shadow) {
        // Only the right side gets a strip, since the box adjoins the bar below.
        Rect strip;
        VX_set_rect(&strip, i16(list->titleBar.right + 1), i16(list->titleBar.top + shadowDY),
                    i16(list->titleBar.right + shadowDX), i16(list->titleBar.bottom + shadowDY));
        SetPenColor(colours.shadowColour);
        PaintRect(strip);
    }
    SetPenColor(colours.titleBack);
    PaintRect(list->titleBar);
    SetBackColor(colours.titleBack);

    MoveTo(list->left, baseline);
    SetPenColor(colours.titleGlyph);
    DrawString("!");
    // The pen's place after the glyph becomes the right edge of the close box, so it must be read
    // before the pen moves again.
    const int16_t x1 = PenX();

    // A title wider than its bar shows its beginning between the two glyphs.
    const std::string_view title =
        vx_core::fitting_text(title_text(list), list->right - list->left - 2 * colours.hMargin);
    SetPenColor(colours.titleText);
    MoveTo(i16(list->left + (list->right - list->left - StringWidth(title)) / 2 + 1), baseline);
    DrawString(title);

    const int16_t x2 = i16(list->right - charWidth);
    SetPenColor(colours.titleGlyph);
    MoveTo(x2, baseline);
    DrawString("D");

    VX_set_rect(&list->rightBox, x2, barTop, list->right, list->top);
    VX_set_rect(&list->closeBox, list->left, barTop, x1, list->top);
    SetPenColor(colours.frameColour);
    FrameRect(list->rightBox);
    FrameRect(list->closeBox);
    MoveTo(x1, barTop);
    LineTo(x2, barTop);
}

int16_t vx_menu::pull_choose_tracked(MenuList* list, bool* shown) {
    PortGuard port;
    VirtualOff();
    SetRasterOp(0);
    // Takes the place from the box as drawn, because row_at and the pointer placing count from
    // left and top.
    list->left = list->box.left;
    list->top = list->box.top;
    *shown = false;
    int16_t choice = -1;
    if (menuMouseMode == 0) {
        choice = choose_keyboard(list, shown);
    } else {
        // In mouse mode this does not wait for a press: unless the left button is already down in
        // the box, the answer is -1 at once.
        read_mouse();
        if (inputEvent.mouseButtons == 4 && pointer_in(list->box))
            choice = track_mouse(list, shown);
    }
    // A cancelled choice is not stored, though VX_menu_hotkey may already have moved current.
    if (choice >= 1)
        list->current = choice;
    return choice;
}

// Drops the word on whether a row is still inverted; after an answer of 1 or more it is.
void VX_pull_choose(int16_t* choice, MenuList* list) {
    bool shown = false;
    *choice = pull_choose_tracked(list, &shown);
}

// Alternates between keyboard and mouse until one of them gives an answer. A key during mouse
// following returns to the keyboard chooser, and a press during the keyboard choice that ends
// without a row leads to mouse following. On return choice is the row, or 0 or less when the box
// was closed without one.
void VX_pull_run(MenuList* list, int16_t* choice, bool movable) {
    PortGuard port;
    VirtualOff();
    SetRasterOp(0);
    const bool titled = list->title[0] != '\0';
    if (titled)
        say_title(list);
    for (;;) {
        if (menuMouseMode == 0) {
            VX_pull_choose(choice, list);
            read_mouse();
            // A click let go in the box over no row answers nothing: the
            // box stays open, now followed by the mouse.
            const bool missedRow = *choice == -1 && menuMouseMode == 1 && pointer_in(list->box);
            // Also goes on while the left button is still held, as when the pointer was dragged
            // out of the box.
            if (inputEvent.mouseButtons != 4 && !missedRow)
                return;
            menuMouseMode = 1;
            inputEvent.keyHit = 0;
        }
        *choice = 0;
        bool done = false;
        inputEvent.keyHit = 0;
        read_mouse();
        while (menuMouseMode == 1) {
            VX_poll();
            bool leftDown = inputEvent.mouseButtons == 4;
            if (inputEvent.keyHit) {
                // keyHit is not cleared on this path, so the key is not used up by the change of
                // mode.
                menuMouseMode = 0;
                break;
            }
            // The close box lies inside the title bar, so it has to be excluded or pressing it
            // would start a drag.
            if (movable && titled && leftDown && pointer_in(list->titleBar) &&
                !pointer_in(list->closeBox)) {
                VX_pull_move(list);
                // The drag ends only when the button is up, so the press seen before it is used up
                // and must not count as a click below.
                leftDown = false;
            }
            if (leftDown && pointer_in(list->box)) {
                bool shown = false;
                *choice = pull_choose_tracked(list, &shown);
                if (*choice <= 0 && shown && !is_zero(list->highlight))
                    invert_highlight(list);
            } else if (titled && leftDown && pointer_in(list->closeBox)) {
                *choice = -1;
                done = true;
                CursorHidden hidden;
                VX_beep(444, 50);
                // An even number of inversions leaves the close box looking as it did.
                for (int k = 0; k < 4; ++k) {
                    InvertRect(list->closeBox);
                    VX_delay(250);
                }
            } else if (inputEvent.mouseButtons > 0) {
                // A press elsewhere, or another button, closes the box. choice keeps its value: 0,
                // or -1 if an earlier drag left the box.
                done = true;
            }
            if (menuMouseMode == 0)
                break;
            if (*choice >= 1 || done)
                return;
        }
    }
}

void VX_pull_beside(const MenuList* parent, MenuList* child) {
    child->left = parent->highlight.right;
    // Raised by the margin so that the child's first row starts level with the parent's highlight:
    // highlight top 120 and vMargin 4 give top 116 and a first row at 120.
    child->top = i16(parent->highlight.top - colours.vMargin);
    // A highlight of no height means no row is inverted; the child then goes to the top right
    // corner of the parent's box.
    if (parent->highlight.top == parent->highlight.bottom) {
        child->left = parent->box.right;
        child->top = parent->box.top;
    }
    // The pointer goes where the child's first row will be, once the child's
    // place is settled.
    if (menuMouseMode == 0) {
        // Drops the key that opened the child, so it does not act in the child as well.
        inputEvent.keyHit = 0;
        MoveMouse(i16(child->left + 7), i16(child->top + colours.vMargin + lineHeight / 2));
    }
}

// Moves rect with the mouse while the button is held; x and y are the mouse position rect
// currently belongs to. The outline may leave the screen during the drag and is brought back only
// at the end.
void VX_drag_outline(Rect* rect, int16_t x, int16_t y) {
    // Half the size of the cross at the pointer, scaled to the screen: a height of 480 gives 7.
    const int16_t s = i16((screenRect.bottom - screenRect.top) / 80 + 1);
    SetPenRasterOp(2);
    SetRasterOp(2);
    // Held in an optional so that the pointer can return before the function ends, once the last
    // outline is gone.
    std::optional<CursorHidden> hidden(std::in_place);
    auto draw_marks = [&] {
        const int16_t mx = inputEvent.mouseX;
        const int16_t my = inputEvent.mouseY;
        SetPenColor(15);
        FrameRect(*rect);
        SetPenColor(colours.dragOutline);
        MoveTo(i16(mx - s), i16(my - s));
        LineTo(i16(mx + s), i16(my + s));
        MoveTo(i16(mx - s), i16(my + s));
        LineTo(i16(mx + s), i16(my - s));
    };
    while (inputEvent.mouseButtons == 4 || inputEvent.mouseButtons == 5) {
        // Only the step since the last position: from x = 100 to mouseX = 110 the rect moves by
        // 10, and x then becomes 110.
        const int16_t dx = i16(inputEvent.mouseX - x);
        const int16_t dy = i16(inputEvent.mouseY - y);
        *rect = Rect{i16(rect->left + dx), i16(rect->top + dy), i16(rect->right + dx),
                     i16(rect->bottom + dy)};
        draw_marks();
        // Read into locals because draw_marks uses inputEvent's position; that must stay unchanged
        // until the second draw has removed the first.
        int16_t px = 0, py = 0, level = 0, buttons = 0;
        do {
            ReadMouse(&px, &py, &level, &buttons);
        } while (px == inputEvent.mouseX && py == inputEvent.mouseY && buttons != 0);
        draw_marks();
        x = inputEvent.mouseX;
        y = inputEvent.mouseY;
        read_mouse();
    }
    SetRasterOp(0);
    SetPenRasterOp(0);
    hidden.reset();

    int16_t dx = 0, dy = 0;
    if (rect->right > screenRect.right)
        dx = i16(screenRect.right - rect->right);
    if (rect->bottom > screenRect.bottom)
        dy = i16(screenRect.bottom - rect->bottom);
    // Left and top are checked last and so win for a rect larger than the screen. On a screen from
    // 0 to 640, a rect from 20 to 700 first gets dx = -60, then -20, and starts at 0.
    if (rect->left + dx < screenRect.left)
        dx = i16(screenRect.left - rect->left);
    if (rect->top + dy < screenRect.top)
        dy = i16(screenRect.top - rect->top);
    *rect = Rect{i16(rect->left + dx), i16(rect->top + dy), i16(rect->right + dx),
                 i16(rect->bottom + dy)};
}

// Works only for a box whose drawing and title were both saved and are the top two entries of the
// SaveStack: the two pops uncover the screen, and the redraw at the end saves both again, ready
// for the next move.
void VX_pull_move(MenuList* list) {
    PortGuard port;
    SetRasterOp(0);
    VX_pop_rect(&kitStatus);
    VX_pop_rect(&kitStatus);
    SetPenRasterOp(0);
    SetRasterOp(2);
    SetPenColor(colours.popupText);
    SetBackColor(colours.popupBack);

    // The height of the title bar. With it and the shadow added, the outline covers the whole
    // window, and keeping it on the screen keeps those parts there too.
    const int16_t grow = i16(lineHeight + colours.vMargin);
    Rect r = list->box;
    r.top = i16(r.top - grow);
    if (list->shadow) {
        r.right = i16(r.right + shadowDX);
        r.bottom = i16(r.bottom + shadowDY);
    }
    VX_drag_outline(&r, inputEvent.mouseX, inputEvent.mouseY);
    r.top = i16(r.top + grow);
    if (list->shadow) {
        r.right = i16(r.right - shadowDX);
        r.bottom = i16(r.bottom - shadowDY);
    }
    list->box = r;
    // VX_pull_draw rebuilds the box from left and top, so setting the box alone would put it back
    // in the old place.
    list->left = r.left;
    list->top = r.top;

    SetPenColor(colours.popupText);
    SetBackColor(colours.popupBack);
    SetPenRasterOp(0);
    VX_pull_draw(list, true);
    // After the box, since the title bar takes its right edge from it and its save must lie on
    // top.
    VX_pull_title(list, true);
}

// Puts itself in front of the chain on construction, so its words apply to this list until it is
// destroyed.
vx_menu::RowWords::RowWords(const MenuList* list, std::function<std::string(int16_t)> words)
    : list_(list), words_(std::move(words)), outer_(std::exchange(rowWords, this)) {}

// Restores the previous head, which is right only when objects go in the reverse order of their
// making, as nested locals do.
vx_menu::RowWords::~RowWords() {
    rowWords = outer_;
}

// The innermost object made for this very list wins, and those of other lists are passed over.
// Without one the item's own text is used, or an empty string for a row outside the list.
std::string vx_menu::RowWords::of(const MenuList* list, int16_t row) {
    for (const RowWords* w = rowWords; w != nullptr; w = w->outer_) {
        if (w->list_ == list)
            return w->words_(row);
    }
    if (row < 1 || row > item_limit(list))
        return {};
    return std::string(VX_menu_text(list, row));
}
