#include "vx/menu/pulldown.h"

void VX_pull_draw(MenuList*, bool) {}
void VX_pull_title(MenuList*, bool) {}
void VX_pull_choose(int16_t* choice, MenuList*) {
    *choice = -1;
}
void VX_pull_run(MenuList*, int16_t* choice, bool) {
    *choice = 0;
}
void VX_pull_beside(const MenuList*, MenuList*) {}
void VX_drag_outline(Rect*, int16_t, int16_t) {}
void VX_pull_move(MenuList*) {}
