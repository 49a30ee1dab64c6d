// Reads pixels of an X window for the real-window check.
//   zk_xgrab WINDOW X Y [X Y]...          colour of each pixel as RRGGBB, one a line
//   zk_xgrab WINDOW --diff REF.png [X Y W H]
//                                         number of pixels (in the box) that differ
//                                         from the PNG; "size WxH" and status 1 when
//                                         the window and the PNG differ in size
//   zk_xgrab WINDOW --save OUT.png        the window's pixels as a PNG
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The shift pairs cancel, so no channel moves: the result is RRGGBB when the image's masks are
// ff0000, ff00 and ff. Masking also drops the bits above the colour, as 12abcdef gives abcdef,
// which --diff needs because its PNG values have 24 bits.
uint32_t window_pixel(XImage* image, int x, int y) {
    const unsigned long p = XGetPixel(image, x, y);
    return static_cast<uint32_t>(((p & image->red_mask) >> 16) << 16 |
                                 ((p & image->green_mask) >> 8) << 8 | (p & image->blue_mask));
}

bool read_png(const char* path, int& w, int& h, std::vector<uint8_t>& rgb) {
    png_image png{};
    // libpng checks the version field first, so it must be set before the begin call.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path))
        return false;
    // The format must be set between the two calls: PNG_IMAGE_SIZE works from it and from the size
    // the begin call read. A 10 x 4 picture takes 120 bytes here.
    png.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(png));
    // Row stride 0 means packed rows, top row first. Without a background colour, transparent
    // pixels are blended onto the buffer, which resize has filled with zeros, so they come out
    // over black.
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr))
        return false;
    w = static_cast<int>(png.width);
    h = static_cast<int>(png.height);
    return true;
}

bool write_png(const char* path, XImage* image, int w, int h) {
    // The cast comes first so that the product is computed in size_t, not in int.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = window_pixel(image, x, y);
            uint8_t* out = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
        }
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(w);
    png.height = static_cast<png_uint_32>(h);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path, 0, rgb.data(), 0, nullptr) != 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: zk_xgrab WINDOW X Y [X Y]... | WINDOW --diff REF.png [X Y W H]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "zk_xgrab: cannot open the display\n");
        return 2;
    }
    // Base 0 takes the id in decimal or as 0x hex.
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "zk_xgrab: no window %s\n", argv[1]);
        return 2;
    }
    const int ww = attributes.width, wh = attributes.height;
    // One grab serves all three modes, so the pixels compared or printed come from the same
    // moment. X requires the window to be viewable and the area to lie within the screen.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(ww),
                              static_cast<unsigned>(wh), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "zk_xgrab: cannot read the window\n");
        return 2;
    }
    int status = 0;
    if (std::strcmp(argv[2], "--save") == 0) {
        if (!write_png(argv[3], image, ww, wh)) {
            std::fprintf(stderr, "zk_xgrab: cannot write %s\n", argv[3]);
            status = 2;
        }
    } else if (std::strcmp(argv[2], "--diff") == 0) {
        int pw = 0, ph = 0;
        std::vector<uint8_t> ref;
        if (!read_png(argv[3], pw, ph, ref)) {
            std::fprintf(stderr, "zk_xgrab: cannot read %s\n", argv[3]);
            status = 2;
        } else if (pw != ww || ph != wh) {
            std::printf("size %dx%d\n", ww, wh);
            status = 1;
        } else {
            int x0 = 0, y0 = 0, bw = ww, bh = wh;
            // The box counts when all four numbers are given; with fewer, the whole window is
            // compared.
            if (argc >= 8) {
                x0 = std::atoi(argv[4]), y0 = std::atoi(argv[5]);
                bw = std::atoi(argv[6]), bh = std::atoi(argv[7]);
            }
            long differ = 0;
            // The box is clipped to the window: X -5 with W 10 compares columns 0 to 4. An empty
            // box prints 0.
            for (int y = std::max(0, y0); y < std::min(wh, y0 + bh); ++y) {
                for (int x = std::max(0, x0); x < std::min(ww, x0 + bw); ++x) {
                    const uint8_t* p = &ref[(static_cast<std::size_t>(y) * pw + x) * 3];
                    const uint32_t want = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
                    differ += window_pixel(image, x, y) != want ? 1 : 0;
                }
            }
            std::printf("%ld\n", differ);
        }
    } else {
        // An odd coordinate left at the end is ignored.
        for (int i = 2; i + 1 < argc; i += 2) {
            const int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
            // XGetPixel needs a point inside the image; "outside" keeps the output at one line a
            // pair.
            if (x < 0 || y < 0 || x >= ww || y >= wh)
                std::printf("outside\n");
            else
                std::printf("%06X\n", window_pixel(image, x, y));
        }
    }
    // Failures after the grab set status instead of returning, so that they pass through this
    // cleanup. Differing pixels leave it 0: the count is the result.
    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
