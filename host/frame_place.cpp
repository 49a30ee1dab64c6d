/*
 * Fits a frame into an output: the size at scale 1 comes first, then a whole factor or a shrink,
 * then centring.
 */
#include "host/frame_place.h"

#include <algorithm>

namespace host {

Placement picture_size(int width, int height) {
    // 320x200 becomes 320x240 and 640x350 becomes 640x480.
    if (height == 200 || height == 350)
        return {0, 0, width, width * 3 / 4};
    return {0, 0, width, height};
}

Placement place_frame(int width, int height, int outW, int outH) {
    const Placement pic = picture_size(width, height);
    if (pic.w <= 0 || pic.h <= 0 || outW <= 0 || outH <= 0)
        return {0, 0, std::max(outW, 0), std::max(outH, 0)};
    const int n = std::min(outW / pic.w, outH / pic.h);
    int w = 0, h = 0;
    // A 320x240 picture in 1000x600 gets n = 2, so 640x480 at 180,60.
    if (n >= 1) {
        w = n * pic.w;
        h = n * pic.h;
    } else if (static_cast<long>(outW) * pic.h < static_cast<long>(outH) * pic.w) {
        w = outW;
        // At least one row remains even after an extreme shrink.
        h = std::max(1, static_cast<int>(static_cast<long>(outW) * pic.h / pic.w));
    } else {
        h = outH;
        w = std::max(1, static_cast<int>(static_cast<long>(outH) * pic.w / pic.h));
    }
    return {(outW - w) / 2, (outH - h) / 2, w, h};
}

} // namespace host
