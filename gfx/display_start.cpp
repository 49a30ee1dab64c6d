/*
 * Starts the display for a device code and switches it between graphics and text mode, all through
 * the shared kit state. InitGrafix needs a driver set beforehand and must succeed before
 * SetDisplay does anything. SetDisplay then closes or reopens the same device and does not itself
 * clear the frame.
 */
#include <cstdint>

#include "gfx/devices.h"
#include "gfx/gfx.h"
#include "gfx/kit_state.h"

using gfx::detail::kit;

int16_t InitGrafix(int16_t negatedDeviceCode) {
    auto& k = kit();
    auto device = gfx::device_by_code(static_cast<int16_t>(-negatedDeviceCode));
    if (!device) {
        return -2;
    }
    // The fields below are set only after the open succeeds, so a failed start does not replace
    // the previous size, palette and frame.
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
