// The mouse: the pointer state fed by the backend, the cursor level and the
// cursor shapes drawn over the frame when it is presented.
#include <algorithm>

#include "gfx/devices.h"
#include "gfx/kit_state.h"

using gfx::detail::kit;

namespace {

gfx::detail::Mouse& mouse() {
    return kit().mouse;
}

// std::clamp requires low <= high, which reset_mouse and LimitMouse both ensure when they set the
// limit.
void clamp_pointer() {
    auto& m = mouse();
    m.x = std::clamp(m.x, m.limit.left, m.limit.right);
    m.y = std::clamp(m.y, m.limit.top, m.limit.bottom);
}

// Level 0 is the highest ShowCursor reaches, so hides nest: StartMouse leaves -1, one show gives 0
// and a visible pointer, and two hides then need two shows.
bool pointer_visible() {
    return mouse().started && mouse().level >= 0;
}

// Only what the user can see needs presenting again.
void touch_if_visible() {
    if (pointer_visible()) {
        gfx::detail::touch_pointer();
    }
}

// Reads a 16 x 16 (or smaller) 1-bit image record into 16 rows of bits.
bool read_cursor_image(const uint8_t* record, std::array<uint16_t, 16>& rows, uint16_t outside) {
    // Width, height and stride are little-endian 16-bit values at bytes 0, 2 and 6, and the rows
    // start at byte 10. No length is passed, so the caller must supply 10 + height * stride bytes.
    if (record == nullptr) {
        return false;
    }
    int width = record[0] | record[1] << 8;
    int height = record[2] | record[3] << 8;
    int stride = record[6] | record[7] << 8;
    // A row has to fit in 16 bits, so the stride is at most 2, yet it must hold the width: 9
    // pixels need 2 bytes.
    if (width < 1 || width > 16 || height < 1 || height > 16 || stride < (width + 7) / 8 ||
        stride > 2 || record[8] != 1 || record[9] != 1) {
        return false;
    }
    const uint8_t* bits = record + 10;
    for (int r = 0; r < 16; ++r) {
        if (r >= height) {
            rows[r] = outside;
            continue;
        }
        // A single byte goes into the high half, because bit 15 is the leftmost pixel.
        uint16_t v = static_cast<uint16_t>(bits[r * stride] << 8);
        if (stride == 2) {
            v = static_cast<uint16_t>(v | bits[r * stride + 1]);
        }
        // For width 12 keep is 0xFFF0, and the low 4 bits come from outside. DefineCursor passes
        // 0xFFFF for the mask and 0 for the image, so the padding is transparent.
        uint16_t keep = static_cast<uint16_t>(0xFFFF << (16 - width));
        rows[r] = static_cast<uint16_t>((v & keep) | (outside & ~keep));
    }
    return true;
}

} // namespace

namespace gfx {

void feed_pointer(int16_t x, int16_t y, int16_t buttons) {
    auto& m = mouse();
    int16_t oldX = m.x;
    int16_t oldY = m.y;
    int16_t oldButtons = m.buttons;
    m.x = x;
    m.y = y;
    m.buttons = static_cast<int16_t>(buttons & 7);
    clamp_pointer();
    // Compared after clamping, so pushing against a limit asks for no new presentation. A hidden
    // pointer still has its position and buttons stored.
    if (pointer_visible() && (m.x != oldX || m.y != oldY || m.buttons != oldButtons)) {
        detail::touch_pointer();
    }
}

} // namespace gfx

void StartMouse(int16_t inputDevice) {
    auto& m = mouse();
    m.started = inputDevice != gfx::kInputNone;
    m.device = inputDevice;
    m.level = -1;
    // Unconditional, since the level is already -1 here: touch_if_visible would do nothing and a
    // pointer drawn earlier would stay on the screen.
    gfx::detail::touch_pointer();
}

void StopMouse() {
    auto& m = mouse();
    m.started = false;
    m.level = -1;
    m.follow = false;
    gfx::detail::touch_pointer();
}

void ReadMouse(int16_t* x, int16_t* y, int16_t* cursorLevel, int16_t* buttons) {
    // The driver is called before the state is read, so whatever it feeds in during this call is
    // already in the values returned.
    if (kit().driver != nullptr) {
        kit().driver->on_mouse_read();
    }
    const auto& m = mouse();
    if (x != nullptr) {
        *x = m.x;
    }
    if (y != nullptr) {
        *y = m.y;
    }
    if (cursorLevel != nullptr) {
        *cursorLevel = m.level;
    }
    if (buttons != nullptr) {
        *buttons = m.buttons;
    }
}

void MoveMouse(int16_t x, int16_t y) {
    auto& m = mouse();
    m.x = x;
    m.y = y;
    clamp_pointer();
    if (kit().driver != nullptr) {
        // Warped after clamping, so the driver is given the position the kit really holds.
        kit().driver->warp_pointer(m.x, m.y);
    }
    touch_if_visible();
}

void FollowMouse(int16_t on) {
    mouse().follow = on != 0;
    touch_if_visible();
}

void LimitMouse(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    auto& m = mouse();
    // The corners may come in any order.
    m.limit = Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    clamp_pointer();
    touch_if_visible();
}

void SetMouseSpeed(int16_t horizontal, int16_t vertical) {
    mouse().speedX = horizontal;
    mouse().speedY = vertical;
}

void DefineCursor(int16_t shape, int16_t hotX, int16_t hotY, const uint8_t* mask,
                  const uint8_t* image) {
    if (shape < 0 || shape >= 16) {
        return;
    }
    gfx::detail::CursorShape s{};
    // Both images are decoded into a local shape first, so if either is refused the old shape
    // stays whole.
    if (!read_cursor_image(mask, s.mask, 0xFFFF) || !read_cursor_image(image, s.image, 0)) {
        return;
    }
    s.hotX = hotX;
    s.hotY = hotY;
    mouse().shapes[static_cast<std::size_t>(shape)] = s;
    touch_if_visible();
}

void SetCursorTable(const int16_t table[8]) {
    if (table == nullptr) {
        return;
    }
    for (int i = 0; i < 8; ++i) {
        // Keeps each entry a valid index into the 16 shapes: 16 becomes 0 and -1 becomes 15.
        mouse().table[i] = static_cast<int16_t>(table[i] & 15);
    }
    touch_if_visible();
}

void HideCursor() {
    auto& m = mouse();
    bool was = pointer_visible();
    // Stops at the lowest int16_t value, where one more step would wrap round to a visible level.
    if (m.level > -32768) {
        --m.level;
    }
    if (was != pointer_visible()) {
        gfx::detail::touch_pointer();
    }
}

void ShowCursor() {
    auto& m = mouse();
    // As the PC mouse driver: showing never lifts the level above 0.
    bool was = pointer_visible();
    if (m.level < 0) {
        ++m.level;
    }
    // While the mouse is stopped the level may rise to 0 without making the pointer visible, so
    // nothing is touched.
    if (was != pointer_visible()) {
        gfx::detail::touch_pointer();
    }
}
