#pragma once
// Pull-down menus: framed boxes of item rows with a drop shadow, optionally
// crowned by a title bar with a close box ("!") and a right box ("D").
#include <cstdint>

#include "gfx/rect.h"
#include "vx/menu/menulist.h"

#include <functional>
#include <string>

// Computes the box (kept on the screen with its shadow), saves the area under
// it when asked (one SaveStack entry), draws frame, shadow and items.
void VX_pull_draw(MenuList* list, bool save);
// Draws the title bar above the box, saving the area under it when asked (a
// second SaveStack entry, to be popped first).
void VX_pull_title(MenuList* list, bool save);
// One choice: >= 1 the item chosen (current := it), -1 cancelled, the
// pointer left the box, or the button was let go over no row.
void VX_pull_choose(int16_t* choice, MenuList* list);
// Runs a drawn pull-down until an item is chosen (>= 1), the close box is
// clicked (-1) or the user clicks elsewhere (0). The close box, and with
// movable the dragging by the title bar, exist only for a titled list.
void VX_pull_run(MenuList* list, int16_t* choice, bool movable);
// Places child at the right of parent's highlighted row (at the parent's
// top-right corner when nothing is highlighted).
void VX_pull_beside(const MenuList* parent, MenuList* child);
// Lets the user drag an outline of rect from (x, y) while the left button is
// held; rect ends moved and kept on the screen.
void VX_drag_outline(Rect* rect, int16_t x, int16_t y);
// Drags a titled pull-down (box, title bar and shadow) to a new place and
// redraws it there, with its two SaveStack entries taken anew.
void VX_pull_move(MenuList* list);

namespace vx_menu {

// While one lives, the pull-downs say the rows of its list in the owner's
// words instead of the row text (the chooser adds a file's place).
class RowWords {
  public:
    RowWords(const MenuList* list, std::function<std::string(int16_t row)> words);
    ~RowWords();
    RowWords(const RowWords&) = delete;
    RowWords& operator=(const RowWords&) = delete;

    // The words for a row of list: the owner's while one lives for it, else
    // the row's text.
    static std::string of(const MenuList* list, int16_t row);

  private:
    const MenuList* list_;
    std::function<std::string(int16_t)> words_;
    RowWords* outer_;
};

} // namespace vx_menu
