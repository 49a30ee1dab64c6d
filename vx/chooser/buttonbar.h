#pragma once
// Button bars: a MenuList with layout 3 whose items are raised buttons at
// their own positions; a click toggles a button's pressed state.
#include <cstdint>

struct MenuList;

void VX_button_bar_bounds(MenuList* bar);
void VX_button_bar_draw(MenuList* bar, uint8_t save);
void VX_button_bar_click(MenuList* bar);
