#pragma once
// The kit-wide state that kit start sets and every layer of the kit reads:
// the chosen devices, the screen's metrics and the shared status word. Only
// data lives here, so the save stack and the pop-ups can read it without
// depending on kit start.
#include <cstdint>

#include "gfx/rect.h"

inline uint8_t deviceChosen = 0;  // 1 once the device step ran; never cleared
inline int16_t displayDevice = 0; // display device code from the device selection
inline int16_t inputDevice = 0;   // input device code from the device selection
inline int16_t colourCount = 0;   // 2, 4, 16 or 256
inline Rect screenRect;           // 0, 0, width - 1, height - 1
inline int16_t screenCentreX = 0;
inline int16_t screenCentreY = 0;
inline int16_t lineHeight = 0; // character-cell height of the current font
inline int16_t charWidth = 0;  // width of "X" in the current font
inline int16_t hotPattern = 3; // fill pattern dimming a hot letter on 2-colour screens

// The status word most callers pass by address to kit operations that can
// fail: 0 = done, negative = failed.
inline int16_t kitStatus = 0;

// 1 while the user works with the mouse, 0 with the keyboard; every menu reads
// it and kit start sets it to 1.
inline int16_t menuMouseMode = 1;
