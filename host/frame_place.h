#pragma once
// Where the frame is drawn in a backend's output (the window, the page).

namespace host {

// Where a frame of width x height is drawn in an output of outW x outH
// pixels: 200- and 350-row frames are shown at 4:3; the picture is scaled by
// the largest whole factor that fits (pixels stay square in 4:3 modes) and
// centred; an output smaller than the picture gets it shrunk to fit.
struct Placement {
    int x, y, w, h;
};
Placement place_frame(int width, int height, int outW, int outH);
// The picture's size at scale 1 (the frame, with 200 and 350 rows at 4:3).
Placement picture_size(int width, int height);

} // namespace host
