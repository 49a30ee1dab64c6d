#include "host/window_point.h"

#include <algorithm>

namespace host {

int frame_pixel_at(int w, double factor, int at, int len, int size) {
    // The coordinate over the picture's last output pixel reads the last
    // pixel, also where a pixel is narrower than a coordinate.
    if ((w + 1) * factor > at + len - 1)
        return size - 1;
    const long o = static_cast<long>(w * factor) - at;
    return static_cast<int>(std::clamp<long>(o * size / len, 0, size - 1));
}

int window_coord_of(int i, double factor, int at, int len, int size) {
    int w = static_cast<int>((at + (i * len + len / 2) / size) / factor);
    if (i < 0 || i >= size)
        return w;
    // The pixel's middle can round to a coordinate of its neighbour (a
    // stretched row, a high density): step to one that reads back as i.
    const auto pixel = [&](int c) { return frame_pixel_at(c, factor, at, len, size); };
    while (pixel(w) < i)
        ++w;
    while (pixel(w) > i && pixel(w - 1) >= i)
        --w;
    return w;
}

} // namespace host
