#pragma once
// Helpers of the dialog tests: whole-frame copies to prove that a dialog
// leaves the screen as it found it, the memo program's menus, and the
// pointer as a dialog reads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/gfx.h"
#include "support/kit_fixture.h"
#include "vx/core/vx.h"
#include "vx/menu/menu.h"
#include "vx/save/savestack.h"

namespace menu_test {

using Frame = std::vector<uint8_t>;

inline Frame frame() {
    std::vector<uint8_t> state(kPortStateSize);
    GetPortState(state.data());
    VirtualOff();
    Frame f(static_cast<std::size_t>(ImageSize(screenRect)));
    ReadImage(screenRect, f.data());
    SetPortState(state.data());
    return f;
}

using zk::test::Kit;

inline void fill_list(MenuList* list, std::initializer_list<std::string_view> items) {
    int16_t status = 1;
    VX_menu_alloc(static_cast<int16_t>(items.size()), list, &status);
    ASSERT_EQ(status, 0);
    int16_t i = 1;
    for (auto text : items)
        VX_menu_set_text(list, i++, text);
}

// n entries of 79 characters, the longest an entry holds (letters by number).
inline void fill_long_list(MenuList* list, int16_t n) {
    int16_t status = 1;
    VX_menu_alloc(n, list, &status);
    for (int16_t i = 1; i <= n; ++i)
        VX_menu_set_text(list, i, std::string(79, static_cast<char>('A' + i % 26)));
}

// The memo program's three menus.
struct MemoMenus {
    MenuList bar{};
    MenuList exitMenu{};
    MenuList printMenu{};
    MemoMenus() {
        fill_list(&bar, {"Choose", "Random", "eXit", "Print"});
        bar.left = shadowDX;
        bar.top = shadowDY;
        bar.right = screenRect.right;
        fill_list(&exitMenu, {"eXit"});
        fill_list(&printMenu, {"Print"});
    }
    ~MemoMenus() {
        VX_menu_free(&bar);
        VX_menu_free(&exitMenu);
        VX_menu_free(&printMenu);
    }
};

struct Confirm {
    int16_t follow = 99;
    int16_t pulled = 99;
};

// The command loop's confirmation with a pull-down under the picked entry.
inline Confirm confirm(MemoMenus& m, MenuList& pull) {
    Confirm c;
    VX_bar_drop(&m.bar, &pull);
    VX_pull_draw(&pull, true);
    VX_bar_follow(&m.bar, &pull, &c.follow);
    if (c.follow == 0) {
        VX_pull_choose(&c.pulled, &pull);
        if (c.pulled == 1)
            VX_wait_release(4);
    }
    VX_pop_rect_replace(&kitStatus);
    VX_menu_unhighlight(&m.bar);
    return c;
}

// The frame as the first poll after arm() sees it: the screen a dialog shows
// while it waits for input.
struct FirstPollFrame {
    static inline Frame seen;
    static inline bool taken = false;
    static inline bool (*when)() = nullptr;
    // condition: the first poll at which it holds is the one captured.
    static void arm(bool (*condition)() = nullptr) {
        taken = false;
        when = condition;
        seen.clear();
        pollHookAfter = [] {
            if (!taken && (when == nullptr || when())) {
                taken = true;
                seen = frame();
            }
        };
    }
    static uint8_t pixel(int x, int y) {
        // 4 bits a pixel, leftmost in the high half, after a 10-byte header.
        const std::size_t rowBytes = (static_cast<std::size_t>(screenRect.right) + 2) / 2;
        const uint8_t byte =
            seen.at(10 + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 2);
        return static_cast<uint8_t>((x % 2 == 0) ? byte >> 4 : byte & 15);
    }
};

// Reads the mouse until the buttons are exactly buttons, so that a scripted
// press has been seen once before a dialog reads it.
inline void until_buttons(int16_t buttons) {
    int16_t x = 0, y = 0, level = 0, b = -1;
    while (b != buttons)
        ReadMouse(&x, &y, &level, &b);
}

inline std::pair<int16_t, int16_t> mouse() {
    int16_t x = 0, y = 0, level = 0, buttons = 0;
    ReadMouse(&x, &y, &level, &buttons);
    return {x, y};
}

} // namespace menu_test
