#pragma once
// The menu bar: a one-line strip of entries laid out side by side.
#include <cstdint>

#include "vx/menu/menulist.h"

// Draws the bar; with save, first saves the screen under it on the SaveStack.
// Sets menuMouseMode to 1.
void VX_bar_draw(MenuList* bar, bool save);
// Waits for a key or the left button and interprets it: choice >= 1 = the
// entry picked (shown inverted), -1 = nothing picked, -2 = a cancelling key.
void VX_bar_choose(int16_t* choice, MenuList* bar);
// Places the pull-down under the picked entry.
void VX_bar_drop(const MenuList* bar, MenuList* pulldown);
// Watches the user while the pull-down hangs under the picked entry:
// 0 = go into the pull-down, -1 = the mouse went down on another part of the
// bar, -2 = a key (left pending) or a sideways arrow, -3 = the mouse button
// was let go, -99 = some other key (left pending). A press that picked the
// entry and is let go on it (a click) leaves the pull-down open, its first
// row highlighted, and the next press or key decides: in the pull-down 0, on
// another entry -1, on the entry or elsewhere -3 once the button is up, a
// key as with keys.
void VX_bar_follow(MenuList* bar, MenuList* pulldown, int16_t* result);
