#pragma once
// Where the kit's windows are, for a host that shows the part of the screen
// that matters now (the page on a narrow screen): the open pop-ups
// together, else the window the program works in (the memo), else none.
#include <cstdint>

namespace pc {

struct ScreenBox {
    int16_t left = 0, top = 0, right = -1, bottom = -1; // inclusive; empty when right < left
    bool empty() const { return right < left || bottom < top; }
    bool operator==(const ScreenBox&) const = default;
};

// The pop-ups' saved areas together (empty when none is open).
void set_open_windows(ScreenBox box);
// The program's own window under them (empty: none).
void set_main_window(ScreenBox box);
// What the host was last told.
ScreenBox top_window();

} // namespace pc
