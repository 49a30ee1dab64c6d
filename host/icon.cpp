#include "host/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace host {
namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kBlue = 0xFF0000AA;
constexpr uint32_t kDarkGrey = 0xFF555555;
constexpr uint32_t kLightGrey = 0xFFAAAAAA;
constexpr uint32_t kLightRed = 0xFFFF5555;
constexpr uint32_t kLightCyan = 0xFF55FFFF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Drawing on a grid of 32 units a side, each edge rounded to the nearest pixel.
class Canvas {
  public:
    explicit Canvas(int size) : size_(size), pixels_(static_cast<std::size_t>(size) * size, 0) {}

    int px(double units) const { return static_cast<int>(std::lround(units * size_ / 32.0)); }
    // A thickness in units, never thinner than one pixel.
    int thick(double units) const { return std::max(1, px(units)); }

    // Fills the pixels [x0, x1) x [y0, y1).
    void fill(int x0, int y0, int x1, int y1, uint32_t colour) {
        for (int y = std::max(0, y0); y < std::min(size_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(size_, x1); ++x)
                pixels_[static_cast<std::size_t>(y) * size_ + x] = colour;
    }
    void fill_units(double x0, double y0, double x1, double y1, uint32_t colour) {
        fill(px(x0), px(y0), px(x1), px(y1), colour);
    }
    // A line of text: a bar one pixel high at least, starting at unit y.
    void text_line(double x0, double x1, double y, uint32_t colour) {
        fill(px(x0), px(y), px(x1), px(y) + thick(1), colour);
    }
    // A box in the kit's style: shadow below and to the right, face, frame.
    void box(double x0, double y0, double x1, double y1, uint32_t face, uint32_t frame) {
        const int l = px(x0), t = px(y0), r = px(x1), b = px(y1);
        const int shadow = thick(1.5), edge = thick(0.5);
        fill(l + shadow, t + shadow, r + shadow, b + shadow, kBlack);
        fill(l, t, r, b, frame);
        fill(l + edge, t + edge, r - edge, b - edge, face);
    }

    std::vector<uint32_t> take() { return std::move(pixels_); }

  private:
    int size_;
    std::vector<uint32_t> pixels_;
};

// Small sizes are drawn pixel by pixel: the grid's rounding would merge the lines.
constexpr std::array<std::string_view, 16> kSmall{
    "................", //
    ".gggggggggggg...", //
    ".gWWWWWWWWWWg#..", //
    ".gWW######WWg#..", //
    ".gWWWWWWWWWWg#..", //
    ".gW--------Wg#..", //
    ".gWWWWWWWWWWg#..", //
    ".gW-rrrrrrrrrrr.", //
    ".gWWrBBBBBBBBBr#", //
    ".gW-rBWWWWWcBBr#", //
    ".gWWrBBBBBBBBBr#", //
    ".gW-rrrrrrrrrrr#", //
    ".gWWW###########", //
    ".gW------WWg#...", //
    ".gggggggggggg#..", //
    "..############..", //
};

uint32_t small_colour(char c) {
    switch (c) {
    case 'g':
        return kLightGrey;
    case 'W':
        return kWhite;
    case '#':
        return kBlack;
    case '-':
        return kDarkGrey;
    case 'r':
        return kLightRed;
    case 'B':
        return kBlue;
    case 'c':
        return kLightCyan;
    default:
        return 0;
    }
}

} // namespace

std::vector<uint32_t> draw_icon(int size) {
    size = std::max(size, 8);
    if (size < 24) {
        std::vector<uint32_t> pixels(static_cast<std::size_t>(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels[static_cast<std::size_t>(y) * size + x] =
                    small_colour(kSmall[y * 16 / size][x * 16 / size]);
        return pixels;
    }
    Canvas c(size);
    // The memo sheet, its heading and the first lines of the memo.
    c.box(3, 1, 24, 29, kWhite, kLightGrey);
    c.text_line(8, 19, 4, kBlack);
    for (double y : {8.0, 11.0, 14.0})
        c.text_line(6, y == 11.0 ? 18 : 21, y, kDarkGrey);
    c.text_line(6, 15, 26, kDarkGrey);
    // The prompt box over it, with its answer and the caret.
    c.box(9, 17, 29.5, 24.5, kBlue, kLightRed);
    c.text_line(12, 21, 20, kWhite);
    c.fill_units(22.5, 19.5, 24, 21.5, kLightCyan);
    return c.take();
}

std::vector<uint32_t> draw_maskable_icon(int size) {
    size = std::max(size, 8);
    std::vector<uint32_t> pixels(static_cast<std::size_t>(size) * size, kLightGrey);
    // A square of side 0.56 fits in a circle of diameter 0.8.
    const int inner = std::max(8, size * 56 / 100);
    const int at = (size - inner) / 2;
    const std::vector<uint32_t> icon = draw_icon(inner);
    for (int y = 0; y < inner; ++y)
        for (int x = 0; x < inner; ++x)
            if (const uint32_t p = icon[static_cast<std::size_t>(y) * inner + x]; p != 0)
                pixels[static_cast<std::size_t>(y + at) * size + x + at] = p;
    return pixels;
}

} // namespace host
