// Reads pixels of an X window for the real-window check: prints the colour
// of each X Y pair as RRGGBB, one a line. Usage: zk_xgrab WINDOW X Y [X Y]...
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: zk_xgrab WINDOW X Y [X Y]...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "zk_xgrab: cannot open the display\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "zk_xgrab: no window %s\n", argv[1]);
        return 2;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "zk_xgrab: cannot read the window\n");
        return 2;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
        if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) {
            std::printf("outside\n");
            continue;
        }
        const unsigned long p = XGetPixel(image, x, y);
        std::printf("%02lX%02lX%02lX\n", (p & image->red_mask) >> 16, (p & image->green_mask) >> 8,
                    p & image->blue_mask);
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
