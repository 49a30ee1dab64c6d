// Presenting only the changed rectangle must show what presenting the whole
// frame shows, at every placement of the frame.
#include <gtest/gtest.h>

#include <vector>

#include "host/frame_rect.h"

namespace {

using host::Rect;

// The multiplier is odd, so the low 24 bits differ for every pixel of a frame this small. A pixel
// fetched from the wrong place therefore can't match by chance.
std::vector<uint32_t> frame_of(int w, int h, uint32_t seed) {
    std::vector<uint32_t> f(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = static_cast<uint32_t>(i * 2654435761u + seed) & 0xFFFFFFu;
    return f;
}

TEST(FrameRect, DrawingTheChangedRectEqualsDrawingTheWholeFrame) {
    struct Case {
        int w, h, outW, outH;
    };
    const Case cases[] = {
        {16, 12, 16, 12}, // scale 1
        {16, 12, 40, 30}, // scale 2, centred
        {16, 7, 16, 12},  // rows stretched to 4:3-like
        {32, 24, 19, 13}, // shrunk to fit
        {16, 10, 53, 47}, // odd output
    };
    // These are x, y, width and height. All end by column 16 and row 7, the narrowest and shortest
    // frames above, so each fits every case; the x loop below relies on that, having no clamp.
    const Rect changes[] = {{3, 4, 1, 1}, {0, 0, 16, 1}, {5, 2, 7, 3}, {15, 5, 1, 2}};
    for (const Case& c : cases) {
        const host::Placement p = host::place_frame(c.w, c.h, c.outW, c.outH);
        const std::vector<uint32_t> before = frame_of(c.w, c.h, 1);
        for (const Rect& r : changes) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.outW << "x"
                                            << c.outH << ", change at " << r.x << "," << r.y);
            std::vector<uint32_t> after = before;
            for (int y = r.y; y < std::min(r.y + r.h, c.h); ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    after[static_cast<std::size_t>(y) * c.w + x] = 0xABCDEF;
            const Rect all{0, 0, c.w, c.h};
            std::vector<uint32_t> want(static_cast<std::size_t>(c.outW) * c.outH, 0);
            std::vector<uint32_t> got = want;
            host::draw_scaled(after, c.w, c.h, all, p, want.data(), c.outW, c.outW, c.outH);
            // The old frame must go down first. The partial draw then has to cover every output
            // pixel that depends on a changed source pixel, or an old colour stays in got and the
            // comparison fails.
            host::draw_scaled(before, c.w, c.h, all, p, got.data(), c.outW, c.outW, c.outH);
            const Rect changed{r.x, r.y, r.w, std::min(r.h, c.h - r.y)};
            host::draw_scaled(after, c.w, c.h, changed, p, got.data(), c.outW, c.outW, c.outH);
            EXPECT_EQ(got, want);
            const Rect o = host::output_rect(changed, p, c.w, c.h);
            // A rectangle that reached into the side margins would fail here; its right edge is
            // exclusive, so it may equal the picture's.
            EXPECT_GE(o.x, p.x);
            EXPECT_LE(o.x + o.w, p.x + p.w);
        }
    }
}

} // namespace
