#include "gfx/kit_state.h"

#include <algorithm>
#include <cstring>

#include "gfx/devices.h"
#include "gfx/font_data.h"
#include "gfx/frame.h"

namespace gfx::detail {
namespace {

constexpr std::array<uint32_t, 16> kStandard16{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

FontFace make_builtin(const uint8_t* glyphs, int16_t height) {
    FontFace f;
    f.height = height;
    f.count = 256;
    for (std::size_t i = 0; i < 256; ++i) {
        f.glyph[i] = glyphs + i * static_cast<std::size_t>(height);
    }
    return f;
}

const FontFace kBuiltin8 = make_builtin(kFont8x8.data(), 8);
const FontFace kBuiltin14 = make_builtin(kFont8x14.data(), 14);
const FontFace kBuiltin16 = make_builtin(kFont8x16.data(), 16);

std::array<uint32_t, 256> make_palette(int colours) {
    std::array<uint32_t, 256> p{};
    for (int i = 0; i < 16; ++i) {
        p[i] = kStandard16[i];
    }
    // 256 colours: a 6 x 6 x 6 colour cube, 8 greys, and the 16 standard
    // colours once more at 240..255, so that inverting (XOR 255) shows the
    // same colours as in 16-colour modes (XOR 15).
    for (int i = 0; i < 216; ++i) {
        uint32_t r = static_cast<uint32_t>(i / 36 * 51);
        uint32_t g = static_cast<uint32_t>(i / 6 % 6 * 51);
        uint32_t b = static_cast<uint32_t>(i % 6 * 51);
        p[16 + i] = r << 16 | g << 8 | b;
    }
    for (int i = 0; i < 8; ++i) {
        uint32_t g = static_cast<uint32_t>(16 + i * 32);
        p[232 + i] = g << 16 | g << 8 | g;
    }
    for (int i = 0; i < 16; ++i) {
        p[240 + i] = kStandard16[i];
    }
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

Kit& kit() {
    static Kit k;
    return k;
}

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
    m = Mouse{};
    auto arrow = builtin_arrow();
    m.shapes.fill(arrow);
    m.limit = Rect{0, 0, static_cast<int16_t>(std::max(0, kit().width - 1)),
                   static_cast<int16_t>(std::max(0, kit().height - 1))};
    // The pointer starts at the centre of the screen, as a PC mouse driver's does.
    m.x = static_cast<int16_t>(kit().width / 2);
    m.y = static_cast<int16_t>(kit().height / 2);
}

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
    ++k.generation;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, k.width - 1);
    bottom = std::min(bottom, k.height - 1);
    if (left > right || top > bottom) {
        return;
    }
    if (k.changedLeft > k.changedRight || k.changedTop > k.changedBottom) {
        k.changedLeft = left;
        k.changedTop = top;
        k.changedRight = right;
        k.changedBottom = bottom;
        return;
    }
    k.changedLeft = std::min(k.changedLeft, left);
    k.changedTop = std::min(k.changedTop, top);
    k.changedRight = std::max(k.changedRight, right);
    k.changedBottom = std::max(k.changedBottom, bottom);
}

} // namespace gfx::detail

namespace gfx {

using detail::kit;

void set_display_driver(DisplayDriver* driver) {
    kit().driver = driver;
}

uint64_t frame_generation() {
    return kit().generation;
}

DeviceInfo current_device() {
    return kit().device;
}

std::span<const uint32_t, 256> palette() {
    return std::span<const uint32_t, 256>(kit().palette);
}

uint8_t frame_pixel(int x, int y) {
    const auto& k = kit();
    if (x < 0 || y < 0 || x >= k.width || y >= k.height) {
        return 0;
    }
    return k.frame[static_cast<std::size_t>(y) * k.width + x];
}

std::span<const uint8_t> frame_pixels() {
    return kit().frame;
}

namespace {

struct Cell {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return left > right || top > bottom; }
};

Cell clipped(Cell c, int width, int height) {
    return {std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, width - 1),
            std::min(c.bottom, height - 1)};
}

