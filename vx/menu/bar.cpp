#include "vx/menu/bar.h"

#include <algorithm>
#include <limits>
#include <string>

#include "pc/speech.h"
#include "vx/core/vx.h"
#include "vx/menu/detail.h"
#include "vx/menu/pulldown.h"
#include "vx/save/savestack.h"

using namespace vx_menu;

namespace {

int16_t entry_count(const MenuList* list) {
    return std::clamp<int16_t>(list->count, 0, kMenuMaxItems);
}

// The largest x a bar reaches: its box and the shadow beside it stay within
// 16 bits, however many and however long its entries are.
constexpr int kBarMaxX = std::numeric_limits<int16_t>::max() - shadowDX;

int16_t saturated(int x) {
    return i16(std::min(x, kBarMaxX));
}

// The x where entry i's label starts: the entries before it each take their
// text and two blanks.
int entry_x(const MenuList* bar, int16_t item) {
    int x = bar->left + colours.hMargin;
    for (int16_t j = 1; j < item; ++j)
        x += StringWidth(VX_menu_text(bar, j)) + 2 * charWidth;
    return x;
}

// The rectangle a press must hit to pick entry i.
Rect pick_rect(const MenuList* bar, int16_t item) {
    const int x0 = entry_x(bar, item);
    Rect r;
    VX_set_rect(&r, saturated(x0), i16(bar->top + 2),
                saturated(x0 + StringWidth(VX_menu_text(bar, item))), i16(bar->box.bottom - 1));
    return r;
}

void pick(MenuList* bar, int16_t item) {
    const Rect r = pick_rect(bar, item);
    bar->dropX = r.left;
    bar->highlight = r;
    pc::say_highlight(VX_menu_text(bar, item), bar);
    CursorHidden hidden;
    InvertRect(r);
}

// A letter (by its key where the character is not an ASCII letter), a digit
// or "*".
bool is_bar_hot_key(const InputEvent& key) {
    const uint8_t c = VX_key_letter(key);
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*';
}

bool left_down() {
    return (inputEvent.mouseButtons & 4) != 0;
}

// A key while the pull-down hangs, left pending: Down, Up, Enter or one of
// the pull-down's hot letters goes into it, a sideways arrow to the
// neighbouring entry; any other key leaves result as it is.
void follow_key(MenuList* pulldown, int16_t* result) {
    const int16_t step = i16(lineHeight + colours.vMargin);
    const bool arrowIn =
        inputEvent.keyChar == 0 && (inputEvent.keyKind == KeyDown || inputEvent.keyKind == KeyUp);
    if (arrowIn || inputEvent.keyChar == kEnterChar || VX_menu_hotkey(inputEvent, pulldown) > 0) {
        inputEvent.mouseY = i16(inputEvent.mouseY + step);
        MoveMouse(inputEvent.mouseX, inputEvent.mouseY);
        *result = 0;
    }
    if (inputEvent.keyChar == 0 &&
        (inputEvent.keyKind == KeyLeft || inputEvent.keyKind == KeyRight)) {
        inputEvent.mouseY = i16(inputEvent.mouseY + step);
        MoveMouse(inputEvent.mouseX, inputEvent.mouseY);
        *result = -2;
    }
}

int16_t first_selectable_row(const MenuList* list) {
    const int16_t n = entry_count(list);
    for (int16_t i = 1; i <= n; ++i) {
        if (VX_item_selectable(i, list))
            return i;
    }
    return 0;
}

// The entry was clicked (pressed and let go on it): the pull-down stays open
// with its first row highlighted until the next press or key. A press in it
// goes into it, a press on another entry picks that one (the button is still
// down for the bar), a press on the entry or anywhere else closes it once
// the button is up; a key acts as it does on a pull-down opened by keys.
void stay_open(MenuList* bar, MenuList* pulldown, const Rect& entry, int16_t* result) {
    const int16_t row = first_selectable_row(pulldown);
    const Rect before = pulldown->highlight;
    Rect shown{};
    if (row > 0) {
        pulldown->current = row;
        VX_highlight_item(row, pulldown, &shown);
        pc::say_highlight(vx_menu::RowWords::of(pulldown, row), pulldown);
    }
    VX_wait_event(4);
    if (row > 0) {
        CursorHidden hidden;
        InvertRect(shown);
        pulldown->highlight = before;
    }
    if (inputEvent.keyHit) {
        menuMouseMode = 0;
        follow_key(pulldown, result);
        return;
    }
    const int16_t x = inputEvent.mouseX;
    const int16_t y = inputEvent.mouseY;
    if (point_in(x, y, pulldown->box)) {
        *result = 0;
    } else if (point_in(x, y, bar->box) && !point_in(x, y, entry)) {
        *result = -1;
    } else {
        VX_wait_release(4);
        *result = -3;
    }
}

// clickOpens: the entry was picked by this press, so letting go on it
// leaves the pull-down open.
void follow_mouse(MenuList* bar, MenuList* pulldown, const Rect& entry, bool clickOpens,
                  int16_t* result) {
    for (;;) {
        VX_poll();
        if (inputEvent.keyHit) {
            *result = -2;
            return;
        }
        const int16_t x = inputEvent.mouseX;
        const int16_t y = inputEvent.mouseY;
        if (left_down() && point_in(x, y, pulldown->box)) {
            *result = 0;
            return;
        }
        if (left_down() && point_in(x, y, bar->box) && !point_in(x, y, entry)) {
            *result = -1;
            return;
        }
        if (!left_down()) {
            if (clickOpens && point_in(x, y, entry))
                stay_open(bar, pulldown, entry, result);
            else
                *result = -3;
            return;
        }
    }
}

} // namespace

