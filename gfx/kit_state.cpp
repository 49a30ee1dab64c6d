/*
 * Holds the one Kit that the drawing and mouse code share, and puts its port, mouse and palette
 * into their starting states. Nearly every function here goes through kit(), so a change made by
 * one is seen by the next. reset_port and reset_mouse take the highest colour, the device code and
 * the screen size from it, so those fields must be set before the two are called. Drawing code
 * converts coordinates with map_x and map_y, writes the frame, then reports the box to touch,
 * which gathers the changes into one rectangle. frame_pixel and frame_pixels read the result back.
 */
#include "gfx/kit_state.h"

#include <algorithm>
#include <cstring>

#include "gfx/devices.h"
#include "gfx/font_data.h"
#include "gfx/frame.h"

namespace gfx::detail {
namespace {

// Packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Entry 6 has half the
// green its neighbours would suggest, which makes it brown instead of dark yellow.
constexpr std::array<uint32_t, 16> kStandard16{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Glyphs lie back to back, height bytes each, so at height 14 code 65 starts at byte 910. The face
// keeps pointers into the table and copies nothing, so the table must outlive it.
FontFace make_builtin(const uint8_t* glyphs, int16_t height) {
    FontFace f;
    f.height = height;
    f.count = 256;
    for (std::size_t i = 0; i < 256; ++i) {
        f.glyph[i] = glyphs + i * static_cast<std::size_t>(height);
    }
    return f;
}

// builtin_font hands out the addresses of these three and the port stores them, so they have to
// live as long as the program.
const FontFace kBuiltin8 = make_builtin(kFont8x8.data(), 8);
const FontFace kBuiltin14 = make_builtin(kFont8x14.data(), 14);
const FontFace kBuiltin16 = make_builtin(kFont8x16.data(), 16);

// The pointer shape every shape number has until it is defined: a white
// arrow with a black rim, hot spot at its tip.
CursorShape builtin_arrow() {
    // X black rim, W white inside, . the screen shows through.
    static constexpr std::array<const char*, 16> rows{
        "X...............", "XX..............", "XWX.............", "XWWX............",
        "XWWWX...........", "XWWWWX..........", "XWWWWWX.........", "XWWWWWWX........",
        "XWWWWWWWX.......", "XWWWWWWWWX......", "XWWWWWXXXXX.....", "XWWXWWX.........",
        "XWX.XWWX........", "XX...XWWX.......", "X....XWWX.......", "......XX........"};
    CursorShape s{};
    for (std::size_t r = 0; r < 16; ++r) {
        // A mask bit of 1 with an image bit of 0 leaves the screen as it is, so each row starts
        // fully transparent. X clears the mask bit for black, and W also sets the image bit for
        // white: the row "XWX" and 13 dots gives mask 0x1FFF and image 0x4000.
        uint16_t mask = 0xFFFF;
        uint16_t image = 0;
        for (int c = 0; c < 16; ++c) {
            auto bit = static_cast<uint16_t>(0x8000u >> c);
            char px = rows[r][c];
            if (px != '.') {
                mask = static_cast<uint16_t>(mask & ~bit);
            }
            if (px == 'W') {
                image = static_cast<uint16_t>(image | bit);
            }
        }
        s.mask[r] = mask;
        s.image[r] = image;
    }
    return s;
}

} // namespace

std::array<uint32_t, 256> make_palette(int colours) {
    std::array<uint32_t, 256> p{};
    for (int i = 0; i < 16; ++i) {
        p[i] = kStandard16[i];
    }
    // 256 colours: a 6 x 6 x 6 colour cube, 8 greys, and the 16 standard
    // colours once more at 240..255, so that inverting (XOR 255) shows the
    // same colours as in 16-colour modes (XOR 15).
    for (int i = 0; i < 216; ++i) {
        // The index splits into base 6 digits, red first, and steps of 51 make digit 5 reach 255.
        // For i = 100 the digits are 2, 4, 4, so entry 116 becomes 0x66CCCC.
        uint32_t r = static_cast<uint32_t>(i / 36 * 51);
        uint32_t g = static_cast<uint32_t>(i / 6 % 6 * 51);
        uint32_t b = static_cast<uint32_t>(i % 6 * 51);
        p[16 + i] = r << 16 | g << 8 | b;
    }
    for (int i = 0; i < 8; ++i) {
        // Levels run from 16 to 240, leaving out pure black and white, which the cube already has.
        uint32_t g = static_cast<uint32_t>(16 + i * 32);
        p[232 + i] = g << 16 | g << 8 | g;
    }
    for (int i = 0; i < 16; ++i) {
        p[240 + i] = kStandard16[i];
    }
    // The small modes replace just their own first entries; the later ones keep the colours set
    // above.
    if (colours == 2) {
        p[0] = 0x000000;
        p[1] = 0xFFFFFF;
    } else if (colours == 4) {
        p[0] = 0x000000;
        p[1] = 0x55FFFF;
        p[2] = 0xFF55FF;
        p[3] = 0xFFFFFF;
    }
    return p;
}

Kit& kit() {
    // Built on the first call, so it is ready even when that call comes from another file's static
    // initialiser.
    static Kit k;
    return k;
}

// Any height other than 8 or 14 gets the 16-row font, so the result is never null.
const FontFace* builtin_font(int16_t height) {
    if (height == 8) {
        return &kBuiltin8;
    }
    if (height == 14) {
        return &kBuiltin14;
    }
    return &kBuiltin16;
}

int bits_per_pixel() {
    switch (kit().device.colours) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 16:
        return 4;
    default:
        return 8;
    }
}

void reset_port() {
    Kit& k = kit();
    // The empty braces leave both raster ops at 0, plain replacement, and the virtual mapping off.
    PortState p{};
    p.penColour = k.maxColour;
    p.backColour = 0;
    p.fillPattern = 1;
    p.penWidth = 1;
    p.penHeight = 1;
    p.font = builtin_font(device_font_height(k.device.code));
    k.port = p;
}

void reset_mouse() {
    Mouse& m = kit().mouse;
    // A fresh Mouse is stopped and hidden at level -1, but its shapes are all zero bits, so the
    // arrow has to be filled in afterwards.
    m = Mouse{};
    auto arrow = builtin_arrow();
    m.shapes.fill(arrow);
    // The limits are inclusive: a width of 640 gives 0 to 639. With no screen they become 0 to 0
    // and not 0 to -1, since clamp_pointer needs the low limit not to exceed the high one.
    m.limit = Rect{0, 0, static_cast<int16_t>(std::max(0, kit().width - 1)),
                   static_cast<int16_t>(std::max(0, kit().height - 1))};
    // The pointer starts at the centre of the screen, as a PC mouse driver's does.
    m.x = static_cast<int16_t>(kit().width / 2);
    m.y = static_cast<int16_t>(kit().height / 2);
}

// Scales the whole screen width onto the virtual rectangle. The + 1 counts its inclusive right
// edge: with columns 100 to 419 on a 640-wide screen, x = 639 gives 100 + 639 * 320 / 640 = 419.
// Multiplying before dividing keeps the fraction from being lost early.
int map_x(int x) {
    const Kit& k = kit();
    if (!k.port.virtualOn || k.width <= 0) {
        return x;
    }
    const Rect& v = k.port.virtualRect;
    return v.left + x * (v.right - v.left + 1) / k.width;
}

int map_y(int y) {
    const Kit& k = kit();
    if (!k.port.virtualOn || k.height <= 0) {
        return y;
    }
    const Rect& v = k.port.virtualRect;
    return v.top + y * (v.bottom - v.top + 1) / k.height;
}

void touch(int left, int top, int right, int bottom) {
    auto& k = kit();
    // Counted before clipping, so the generation rises even for a box that lies wholly off the
    // screen.
    ++k.generation;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, k.width - 1);
    bottom = std::min(bottom, k.height - 1);
    if (left > right || top > bottom) {
        return;
    }
    // An inverted box means that nothing is recorded yet. It must be replaced, not joined: merging
    // 10..20 with the initial 0..-1 would give 0..20.
    if (k.changedLeft > k.changedRight || k.changedTop > k.changedBottom) {
        k.changedLeft = left;
        k.changedTop = top;
        k.changedRight = right;
        k.changedBottom = bottom;
        return;
    }
    // One bounding box is kept, so two distant changes also cover everything between them.
    k.changedLeft = std::min(k.changedLeft, left);
    k.changedTop = std::min(k.changedTop, top);
    k.changedRight = std::max(k.changedRight, right);
    k.changedBottom = std::max(k.changedBottom, bottom);
}

} // namespace gfx::detail

namespace gfx {

using detail::kit;

// Outside the screen the answer is 0, which a caller cannot tell from a pixel of colour 0.
uint8_t frame_pixel(int x, int y) {
    const auto& k = kit();
    if (x < 0 || y < 0 || x >= k.width || y >= k.height) {
        return 0;
    }
    return k.frame[static_cast<std::size_t>(y) * k.width + x];
}

// A view of the frame's own storage, row after row; resizing or replacing that vector leaves the
// span dangling.
std::span<const uint8_t> frame_pixels() {
    return kit().frame;
}

} // namespace gfx
