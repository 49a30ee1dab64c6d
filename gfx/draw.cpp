// Drawing state, pen, lines, rectangles and polygons.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/kit_state.h"
#include "gfx/raster.h"

using gfx::detail::kit;
using gfx::detail::map_x;
using gfx::detail::map_y;

namespace {

// Keeps a sum in the int16_t range instead of letting it wrap: 32000 + 1000 gives 32767.
int16_t clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// Gives a pen side an odd length of at least 1, so that a block has a centre pixel: 4 becomes 5, 0
// and negatives become 1.
int16_t odd_size(int16_t v) {
    return v < 1 ? int16_t{1} : static_cast<int16_t>(v | 1);
}

// Both ends are inclusive, so a box of one pixel has left equal to right, and left > right or top
// > bottom means empty.
struct Box {
    int left, top, right, bottom;
};

// A rectangle in port coordinates as screen pixels, normalised.
Box screen_box(const Rect& r) {
    int x1 = map_x(r.left);
    int x2 = map_x(r.right);
    int y1 = map_y(r.top);
    int y2 = map_y(r.bottom);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// A box wholly off the screen comes out empty: on a width of 640, 700 to 750 becomes 700 to 639.
Box clip(Box b) {
    const auto& k = kit();
    return {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, k.width - 1),
            std::min(b.bottom, k.height - 1)};
}

void fill_box(Box b, int pattern) {
    const auto& k = kit();
    const auto& p = k.port;
    b = clip(b);
    if (b.left > b.right || b.top > b.bottom) {
        return;
    }
    const auto& pat = gfx::detail::kPatterns[static_cast<std::size_t>(pattern) & 31];
    auto pen = static_cast<uint8_t>(p.penColour);
    auto back = static_cast<uint8_t>(p.backColour);
    // Pattern 0 is all background and 1 all pen. The shortcut holds for raster op 0 alone, as
    // memset overwrites what is there, and for full width, as one run would otherwise spill into
    // pixels beside the box.
    if ((pattern & 31) <= 1 && p.penRasterOp == 0 && b.left == 0 && b.right == k.width - 1) {
        // Whole rows of one colour are one contiguous run of the frame.
        auto colour = static_cast<uint8_t>(((pattern & 31) == 1 ? pen : back) & k.maxColour);
        std::memset(kit().frame.data() + static_cast<std::size_t>(b.top) * k.width, colour,
                    static_cast<std::size_t>(b.bottom - b.top + 1) * k.width);
        gfx::detail::touch(0, b.top, k.width - 1, b.bottom);
        return;
    }
    for (int y = b.top; y <= b.bottom; ++y) {
        // The pattern row comes from the screen's y, not from the box's top, so the rows of
        // neighbouring fills line up.
        gfx::detail::fill_span(y, b.left, b.right, pen, back, pat[y & 7], p.penRasterOp);
    }
    gfx::detail::touch(b.left, b.top, b.right, b.bottom);
}

// Marks a line with the pen's size (a pen block centred on every pixel).
void mark_line(gfx::detail::PixelMask& mask, int x0, int y0, int x1, int y1) {
    const auto& p = kit().port;
    gfx::detail::for_line_pixels(x0, y0, x1, y1,
                                 [&](int x, int y) { mask.stamp(x, y, p.penWidth, p.penHeight); });
}

void draw_line(int x0, int y0, int x1, int y1) {
    const auto& p = kit().port;
    // Half the pen plus one spare pixel makes room for the blocks at the line's ends: a width of 5
    // reaches 2 pixels out and gets 3.
    int hw = p.penWidth / 2 + 1;
    int hh = p.penHeight / 2 + 1;
    gfx::detail::PixelMask mask(std::min(x0, x1) - hw, std::min(y0, y1) - hh, std::max(x0, x1) + hw,
                                std::max(y0, y1) + hh);
    // Pen blocks overlap along the line; gathering them in a mask first lets each pixel take the
    // raster op once.
    mark_line(mask, x0, y0, x1, y1);
    mask.apply(static_cast<uint8_t>(p.penColour), static_cast<uint8_t>(p.backColour), 1,
               p.penRasterOp);
}

} // namespace

void GetPortState(void* buffer) {
    if (buffer != nullptr) {
        std::memcpy(buffer, &kit().port, sizeof(gfx::detail::PortState));
    }
}

void SetPortState(const void* buffer) {
    if (buffer == nullptr) {
        return;
    }
    // The record is checked in a local copy and stored at the end, so the live port does not take
    // the raw values meanwhile. The buffer must hold a full PortState.
    gfx::detail::PortState p;
    std::memcpy(&p, buffer, sizeof p);
    // A record that did not come from GetPortState must not lead the kit astray.
    p.fillPattern = static_cast<int16_t>(p.fillPattern & 31);
    p.rasterOp = static_cast<int16_t>(p.rasterOp & 7);
    p.penRasterOp = static_cast<int16_t>(p.penRasterOp & 7);
    p.penWidth = odd_size(p.penWidth);
    p.penHeight = odd_size(p.penHeight);
    // The font is a pointer taken from the caller's bytes and would be followed later, as in
    // GetPort; an unknown one gives way to the current font.
    if (!gfx::detail::known_font(p.font)) {
        p.font = kit().port.font;
    }
    kit().port = p;
}

