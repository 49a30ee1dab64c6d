#pragma once
// Internal to the menu modules.
#include <cstdint>

#include "vx/menu/menulist.h"

namespace vx_menu {

// VX_pull_choose that also tells whether it left a row inverted.
int16_t pull_choose_tracked(MenuList* list, bool* shown);
// VX_pull_run; with clickInBoxEnds a press in the box let go in it ends the
// run over no row as well (choice 0), as the message box wants of any click.
void pull_run(MenuList* list, int16_t* choice, bool movable, bool clickInBoxEnds);

} // namespace vx_menu
