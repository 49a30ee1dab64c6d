/*
 * Keeps the item lists that menus share and turns key presses into a choice among their items.
 * VX_menu_alloc must come first; the setters then fill the texts, and VX_menu_hotkey reads them,
 * the enabled flags and the hot keys to find an item and record it in current. Item numbers are
 * checked against the array size and for a buffer before a text is touched.
 */
#include "vx/menu/menulist.h"

#include <algorithm>
#include <new>

#include "vx/core/bounded_text.h"
#include "vx/core/vx.h"
#include "vx/menu/detail.h"

using namespace vx_menu;

namespace {

bool item_in_range(int16_t item) {
    return item >= 1 && item <= kMenuMaxItems;
}

// The number of items the arrays can hold of count, whatever count says.
int16_t item_limit(const MenuList* list) {
    // Loops over items go through this limit, so a count set too high cannot lead them past the
    // arrays.
    return std::clamp<int16_t>(list->count, 0, kMenuMaxItems);
}

bool is_navigation(uint16_t kind) {
    return kind == KeyHome || kind == KeyEnd || kind == KeyUp || kind == KeyDown ||
           kind == KeyLeft || kind == KeyRight;
}

// Steps current by delta (+1 or -1) over the items that cannot be chosen,
// wrapping at the ends; after one round without a selectable item current
// stays as it was.
int16_t step_current(MenuList* list, int delta) {
    const int16_t n = item_limit(list);
    int c = list->current;
    // At most n steps are tried, which ends the search when nothing can be chosen. With item 2 of
    // 3 a separator, Down goes from 1 to 3, and from 3 wraps to 1.
    for (int tries = 0; tries < n; ++tries) {
        c += delta;
        if (c > n)
            c = 1;
        if (c < 1)
            c = n;
        if (VX_item_selectable(i16(c), list)) {
            list->current = i16(c);
            break;
        }
    }
    return list->current;
}

} // namespace

void VX_menu_alloc(int16_t n, MenuList* list, int16_t* status) {
    if (n > kMenuMaxItems) {
        *status = -1;
        return;
    }
    *status = 0;
    for (int16_t i = 1; i <= n; ++i) {
        try {
            list->itemText[i] = std::make_unique<char[]>(kMenuTextSize);
        } catch (const std::bad_alloc&) {
            *status = -1;
            return;
        }
        list->itemText[i][0] = '\0';
        list->enabled[i] = 1;
        list->hotChar[i] = 0;
        list->hotScan[i] = 0;
    }
    // A negative n skips the loop above and gives an empty list.
    const int16_t count = std::max<int16_t>(n, 0);
    list->buttonCount = count;
    list->count = count;
    list->shadow = 1;
    list->endItemA = -1;
    list->endItemB = -1;
    list->current = 1;
    list->highlight = Rect{};
    list->title[0] = '\0';
}

void VX_menu_free(MenuList* list) {
    const int16_t n = item_limit(list);
    // The reset pointers become null, so VX_menu_text gives "" for these items afterwards. count
    // is left as it was.
    for (int16_t i = 1; i <= n; ++i)
        list->itemText[i].reset();
}

void VX_menu_set_text(MenuList* list, int16_t item, std::string_view text) {
    if (!item_in_range(item) || !list->itemText[item])
        return;
    vx_core::copy_cut(std::span<char>(list->itemText[item].get(), kMenuTextSize), text);
}

void VX_menu_set_title(MenuList* list, std::string_view text) {
    vx_core::copy_cut(list->title, text);
}

std::string_view VX_menu_text(const MenuList* list, int16_t item) {
    if (!item_in_range(item) || !list->itemText[item])
        return {};
    const char* p = list->itemText[item].get();
    // The search stops after 79 characters even if no terminator is found. The view points into
    // the item's own buffer, so it must not be used after the item is freed or given a new text.
    return {p, static_cast<std::size_t>(std::find(p, p + kMenuTextMax, '\0') - p)};
}

int16_t VX_text_equal(std::string_view a, std::string_view b) {
    return a == b ? 1 : 0;
}

int16_t VX_item_selectable(int16_t i, const MenuList* list) {
    if (!item_in_range(i) || !list->itemText[i])
        return 0;
    // Only a text that is exactly "_" is a separator; an underscore within a longer text does not
    // count.
    return (VX_menu_text(list, i) != kMenuSeparator && list->enabled[i] != 0) ? 1 : 0;
}

int16_t VX_is_cancel_key(const struct InputEvent& key) {
    // A key whose character the code page lacks is a letter key, not a way out.
    if (key.keyHit && key.keyChar == 0 && !is_navigation(key.keyKind) && key.keyKind != KeyNoChar)
        return 1;
    if (is_control_letter(key.keyChar) && key.keyChar != kEnterChar)
        return 1;
    return 0;
}

int16_t VX_menu_hotkey(const struct InputEvent& key, MenuList* list) {
    const int16_t n = item_limit(list);
    if (key.keyHit) {
        // Hot keys are tried before the cancel test, so a key that would otherwise close the menu
        // can still be given to an item. A key without a character is matched by its scan code,
        // with hotChar 0.
        for (int16_t i = 1; i <= n; ++i) {
            if ((key.keyChar != 0 && key.keyChar == list->hotChar[i]) ||
                (key.keyChar == list->hotChar[i] && key.keyCode2 == list->hotScan[i])) {
                list->current = i;
                return i;
            }
        }
    }
    if (VX_is_cancel_key(key))
        return -1;
    if (!key.keyHit)
        return 0;
    if (key.keyChar != 0 || key.keyKind == KeyNoChar) {
        const auto c = static_cast<char>(VX_key_letter(key));
        if (c == 0)
            return -1;
        // The letter may stand anywhere in the text and the first enabled item holding it wins:
        // with "Open" and "Save As", S picks item 2.
        for (int16_t i = 1; i <= n; ++i) {
            if (list->enabled[i] && VX_menu_text(list, i).find(c) != std::string_view::npos) {
                list->current = i;
                return i;
            }
        }
        return -1;
    }
    switch (key.keyKind) {
    case KeyDown:
    case KeyRight:
        return step_current(list, +1);
    case KeyUp:
    case KeyLeft:
        return step_current(list, -1);
    case KeyHome:
        list->current = 1;
        return 1;
    case KeyEnd:
        list->current = list->count;
        return list->count;
    default:
        return 0;
    }
}

void VX_menu_unhighlight(MenuList* list) {
    // A list with nothing highlighted has an all-zero rectangle; inverting it
    // would flip the pixel at the screen's corner.
    if (is_zero(list->highlight))
        return;
    PortGuard port;
    VirtualOff();
    CursorHidden hidden;
    // The rectangle stays in highlight, so a second call would show the inverted row again.
    InvertRect(list->highlight);
}
