#pragma once
// The graphics kit's one drawing port, frame buffer, fonts and mouse, shared
// by the kit's own modules (not for callers of the kit).
#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "gfx/driver.h"
#include "gfx/gfx.h"
#include "gfx/rect.h"

namespace gfx::detail {

// A font ready for drawing: the glyph of each of the 256 character codes,
// height rows of one byte (width 8) each.
struct FontFace {
    std::array<const uint8_t*, 256> glyph{};
    int16_t height = 0;
    uint32_t count = 0;
    const uint8_t* owner = nullptr; // caller's buffer for a loaded font
};

struct PortState {
    int16_t penColour;
    int16_t backColour;
    int16_t fillPattern;
    int16_t rasterOp;    // text and images
    int16_t penRasterOp; // lines and fills
    int16_t penWidth;
    int16_t penHeight;
    int16_t alignH;
    int16_t alignV;
    Point pen; // in the port's (possibly virtual) coordinates
    uint8_t virtualOn;
    Rect virtualRect;
    const FontFace* font;
};
static_assert(std::is_trivially_copyable_v<PortState>);
static_assert(sizeof(PortState) <= kPortStateSize);

struct CursorShape {
    std::array<uint16_t, 16> mask;  // AND mask, bit 15 = leftmost pixel
    std::array<uint16_t, 16> image; // XOR image
    int16_t hotX;
    int16_t hotY;
};

struct Mouse {
    bool started = false;
    int16_t device = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t buttons = 0;
    int16_t level = -1;
    bool follow = false;
    Rect limit{0, 0, 32767, 32767};
    int16_t speedX = 0;
    int16_t speedY = 0;
    std::array<CursorShape, 16> shapes{};
    std::array<int16_t, 8> table{0, 1, 2, 3, 4, 5, 6, 7};
};

struct Kit {
    DisplayDriver* driver = nullptr;
    DeviceInfo device{0, 0, 0, 0};
    bool started = false; // InitGrafix succeeded
    bool graphicsOn = false;
    int width = 0;
    int height = 0;
    uint8_t maxColour = 15;
    std::vector<uint8_t> frame;
    std::array<uint32_t, 256> palette{};
    PortState port{};
    Mouse mouse;
    uint64_t generation = 1;
    // The frame's area changed since the last compose_rgb_changed, whether
    // the pointer changed, and the pointer's cell as that compose drew it
    // (empty when it drew none).
    bool allChanged = true;
    bool pointerChanged = true;
    int changedLeft = 0, changedTop = 0, changedRight = -1, changedBottom = -1;
    int drawnPointerLeft = 0, drawnPointerTop = 0, drawnPointerRight = -1, drawnPointerBottom = -1;
};

Kit& kit();
// The frame (or the palette) may have changed anywhere.
inline void touch() {
    ++kit().generation;
    kit().allChanged = true;
}
// Only the frame's pixels in the box (edges included) changed.
void touch(int left, int top, int right, int bottom);
// Only the pointer changed (place, shape or visibility), not the frame.
inline void touch_pointer() {
    ++kit().generation;
    kit().pointerChanged = true;
}

// The palette of a mode with that many colours.
std::array<uint32_t, 256> make_palette(int colours);
// The built-in font for a cell height of 8, 14 or 16.
const FontFace* builtin_font(int16_t height);
bool known_font(const FontFace* face);
void reset_port();
void reset_mouse();
int bits_per_pixel();

inline uint8_t raster(int op, uint8_t dst, uint8_t src) {
    switch (op & 7) {
    case 0:
        return src;
    case 1:
        return static_cast<uint8_t>(dst | src);
    case 2:
        return static_cast<uint8_t>(dst ^ src);
    case 3:
        return static_cast<uint8_t>(dst & ~src);
    case 4:
        return static_cast<uint8_t>(~src);
    case 5:
        return static_cast<uint8_t>(dst | ~src);
    case 6:
        return static_cast<uint8_t>(dst ^ ~src);
    default:
        return static_cast<uint8_t>(dst & src);
    }
}

// Port coordinates to screen pixels (the virtual mapping when it is on).
int map_x(int x);
int map_y(int y);

} // namespace gfx::detail
