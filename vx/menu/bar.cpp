#include "vx/menu/bar.h"

void VX_bar_draw(MenuList*, bool) {
    menuMouseMode = 1;
}
void VX_bar_choose(int16_t* choice, MenuList*) {
    *choice = -1;
}
void VX_bar_drop(const MenuList* bar, MenuList* pulldown) {
    pulldown->left = bar->dropX;
    pulldown->top = bar->box.bottom;
}
void VX_bar_follow(MenuList*, MenuList*, int16_t* result) {
    *result = -99;
}
