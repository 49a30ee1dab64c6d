#pragma once
// The raster engine under the drawing operations: spans and pixel masks
// applied to the frame through a raster op, clipped to the screen.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace gfx::detail {

// The 32 fill patterns, 8 rows of 8 bits, leftmost pixel in the high bit.
extern const std::array<std::array<uint8_t, 8>, 32> kPatterns;

// Sets pixels x0..x1 of row y (already clipped to the frame): 1-bits of the
// pattern row take pen, 0-bits back, combined with the frame through op.
void fill_span(int y, int x0, int x1, uint8_t pen, uint8_t back, uint8_t patternRow, int op);

// Pixels marked for one drawing operation, so that each pixel is combined
// with the frame once even where strokes overlap (matters for XOR).
class PixelMask {
  public:
    // The marked area is limited to the box and the frame.
    PixelMask(int left, int top, int right, int bottom);
    void set(int x, int y);
    void set_span(int y, int x0, int x1);
    void stamp(int x, int y, int w, int h); // w x h block centred on (x, y)
    // Combines every marked pixel with the frame: pattern 1 = solid pen.
    void apply(uint8_t pen, uint8_t back, int pattern, int op) const;
    bool empty() const { return left_ > right_ || top_ > bottom_; }

  private:
    int left_, top_, right_, bottom_;
    int width_ = 0;
    std::vector<uint8_t> bits_;
};

// A line's pixels, the same whichever end it is drawn from.
template <typename Plot> void for_line_pixels(int x0, int y0, int x1, int y1, Plot plot) {
    int dx = x1 - x0;
    int dy = y1 - y0;
    int adx = dx < 0 ? -dx : dx;
    int ady = dy < 0 ? -dy : dy;
    if (adx >= ady) {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dy = -dy;
        }
        for (int i = 0; i <= adx; ++i) {
            // nearest row to the exact line, halves rounded towards y0
            long long num = 2LL * i * dy;
            long long den = 2LL * (adx == 0 ? 1 : adx);
            long long off = num >= 0 ? (num + den / 2 - 1) / den : -((-num + den / 2 - 1) / den);
            plot(x0 + i, y0 + static_cast<int>(adx == 0 ? 0 : off));
        }
    } else {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dx = -dx;
        }
        for (int i = 0; i <= ady; ++i) {
            long long num = 2LL * i * dx;
            long long den = 2LL * ady;
            long long off = num >= 0 ? (num + den / 2 - 1) / den : -((-num + den / 2 - 1) / den);
            plot(x0 + static_cast<int>(off), y0 + i);
        }
    }
}

} // namespace gfx::detail
