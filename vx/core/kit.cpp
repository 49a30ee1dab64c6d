/*
 * Brings the kit up and takes it down in a fixed order. A start opens the display, sets metrics
 * and colours, loads the font, resets the pop-up state and clears the screen. Shutdown pops the
 * saved areas while graphics mode is still on, then stops the mouse and returns to text mode. Both
 * ends share emsBaseHandles, the handle count noted at start, against which leftover handles are
 * measured.
 */
#include "vx/core/kit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "pc/dosfiles.h"
#include "pc/keyboard.h"
#include "vx/core/colours.h"
#include "vx/core/cursors.h"
#include "vx/core/events.h"
#include "vx/save/ems.h"
#include "vx/save/savestack.h"

namespace {

[[noreturn]] void start_failed() {
    std::fflush(stdout);
    std::exit(1);
}

// What every start does once the display is open: state, font, pop-up
// records and a cleared desktop.
void start_on_device() {
    VX_init_state();
    VX_load_font();
    VX_reset_popups();
    VX_clear_screen(colours.desktopColour);
}

} // namespace

void VX_start_device(int argc, char** argv) {
    SelectDevices(argc, argv, &displayDevice, &inputDevice);
    // The device code goes in negated. Of the results, -1 and -2 end the program; any other lets
    // the start go on.
    const int16_t result = InitGrafix(static_cast<int16_t>(0 - displayDevice));
    if (result == -1) {
        std::fputs(kNoDriverText, stdout);
        start_failed();
    }
    if (result == -2) {
        std::printf(kBadDeviceFormat, static_cast<int>(displayDevice));
        start_failed();
    }
    SetDisplay(256);
}

void VX_init_state() {
    colourCount = static_cast<int16_t>(MaxColor() + 1);
    inputEvent.keyHit = 0;
    ScreenRect(&screenRect);
    SetRasterOp(0);
    screenCentreX =
        static_cast<int16_t>(screenRect.left + (screenRect.right - screenRect.left) / 2);
    screenCentreY = static_cast<int16_t>(screenRect.top + (screenRect.bottom - screenRect.top) / 2);
    VX_load_colours(0);
    inputEvent.keyHit = 0;
    caretShown = 0;
    caretX = 0;
    caretY = 0;
    lastBlink = 0;
    blinkOn = 0;
    caretStyle = 0;
    inputEvent.mouseButtons = 0;
    hotPattern = 3;
    // Must follow VX_load_colours. The caret is drawn by exclusive or, so on popupBack it shows as
    // colour 15: with popupBack 7 this is 8, and 7 ^ 8 = 15.
    colours.caretColour = static_cast<int16_t>(colours.popupBack ^ 15);
}

void VX_reset_popups() {
    restoreRasterOp = 0;
    menuMouseMode = 1;
    inputEvent.keyHit = 0;
    charWidth = StringWidth("X");
    // Drops keys typed before the start, so they cannot answer the first dialog.
    while (pc::kbd_hit()) {
        (void)pc::kbd_read();
    }
    pc::kbd_clear();
    VX_empty_save_stack();
    if (useEms != 0) {
        if (VX_ems_present() != 0) {
            VX_ems_init();
            useEms = emsReady;
            // Handles up to this count are not the save stack's to pop at shutdown.
            emsBaseHandles = emsHandleCount;
        } else {
            useEms = 0;
        }
    }
    // Every start clears the hooks, so a caller must install its own afterwards.
    pollHookBefore = nullptr;
    pollHookAfter = nullptr;
}

void VX_clear_screen(int16_t colour) {
    Rect r;
    ScreenRect(&r);
    SetPenColor(colour);
    HideCursor();
    PaintRect(r);
    ShowCursor();
}

void VX_open(int argc, char** argv) {
    deviceChosen = 1;
    VX_start_device(argc, argv);
    start_on_device();
    if (loadCursors != 0) {
        VX_start_mouse(kCursorFileLeftButton, 4);
    }
}

void VX_open_view(uint8_t useView, const Rect& view, int argc, char** argv) {
    // A repeated start keeps the open display but still resets state, font and pop-ups.
    if (deviceChosen == 0) {
        deviceChosen = 1;
        VX_start_device(argc, argv);
    }
    start_on_device();
    if (useView != 0) {
        SetVirtualRect(view);
    }
}

void VX_close() {
    if (emsReady == 1) {
        uint16_t n = 0;
        VX_ems_handle_count(&n);
        if (useEms == 1 && n > emsBaseHandles) {
            // One pop for each handle above the base: with a base of 2 and 5 held, three areas are
            // put back.
            for (unsigned k = static_cast<unsigned>(n - emsBaseHandles); k > 0; --k) {
                VX_pop_rect(&kitStatus);
            }
        }
    }
    HideCursor();
    StopMouse();
    VX_end_graphics();
}

void VX_end_graphics() {
    SetDisplay(0);
    ClearTextScreen();
    // Without expanded memory ready there are no handles to count, so nothing is warned about.
    if (emsReady == 0) {
        return;
    }
    uint16_t n = 0;
    VX_ems_handle_count(&n);
    const char* quiet = pc::dos_getenv("NoEMSwarn");
    if (noEmsWarning != 0 || (quiet != nullptr && std::strcmp(quiet, "true") == 0)) {
        return;
    }
    if (n <= emsBaseHandles) {
        return;
    }
    for (const char* line :
         {"\n***** WARNING  !!! *****", "\nYou have called CloseGraphics",
          "\nwith EMS handles pending.", "\nUse VX_close instead of CloseGraphics, CloseMouse.",
          "\nset NoEMSwarn=true to avoid this text.", "\nYou may need to re-boot."}) {
        std::fputs(line, stdout);
    }
    std::fflush(stdout);
    VX_beep(500, 150);
    VX_beep(100, 200);
}
