#include "host/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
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

// A box's shadow offset and frame width, in units of the grid.
constexpr double kShadowUnits = 1.5;
constexpr double kEdgeUnits = 0.5;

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
        const int shadow = thick(kShadowUnits), edge = thick(kEdgeUnits);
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

// The drawing at 24 pixels and up, on the grid of 32 units: the memo sheet,
// its heading and the first lines of the memo, then the prompt box over it
// with its answer and the caret. The PNGs and the SVG are made from it.
struct Part {
    enum class Kind { Box, TextLine, Fill };
    Kind kind;
    double x0, y0, x1, y1;  // a text line's y1 is unused
    uint32_t colour, frame; // frame: boxes only
};

constexpr std::array<Part, 9> kParts{{
    {Part::Kind::Box, 3, 1, 24, 29, kWhite, kLightGrey},
    {Part::Kind::TextLine, 8, 4, 19, 0, kBlack, 0},
    {Part::Kind::TextLine, 6, 8, 21, 0, kDarkGrey, 0},
    {Part::Kind::TextLine, 6, 11, 18, 0, kDarkGrey, 0},
    {Part::Kind::TextLine, 6, 14, 21, 0, kDarkGrey, 0},
    {Part::Kind::TextLine, 6, 26, 15, 0, kDarkGrey, 0},
    {Part::Kind::Box, 9, 17, 29.5, 24.5, kBlue, kLightRed},
    {Part::Kind::TextLine, 12, 20, 21, 0, kWhite, 0},
    {Part::Kind::Fill, 22.5, 19.5, 24, 21.5, kLightCyan, 0},
}};

std::string svg_rect(double x0, double y0, double x1, double y1, uint32_t colour) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"#%06X\"/>\n", x0, y0,
                  x1 - x0, y1 - y0, static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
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
    for (const Part& p : kParts) {
        switch (p.kind) {
        case Part::Kind::Box:
            c.box(p.x0, p.y0, p.x1, p.y1, p.colour, p.frame);
            break;
        case Part::Kind::TextLine:
            c.text_line(p.x0, p.x1, p.y0, p.colour);
            break;
        case Part::Kind::Fill:
            c.fill_units(p.x0, p.y0, p.x1, p.y1, p.colour);
            break;
        }
    }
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

std::string icon_svg() {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
    for (const Part& p : kParts) {
        switch (p.kind) {
        case Part::Kind::Box:
            svg += svg_rect(p.x0 + kShadowUnits, p.y0 + kShadowUnits, p.x1 + kShadowUnits,
                            p.y1 + kShadowUnits, kBlack);
            svg += svg_rect(p.x0, p.y0, p.x1, p.y1, p.frame);
            svg += svg_rect(p.x0 + kEdgeUnits, p.y0 + kEdgeUnits, p.x1 - kEdgeUnits,
                            p.y1 - kEdgeUnits, p.colour);
            break;
        case Part::Kind::TextLine:
            svg += svg_rect(p.x0, p.y0, p.x1, p.y0 + 1, p.colour);
            break;
        case Part::Kind::Fill:
            svg += svg_rect(p.x0, p.y0, p.x1, p.y1, p.colour);
            break;
        }
    }
    return svg + "</svg>\n";
}

} // namespace host