void VirtualOff() {
    kit().port.virtualOn = 0;
}

void SetVirtualRect(const Rect& view) {
    auto& p = kit().port;
    p.virtualRect = Rect{std::min(view.left, view.right), std::min(view.top, view.bottom),
                         std::max(view.left, view.right), std::max(view.top, view.bottom)};
    p.virtualOn = 1;
}

const GrafPort* GetPort() {
    // One static record is refilled and returned on each call, so a pointer kept from earlier sees
    // the newer values.
    static GrafPort port;
    const auto* font = kit().port.font;
    if (font == nullptr) {
        font = gfx::detail::builtin_font(16);
    }
    port.fontCellWidth = 8;
    port.fontCellHeight = font->height;
    return &port;
}

void SetPenColor(int16_t colour) {
    kit().port.penColour = colour;
}
void SetBackColor(int16_t colour) {
    kit().port.backColour = colour;
}
void SetFillPattern(int16_t pattern) {
    kit().port.fillPattern = static_cast<int16_t>(pattern & 31);
}

void SetRasterOp(int16_t op) {
    kit().port.rasterOp = static_cast<int16_t>(op & 7);
    // Sets the pen's op as well, so a different pen op must be set after this call.
    kit().port.penRasterOp = static_cast<int16_t>(op & 7);
}

void SetPenRasterOp(int16_t op) {
    kit().port.penRasterOp = static_cast<int16_t>(op & 7);
}

void SetPenSize(int16_t width, int16_t height) {
    kit().port.penWidth = odd_size(width);
    kit().port.penHeight = odd_size(height);
}

void SetTextAlign(int16_t horizontal, int16_t vertical) {
    kit().port.alignH = horizontal;
    kit().port.alignV = vertical;
}

void MoveTo(int16_t x, int16_t y) {
    kit().port.pen = Point{x, y};
}

void MoveRel(int16_t dx, int16_t dy) {
    auto& pen = kit().port.pen;
    pen = Point{clamp16(pen.x + dx), clamp16(pen.y + dy)};
}

void LineTo(int16_t x, int16_t y) {
    auto& pen = kit().port.pen;
    draw_line(map_x(pen.x), map_y(pen.y), map_x(x), map_y(y));
    pen = Point{x, y};
}

void LineRel(int16_t dx, int16_t dy) {
    const auto& pen = kit().port.pen;
    LineTo(clamp16(pen.x + dx), clamp16(pen.y + dy));
}

void GetPen(Point* pen) {
    if (pen != nullptr) {
        *pen = kit().port.pen;
    }
}

int16_t PenX() {
    return kit().port.pen.x;
}
int16_t PenY() {
    return kit().port.pen.y;
}

