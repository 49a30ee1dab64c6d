/*
 * Maps a changed frame rectangle to output pixels and redraws just those. output_rect rounds its
 * edges to match the sampling division in draw_scaled, so a partial redraw picks the same source
 * pixels as a full one. draw_scaled clips the result to the output before writing.
 */
#include "host/frame_rect.h"

#include <algorithm>

namespace host {

namespace {

// The first output pixel that shows frame column (or row) i or a later one,
// along one axis: output pixel o shows column (o - origin) * size / extent.
int output_edge(int i, int origin, int extent, int size) {
    // Rounds up: with 4 columns on 3 pixels, column 2 starts at (6 + 3) / 4 = 2 and column 3 at 3,
    // past the last pixel, so it gets no width.
    return origin + static_cast<int>((static_cast<long>(i) * extent + size - 1) / size);
}

} // namespace

Rect output_rect(const Rect& r, const Placement& p, int width, int height) {
    if (width <= 0 || height <= 0)
        return {0, 0, 0, 0};
    const int x0 = output_edge(r.x, p.x, p.w, width);
    // The right edge is the next column's left edge, so adjoining rectangles neither overlap nor
    // leave a gap.
    const int x1 = output_edge(r.x + r.w, p.x, p.w, width);
    const int y0 = output_edge(r.y, p.y, p.h, height);
    const int y1 = output_edge(r.y + r.h, p.y, p.h, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void draw_scaled(std::span<const uint32_t> frame, int width, int height, const Rect& r,
                 const Placement& p, uint32_t* out, int pitch, int outW, int outH) {
    if (width <= 0 || height <= 0 || p.w <= 0 || p.h <= 0 ||
        frame.size() < static_cast<std::size_t>(width) * height)
        return;
    const Rect o = output_rect(r, p, width, height);
    const int x0 = std::max(o.x, 0), x1 = std::min(o.x + o.w, outW);
    const int y0 = std::max(o.y, 0), y1 = std::min(o.y + o.h, outH);
    for (int oy = y0; oy < y1; ++oy) {
        const long fy = static_cast<long>(oy - p.y) * height / p.h;
        const uint32_t* src =
            &frame[static_cast<std::size_t>(std::clamp<long>(fy, 0, height - 1)) * width];
        uint32_t* dst = out + static_cast<std::size_t>(oy) * pitch;
        for (int ox = x0; ox < x1; ++ox) {
            const long fx = static_cast<long>(ox - p.x) * width / p.w;
            dst[ox] = src[std::clamp<long>(fx, 0, width - 1)];
        }
    }
}

} // namespace host
