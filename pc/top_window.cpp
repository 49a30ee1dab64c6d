/*
 * Keeps the pop-ups' box and the main window's and reports to the host whichever counts now. Both
 * setters end in tell, which drops a box equal to the last one sent.
 */
#include "pc/top_window.h"

#include "pc/host_link.h"

namespace pc {

namespace {
ScreenBox openWindows;
ScreenBox mainWindow;
ScreenBox told;

void tell() {
    const ScreenBox now = openWindows.empty() ? mainWindow : openWindows;
    // Compares coordinates, not emptiness: two empty boxes with different numbers still count as a
    // change.
    if (now == told)
        return;
    told = now;
    host_link().top_window(now.left, now.top, now.right, now.bottom);
}
} // namespace

void set_open_windows(ScreenBox box) {
    openWindows = box;
    tell();
}

void set_main_window(ScreenBox box) {
    mainWindow = box;
    tell();
}

ScreenBox top_window() {
    return told;
}

} // namespace pc
