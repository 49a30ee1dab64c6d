#pragma once
// Internal to the menu modules.
#include <cstdint>

#include "vx/menu/menulist.h"

namespace vx_menu {

// VX_pull_choose that also tells whether it left a row inverted.
int16_t pull_choose_tracked(MenuList* list, bool* shown);

} // namespace vx_menu