void SetRect(Rect* r, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (r != nullptr) {
        *r = Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
}

void PaintRect(const Rect& r) {
    fill_box(screen_box(r), kit().port.fillPattern);
}

void FillRect(const Rect& r, int16_t pattern) {
    fill_box(screen_box(r), pattern & 31);
}

void FrameRect(const Rect& r) {
    const auto& p = kit().port;
    Box b = screen_box(r);
    int pw = p.penWidth;
    int ph = p.penHeight;
    // The frame lies inside the rectangle: bands of the pen's size.
    if (b.right - b.left + 1 <= 2 * pw || b.bottom - b.top + 1 <= 2 * ph) {
        // The opposite bands would meet or overlap: a box 6 pixels wide with a pen 3 wide has no
        // inside left.
        fill_box(b, 1);
        return;
    }
    fill_box({b.left, b.top, b.right, b.top + ph - 1}, 1);
    fill_box({b.left, b.bottom - ph + 1, b.right, b.bottom}, 1);
    // The side bands leave out the rows already painted above and below, so a raster op that
    // depends on the old pixel does not hit the corners twice. With rows 0 to 9 and a pen 3 high
    // they cover rows 3 to 6.
    fill_box({b.left, b.top + ph, b.left + pw - 1, b.bottom - ph}, 1);
    fill_box({b.right - pw + 1, b.top + ph, b.right, b.bottom - ph}, 1);
}

void InvertRect(const Rect& r) {
    auto& k = kit();
    Box b = clip(screen_box(r));
    for (int y = b.top; y <= b.bottom; ++y) {
        uint8_t* row = k.frame.data() + static_cast<std::size_t>(y) * k.width;
        for (int x = b.left; x <= b.right; ++x) {
            // XOR with the highest colour undoes itself, so inverting the same rectangle twice
            // restores the frame.
            row[x] = static_cast<uint8_t>(row[x] ^ k.maxColour);
        }
    }
    gfx::detail::touch(b.left, b.top, b.right, b.bottom);
}

bool PointInRect(const Point& p, const Rect& r) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

namespace {

std::vector<std::pair<int, int>> screen_points(std::span<const Point> points) {
    std::vector<std::pair<int, int>> pts;
    pts.reserve(points.size());
    for (const auto& pt : points) {
        pts.emplace_back(map_x(pt.x), map_y(pt.y));
    }
    return pts;
}

Box bounds(const std::vector<std::pair<int, int>>& pts, int grow) {
    Box b{pts[0].first, pts[0].second, pts[0].first, pts[0].second};
    for (auto [x, y] : pts) {
        b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
    }
    return {b.left - grow, b.top - grow, b.right + grow, b.bottom + grow};
}

long long floor_div(long long a, long long b) {
    // Division in C++ rounds towards zero, which is not the floor for negative values: -7 / 2
    // gives -3, and the correction makes it -4.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
long long ceil_div(long long a, long long b) {
    return -floor_div(-a, b);
}

} // namespace

void FramePoly(std::span<const Point> points) {
    if (points.empty()) {
        return;
    }
    const auto& p = kit().port;
    auto pts = screen_points(points);
    Box b = bounds(pts, std::max<int>(p.penWidth, p.penHeight));
    gfx::detail::PixelMask mask(b.left, b.top, b.right, b.bottom);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        auto [x0, y0] = pts[i];
        auto [x1, y1] = pts[(i + 1) % pts.size()];
        mark_line(mask, x0, y0, x1, y1);
    }
    mask.apply(static_cast<uint8_t>(p.penColour), static_cast<uint8_t>(p.backColour), 1,
               p.penRasterOp);
}

void PaintPoly(std::span<const Point> points) {
    if (points.empty()) {
        return;
    }
    const auto& k = kit();
    const auto& p = k.port;
    auto pts = screen_points(points);
    Box b = bounds(pts, 0);
    gfx::detail::PixelMask mask(b.left, b.top, b.right, b.bottom);
    const std::size_t n = pts.size();
    // Inside: pixel centres between pairs of edge crossings (even-odd), each
    // edge taking its rows from its upper end up to, not including, its lower.
    struct Crossing {
        // A crossing's x as the exact fraction num / den, free of rounding until the span is cut.
        long long num, den;
    };
    std::vector<Crossing> xs;
    int top = std::max(b.top, 0);
    int bottom = std::min(b.bottom, k.height - 1);
    for (int y = top; y <= bottom; ++y) {
        xs.clear();
        for (std::size_t i = 0; i < n; ++i) {
            auto [xa, ya] = pts[i];
            auto [xb, yb] = pts[(i + 1) % n];
            if (ya == yb) {
                continue;
            }
            if (ya > yb) {
                std::swap(xa, xb);
                std::swap(ya, yb);
            }
            // Leaving out the lower end counts a corner where one edge ends and the next goes on
            // down once, not twice, which keeps the crossings in pairs.
            if (y < ya || y >= yb) {
                continue;
            }
            long long den = yb - ya;
            // For an edge from (0,0) to (10,4) at y = 1, den is 4 and num is 10, so x is 2.5.
            xs.push_back(
                {static_cast<long long>(xa) * den + static_cast<long long>(y - ya) * (xb - xa),
                 den});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& c) {
            // Compares the fractions by cross multiplication, which needs both den positive; the
            // swap above sees to that.
            return a.num * c.den < c.num * a.den;
        });
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Rounds inwards to pixel centres: crossings at 2.5 and 7.25 give pixels 3 to 7, and a
            // pair with no centre between gives nothing.
            long long x0 = ceil_div(xs[i].num, xs[i].den);
            long long x1 = floor_div(xs[i + 1].num, xs[i + 1].den);
            if (x0 <= x1) {
                mask.set_span(y, static_cast<int>(std::max<long long>(x0, b.left)),
                              static_cast<int>(std::min<long long>(x1, b.right)));
            }
        }
    }
    // The edges themselves belong to the polygon.
    for (std::size_t i = 0; i < n; ++i) {
        // Adds what the rows miss, such as a horizontal bottom edge, in the same mask so that edge
        // and inside are applied together.
        auto [x0, y0] = pts[i];
        auto [x1, y1] = pts[(i + 1) % n];
        gfx::detail::for_line_pixels(x0, y0, x1, y1, [&](int x, int y) { mask.set(x, y); });
    }
    mask.apply(static_cast<uint8_t>(p.penColour), static_cast<uint8_t>(p.backColour), p.fillPattern,
               p.penRasterOp);
}
