#pragma once
// Where the memo program's menus and boxes are on a display, learnt from the
// kit itself (started headless in the test's own process), so that scripts
// can click them wherever the kit places them.
#include <string>
#include <string_view>

#include "gfx/rect.h"

namespace scenario {

struct ClickPlaces {
    Rect printEntry, exitEntry; // the bar entries' pick rectangles
    Rect printRow, exitRow;     // row 1 of their pull-downs
    Rect messageBox;            // the message box below its title bar
    Rect answerLine;            // its answer line's band
    Rect screen;
};

// The places on display; message is the text of the message box to find.
ClickPlaces ProbeClickPlaces(std::string_view display, std::string_view message);

inline Point Centre(const Rect& r) {
    return Point{static_cast<int16_t>((r.left + r.right) / 2),
                 static_cast<int16_t>((r.top + r.bottom) / 2)};
}

// "click X Y", "move X Y", "drag X1 Y1 X2 Y2" script lines.
inline std::string At(const char* step, Point p) {
    return std::string(step) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}
inline std::string Drag(Point from, Point to) {
    return "drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " +
           std::to_string(to.x) + " " + std::to_string(to.y) + "\n";
}

} // namespace scenario
