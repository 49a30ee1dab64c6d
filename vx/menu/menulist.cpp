#include "vx/menu/menulist.h"

#include <algorithm>
#include <new>

int16_t menuMouseMode = 1;

namespace {

bool item_in_range(int16_t item) {
    return item >= 1 && item <= kMenuMaxItems;
}

void copy_cut(char* dest, std::string_view text) {
    const auto n = std::min<std::size_t>(text.size(), kMenuTextMax);
    std::copy_n(text.data(), n, dest);
    dest[n] = '\0';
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
    const int16_t n = std::clamp<int16_t>(list->count, 0, kMenuMaxItems);
    for (int16_t i = 1; i <= n; ++i)
        list->itemText[i].reset();
}

void VX_menu_set_text(MenuList* list, int16_t item, std::string_view text) {
    if (!item_in_range(item) || !list->itemText[item])
        return;
    copy_cut(list->itemText[item].get(), text);
}

void VX_menu_set_title(MenuList* list, std::string_view text) {
    copy_cut(list->title.data(), text);
}

std::string_view VX_menu_text(const MenuList* list, int16_t item) {
    if (!item_in_range(item) || !list->itemText[item])
        return {};
    const char* p = list->itemText[item].get();
    return {p, std::find(p, p + kMenuTextMax, '\0')};
}

int16_t VX_text_equal(std::string_view a, std::string_view b) {
    return a == b ? 1 : 0;
}

int16_t VX_item_selectable(int16_t i, const MenuList* list) {
    if (!item_in_range(i) || !list->itemText[i])
        return 0;
    return (VX_menu_text(list, i) != kMenuSeparator && list->enabled[i] != 0) ? 1 : 0;
}

int16_t VX_is_cancel_key(const struct InputEvent&) {
    return 0;
}

int16_t VX_menu_hotkey(const struct InputEvent&, MenuList*) {
    return 0;
}

void VX_menu_unhighlight(MenuList*) {}
