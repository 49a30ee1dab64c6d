/*
 * Runs the chooser's option menu as one blocking exchange and writes the answers straight into the
 * caller's variables. Four menus are built before anything is drawn; the first one's choice leads
 * either to a text prompt or to a submenu pulled beside its parent. The save stack's depth, noted
 * before the first drawing, is what the screen is wound back to at the end, and the menus are
 * freed after that.
 */
#include "vx/chooser/options.h"

#include <span>

#include "vx/core/vx.h"
#include "vx/menu/menulist.h"
#include "vx/menu/prompt.h"
#include "vx/menu/pulldown.h"
#include "vx/save/savestack.h"

namespace {

// Items count from 1, so the order of the names fixes the numbers tested later: "Path" is the
// second name and arrives as choice 2.
void build(MenuList* menu, std::initializer_list<const char*> items, int16_t left, int16_t top) {
    VX_menu_alloc(static_cast<int16_t>(items.size()), menu, &kitStatus);
    int16_t i = 1;
    for (const char* text : items) {
        VX_menu_set_text(menu, i++, text);
    }
    menu->left = left;
    menu->top = top;
}

// The span's length is not checked against the buffer, which must therefore hold kAnswerSize
// bytes.
std::span<char, kAnswerSize> answer(char* buffer) {
    return std::span<char, kAnswerSize>(buffer, kAnswerSize);
}

// The buffer is both the answer and the initial text.
void ask(const char* prompt, char* buffer) {
    VX_prompt(prompt, answer(buffer), std::string_view(buffer));
    VX_wait_release(4);
}

int16_t run_submenu(MenuList* parent, MenuList* child) {
    VX_pull_beside(parent, child);
    VX_pull_draw(child, true);
    // The initial -1 lies outside the ranges the callers test, so a run that writes no choice
    // changes no setting.
    int16_t choice = -1;
    VX_pull_run(child, &choice, false);
    return choice;
}

} // namespace

void VX_chooser_options(int16_t x, int16_t y, uint8_t allowFilespec, uint8_t allowPath,
                        uint8_t allowList, uint8_t allowSort, uint8_t* ascending, char* filespec,
                        char* path, char* filter, int16_t* sortKey, int16_t* listChoice,
                        uint8_t* rescan) {
    *rescan = 0;
    MenuList options{};
    MenuList sortMenu{};
    MenuList orderMenu{};
    MenuList listMenu{};
    build(&options, {"Filespec", "Path", "Sort", "List"}, x, y);
    options.enabled[1] = allowFilespec != 0 ? 1 : 0;
    options.enabled[2] = allowPath != 0 ? 1 : 0;
    options.enabled[3] = allowSort != 0 ? 1 : 0;
    options.enabled[4] = allowList != 0 ? 1 : 0;
    VX_menu_set_title(&options, " OPTIONS ");
    build(&sortMenu, {"Name", "Extension", "Date-Time"}, screenCentreX, screenCentreY);
    sortMenu.enabled[kSortByExtension] = 0;
    build(&orderMenu, {"Ascending", "Descending"}, screenCentreX, screenCentreY);
    build(&listMenu, {"View", "Filter", "Clear", "All"}, screenCentreX, screenCentreY);

    const int16_t depth = saveDepth;
    VX_pull_draw(&options, true);
    VX_pull_title(&options, true);
    inputEvent.keyHit = 0;
    int16_t choice = -1;
    VX_pull_run(&options, &choice, true);

    switch (choice) {
    case 1:
        // The rescan follows even when the text comes back unchanged, since nothing compares it
        // with the old one.
        ask("Enter New filespec", filespec);
        VX_pop_rect_replace(&kitStatus);
        *rescan = 1;
        break;
    case 2:
        ask("          Enter New path          ", path);
        VX_pop_rect_replace(&kitStatus);
        *rescan = 1;
        break;
    case 3: {
        // Key and direction are settled separately: Date-Time, then Descending, gives *sortKey 3
        // and *ascending 0.
        const int16_t key = run_submenu(&options, &sortMenu);
        if (key >= kSortByName && key <= kSortByDateTime) {
            *sortKey = key;
            VX_wait_release(4);
        }
        const int16_t order = run_submenu(&sortMenu, &orderMenu);
        if (order == 1) {
            *ascending = 1;
        } else if (order == 2) {
            *ascending = 0;
        }
        break;
    }
    case 4: {
        const int16_t item = run_submenu(&options, &listMenu);
        if (item >= 1 && item <= 4) {
            *listChoice = item;
            if (item == 2) {
                VX_prompt("Enter new filter", answer(filter), std::string_view(filter));
            }
            VX_wait_release(4);
        } else {
            VX_pop_to(depth);
        }
        break;
    }
    default:
        VX_pop_rect_replace(&kitStatus);
        break;
    }
    VX_pop_to(depth);
    VX_menu_free(&options);
    VX_menu_free(&sortMenu);
    VX_menu_free(&orderMenu);
    VX_menu_free(&listMenu);
}
