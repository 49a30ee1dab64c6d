/*
 * Turns the colour numbers in the kit's frame into RGB pixels with the mouse pointer laid on top.
 * compose_rgb does the whole frame, while compose_rgb_changed repaints the area marked as changed
 * since its last call and returns that rectangle, or nothing. It also remembers where the pointer
 * was, so that the next call can wipe the old place. The pointer is put into the output alone and
 * leaves the frame as it was.
 */
#include "gfx/driver.h"

#include <algorithm>

#include "gfx/kit_state.h"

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

namespace {

struct Cell {
    // The defaults make an empty cell, as right and bottom are inclusive.
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return left > right || top > bottom; }
};

Cell clipped(Cell c, int width, int height) {
    return {std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, width - 1),
            std::min(c.bottom, height - 1)};
}

Cell joined(const Cell& a, const Cell& b) {
    // An empty cell must be left out, or its 0 and -1 corners would stretch the result to the
    // screen's corner.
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
    // With follow on, the lower three button bits choose the shape.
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
            // The top bit is the leftmost column. A clear mask bit turns the pixel to colour 0 and
            // a set image bit then inverts it, so clear and set gives maxColour, while set and set
            // inverts the frame pixel.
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
        // The old place is included so that the frame is painted back over it.
        area = joined(area, joined(pointer, drawn));
    }
    // Clearing the marks here means a change is reported to one call; a second output would miss
    // it.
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
    // The whole pointer is drawn again, even outside the area; its colours come from the frame,
    // not from out, so repeating it does not invert twice.
    draw_pointer(out, out.size());
    return PixelRect{area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1};
}

} // namespace gfx
