// Temporary program until the memo application's entry lands (delete this
// file then): a test card drawn with the graphics kit alone, colour bars and
// a line of text, waiting in a poll loop until Enter or Ctrl+Z.
#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "gfx/gfx.h"
#include "pc/keyboard.h"

namespace {

// Width of each of the 16 colour bars and the bars' rows, as fractions of
// the screen so every device shows the same card.
void draw_card() {
    Rect screen;
    ScreenRect(&screen);
    const int16_t w = static_cast<int16_t>(screen.right + 1);
    const int16_t h = static_cast<int16_t>(screen.bottom + 1);
    HideCursor();
    SetPenColor(1);
    Rect r;
    SetRect(&r, 0, 0, screen.right, screen.bottom);
    PaintRect(r);
    const int16_t barTop = static_cast<int16_t>(h / 4);
    const int16_t barBottom = static_cast<int16_t>(h * 3 / 4 - 1);
    for (int16_t i = 0; i < 16; ++i) {
        SetPenColor(i);
        SetRect(&r, static_cast<int16_t>(w * i / 16), barTop,
                static_cast<int16_t>(w * (i + 1) / 16 - 1), barBottom);
        PaintRect(r);
    }
    SetPenColor(15);
    SetBackColor(1);
    SetTextAlign(0, 2);
    MoveTo(8, 8);
    DrawString("Zonkle Memo test card");
    MoveTo(8, static_cast<int16_t>(h * 3 / 4 + 8));
    DrawString("Enter or Ctrl+Z ends");
    ShowCursor();
}

void show_press(bool lit) {
    Rect screen;
    ScreenRect(&screen);
    Rect r;
    SetRect(&r, static_cast<int16_t>(screen.right - 39), 8, static_cast<int16_t>(screen.right - 8),
            23);
    HideCursor();
    SetPenColor(lit ? 14 : 1);
    PaintRect(r);
    ShowCursor();
}

} // namespace

int ProgramMain(int argc, char** argv) {
    int16_t display = 0, input = 0;
    SelectDevices(argc, argv, &display, &input);
    const int16_t started = InitGrafix(static_cast<int16_t>(-display));
    if (started == -1) {
        std::printf("\nERROR: MetaShel isnot installed\n");
        return 1;
    }
    if (started == -2) {
        std::printf("\nERROR, device %d is not supported in this MetaWINDOW version.\n", display);
        return 1;
    }
    SetDisplay(256);
    StartMouse(input);
    ShowCursor();
    draw_card();
    // The same poll the window kit runs: one mouse reading, one keyboard test.
    // Every left press toggles a box at the top right, yellow or ground.
    bool lit = false;
    int16_t lastButtons = 0;
    for (;;) {
        int16_t x = 0, y = 0, level = 0, buttons = 0;
        ReadMouse(&x, &y, &level, &buttons);
        if ((buttons & 4) && !(lastButtons & 4)) {
            lit = !lit;
            show_press(lit);
        }
        lastButtons = buttons;
        if (!pc::kbd_hit())
            continue;
        const uint8_t ch = pc::kbd_read();
        if (ch == 0) {
            (void)pc::kbd_read();
        } else if (ch == 13 || ch == 26) {
            break;
        }
    }
    HideCursor();
    StopMouse();
    SetDisplay(0);
    ClearTextScreen();
    return 0;
}
