// The window's pointer over the frame: at every scale and output density the
// first and the last column and row are reachable and a pointer off the
// picture is held at its edge; where every pixel has a window coordinate of
// its own, a warped pointer reads back as the pixel it was sent to.
#include <gtest/gtest.h>

#include <cmath>

#include "host/frame_place.h"
#include "host/window_point.h"

namespace {

struct Axis {
    int at, len, size;
};

// The window coordinates over the picture's first and last output pixel.
int first_coord(const Axis& a, double f) {
    return static_cast<int>(a.at / f);
}
int last_coord(const Axis& a, double f) {
    return static_cast<int>((a.at + a.len - 1) / f);
}

TEST(WindowPoint, EveryScaleReachesTheEdgesAndWarpsOntoThePixel) {
    struct Frame {
        int w, h;
    };
    const Frame frames[] = {{640, 480}, {640, 350}, {640, 200}, {720, 400}, {320, 200}};
    const double factors[] = {1.0, 1.25, 1.5, 2.0};
    // The window as a share of the picture; half is its smallest size.
    const double scales[] = {0.5, 0.75, 1, 2, 3, 4};
    for (const Frame& fr : frames) {
        const host::Placement pic = host::picture_size(fr.w, fr.h);
        for (double f : factors) {
            for (double scale : scales) {
                // A little wider and taller, so that the picture is centred
                // off the window's origin.
                const int ww = static_cast<int>(pic.w * scale) + 7;
                const int wh = static_cast<int>(pic.h * scale) + 3;
                const int ow = static_cast<int>(ww * f), oh = static_cast<int>(wh * f);
                const host::Placement p = host::place_frame(fr.w, fr.h, ow, oh);
                const Axis axes[] = {{p.x, p.w, fr.w}, {p.y, p.h, fr.h}};
                for (const Axis& a : axes) {
                    SCOPED_TRACE(testing::Message()
                                 << fr.w << "x" << fr.h << " in a window at " << scale
                                 << ", density " << f << ", axis of " << a.size);
                    const auto at = [&](int w) {
                        return host::frame_pixel_at(w, f, a.at, a.len, a.size);
                    };
                    EXPECT_EQ(at(first_coord(a, f)), 0);
                    EXPECT_EQ(at(last_coord(a, f)), a.size - 1);
                    EXPECT_EQ(at(-9), 0);
                    EXPECT_EQ(at(static_cast<int>(ow / f) + 9), a.size - 1);
                    // A pixel shown on fewer output pixels than a window
                    // coordinate spans may have no coordinate of its own.
                    if (a.len / a.size < std::ceil(f))
                        continue;
                    int misses = 0;
                    for (int i = 0; i < a.size; ++i)
                        misses += at(host::window_coord_of(i, f, a.at, a.len, a.size)) != i;
                    EXPECT_EQ(misses, 0);
                }
            }
        }
    }
}

} // namespace