void VX_bar_draw(MenuList* bar, bool save) {
    PortGuard port;
    VirtualOff();
    CursorHidden hidden;
    SetRasterOp(0);
    SetTextAlign(0, 0);
    menuMouseMode = 1;

    if (bar->shadow && bar->right > screenRect.right - shadowDX)
        bar->right = i16(screenRect.right - 2 * shadowDX);
    // A bar too narrow for its entries is widened to hold them all.
    const int16_t n = entry_count(bar);
    int need = bar->left;
    for (int16_t i = 1; i <= n; ++i)
        need += StringWidth(VX_menu_text(bar, i)) + 2 * charWidth;
    if (bar->right < need)
        bar->right = saturated(need);

    VX_set_rect(&bar->box, bar->left, bar->top, bar->right,
                i16(bar->top + lineHeight + 2 * colours.vMargin));
    vx_core::open_popup(bar->box, save, bar->shadow);

    SetFillPattern(1);
    SetPenColor(colours.popupBack);
    PaintRect(bar->box);
    SetBackColor(colours.popupBack);
    SetPenColor(colours.popupText);

    MoveTo(i16(bar->left + colours.hMargin), i16(bar->top + lineHeight + colours.vMargin));
    for (int16_t i = 1; i <= n; ++i) {
        std::string label(VX_menu_text(bar, i));
        if (i < n)
            label += "  ";
        VX_draw_label(label, colours.hotLetter, colours.popupText);
    }
    SetPenColor(colours.frameColour);
    FrameRect(bar->box);
}

void VX_bar_choose(int16_t* choice, MenuList* bar) {
    PortGuard port;
    VirtualOff();
    VX_wait_event(4);
    *choice = -1;
    bar->dropX = -1;
    menuMouseMode = inputEvent.keyHit ? 0 : 1;

    if (menuMouseMode == 0) {
        if (VX_is_cancel_key(inputEvent)) {
            *choice = -2;
            inputEvent.keyHit = 0;
            return;
        }
        if (is_bar_hot_key(inputEvent))
            *choice = VX_menu_hotkey(inputEvent, bar);
        if (inputEvent.keyChar == 0 &&
            (inputEvent.keyKind == KeyLeft || inputEvent.keyKind == KeyRight))
            *choice = VX_menu_hotkey(inputEvent, bar);
        inputEvent.keyHit = 0;
        // An arrow in a bar without entries stays on an entry that is not
        // there: nothing is picked.
        if (*choice > entry_count(bar))
            *choice = -1;
        if (*choice > 0)
            pick(bar, *choice);
        return;
    }

    if (inputEvent.mouseButtons != 4 || !point_in(inputEvent.mouseX, inputEvent.mouseY, bar->box))
        return;
    const int16_t n = entry_count(bar);
    for (int16_t i = 1; i <= n; ++i) {
        if (point_in(inputEvent.mouseX, inputEvent.mouseY, pick_rect(bar, i))) {
            pick(bar, i);
            *choice = i;
            return;
        }
    }
}

void VX_bar_drop(const MenuList* bar, MenuList* pulldown) {
    pulldown->left = bar->dropX;
    pulldown->top = bar->box.bottom;
}

void VX_bar_follow(MenuList* bar, MenuList* pulldown, int16_t* result) {
    PortGuard port;
    VirtualOff();
    Rect entry;
    VX_set_rect(&entry, bar->highlight.left, bar->box.top, bar->highlight.right, bar->box.bottom);
    *result = -99;
    // Only a press that picked the entry can be a click that opens it.
    const bool clickOpens = menuMouseMode == 1;

    if (menuMouseMode == 0) {
        // The pull-down shows its last chosen item while the user decides.
        const Rect& hl = pulldown->highlight;
        const bool showLast = pulldown->current > 0 && !is_zero(hl) &&
                              hl.left >= pulldown->box.left && hl.right <= pulldown->box.right;
        auto toggle_last = [&](bool movePointerY) {
            if (showLast) {
                CursorHidden hidden;
                InvertRect(hl);
                if (movePointerY)
                    inputEvent.mouseY = i16(hl.top + 7);
            }
        };
        toggle_last(true);
        inputEvent.keyHit = 0;
        VX_wait_event(4);
        if (inputEvent.mouseButtons == 4) {
            menuMouseMode = 1;
            toggle_last(true);
        } else {
            follow_key(pulldown, result);
            toggle_last(false);
            return;
        }
    }
    follow_mouse(bar, pulldown, entry, clickOpens, result);
}
