#pragma once
// The program's icon, drawn in the kit's own look: a memo sheet with a prompt
// box over it, the box in the kit's blue with its light red frame and black
// shadow. The same drawing serves the window and the installed icon files.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The size the window's icon is drawn at.
inline constexpr int kWindowIconSize = 64;

// size x size pixels, row by row, as 0xAARRGGBB (alpha 0 around the sheet).
// size is at least 8.
std::vector<uint32_t> draw_icon(int size);

// The same drawing for a platform that crops icons to its own shape: opaque,
// on the kit's light grey screen, the sheet inside the middle circle of 80 %
// that every such crop keeps.
std::vector<uint32_t> draw_maskable_icon(int size);

// The same drawing as a scalable SVG on its grid of 32 units (the sizes under
// 24 pixels are drawn pixel by pixel instead).
std::string icon_svg();

} // namespace host