Cell joined(const Cell& a, const Cell& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

const detail::CursorShape* visible_pointer(int& ox, int& oy) {
    const auto& m = kit().mouse;
    if (!m.started || m.level < 0) {
        return nullptr;
    }
    int shape = m.follow ? m.table[m.buttons & 7] : m.table[0];
    const auto& s = m.shapes[static_cast<std::size_t>(shape) & 15];
    ox = m.x - s.hotX;
    oy = m.y - s.hotY;
    return &s;
}

// The frame pixels the pointer covers now (empty when hidden).
Cell pointer_cell() {
    const auto& k = kit();
    int ox = 0, oy = 0;
    if (visible_pointer(ox, oy) == nullptr) {
        return {};
    }
    return clipped({ox, oy, ox + 15, oy + 15}, k.width, k.height);
}

void draw_pointer(std::span<uint32_t> out, std::size_t n) {
    const auto& k = kit();
    int ox = 0, oy = 0;
    const detail::CursorShape* s = visible_pointer(ox, oy);
    if (s == nullptr) {
        return;
    }
    for (int r = 0; r < 16; ++r) {
        int y = oy + r;
        if (y < 0 || y >= k.height) {
            continue;
        }
        for (int c = 0; c < 16; ++c) {
            int x = ox + c;
            if (x < 0 || x >= k.width) {
                continue;
            }
            std::size_t at = static_cast<std::size_t>(y) * k.width + x;
            if (at >= n) {
                continue;
            }
            uint16_t bit = static_cast<uint16_t>(0x8000u >> c);
            uint8_t colour = k.frame[at];
            if ((s->mask[r] & bit) == 0) {
                colour = 0;
            }
            if (s->image[r] & bit) {
                colour = static_cast<uint8_t>(colour ^ k.maxColour);
            }
            out[at] = k.palette[colour];
        }
    }
}

} // namespace

void compose_rgb(std::span<uint32_t> out) {
    const auto& k = kit();
    std::size_t n = std::min(out.size(), k.frame.size());
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = k.palette[k.frame[i]];
    }
    draw_pointer(out, n);
}

std::optional<PixelRect> compose_rgb_changed(std::span<uint32_t> out, bool all) {
    auto& k = kit();
    const Cell pointer = pointer_cell();
    const Cell drawn{k.drawnPointerLeft, k.drawnPointerTop, k.drawnPointerRight,
                     k.drawnPointerBottom};
    Cell area =
        clipped({k.changedLeft, k.changedTop, k.changedRight, k.changedBottom}, k.width, k.height);
    if (all || k.allChanged || out.size() != k.frame.size()) {
        area = {0, 0, k.width - 1, k.height - 1};
    }
    if (k.pointerChanged) {
        area = joined(area, joined(pointer, drawn));
    }
    k.allChanged = false;
    k.pointerChanged = false;
    k.changedLeft = k.changedTop = 0;
    k.changedRight = k.changedBottom = -1;
    k.drawnPointerLeft = pointer.left;
    k.drawnPointerTop = pointer.top;
    k.drawnPointerRight = pointer.right;
    k.drawnPointerBottom = pointer.bottom;
    if (out.size() != k.frame.size()) {
        compose_rgb(out);
        return PixelRect{0, 0, k.width, k.height};
    }
    if (area.empty()) {
        return std::nullopt;
    }
    for (int y = area.top; y <= area.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * k.width;
        for (int x = area.left; x <= area.right; ++x) {
            out[row + x] = k.palette[k.frame[row + x]];
        }
    }
    draw_pointer(out, out.size());
    return PixelRect{area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1};
}

} // namespace gfx

using gfx::detail::kit;

int16_t InitGrafix(int16_t negatedDeviceCode) {
    auto& k = kit();
    auto device = gfx::device_by_code(static_cast<int16_t>(-negatedDeviceCode));
    if (!device) {
        return -2;
    }
    if (k.driver == nullptr || !k.driver->open(*device)) {
        return -1;
    }
    k.device = *device;
    k.started = true;
    k.graphicsOn = true;
    k.width = device->width;
    k.height = device->height;
    k.maxColour = static_cast<uint8_t>(device->colours - 1);
    k.frame.assign(static_cast<std::size_t>(k.width) * k.height, 0);
    k.palette = gfx::detail::make_palette(device->colours);
    gfx::detail::reset_port();
    gfx::detail::reset_mouse();
    gfx::detail::touch();
    return 0;
}

void SetDisplay(int16_t mode) {
    auto& k = kit();
    if (!k.started || k.driver == nullptr) {
        return;
    }
    if (mode == 0 && k.graphicsOn) {
        k.driver->close();
        k.graphicsOn = false;
    } else if (mode != 0 && !k.graphicsOn) {
        k.graphicsOn = k.driver->open(k.device);
    }
    gfx::detail::touch();
}

void ClearTextScreen() {
    // There is no text screen to clear: the display is closed in text mode.
}

void ScreenRect(Rect* r) {
    if (r == nullptr) {
        return;
    }
    const auto& k = kit();
    *r = Rect{0, 0, static_cast<int16_t>(k.width - 1), static_cast<int16_t>(k.height - 1)};
}

int16_t MaxColor() {
    return kit().maxColour;
}
