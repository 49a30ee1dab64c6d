// Key to frame of an X window, for tools/key_to_frame.sh:
//   zk_key_to_frame [--after-change] [--then UNDO] WINDOW KEYSYM COUNT [IDLE_MS]
// COUNT times: leaves the window alone for IDLE_MS (1000) plus up to half a
// second more (with --after-change, until the window's next change after
// that: a caret blink), then presses and lets go of KEYSYM (an X keysym
// name: Down, a) through XTest and prints the milliseconds until the
// window's pixels first differ from every picture it showed while left alone
// (so a blink is not taken for the key's frame), one figure a line. With
// --then it presses UNDO (BackSpace) after each frame, so that a prompt does
// not fill up. A key that changes nothing within two seconds prints "none"
// and ends with status 1. Changes are noticed with XDamage; the time is taken
// when the damage event arrives, the pixels are read afterwards only to tell
// the key's frame from a blink.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Watch {
    Display* display = nullptr;
    Window window = 0;
    int damageEvent = 0;
    Damage damage = 0;
};

// A digest of the window's pixels (FNV-1a over the rows); 0 when they cannot
// be read.
uint64_t picture(const Watch& w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(w.display, w.window, &a))
        return 0;
    XImage* image = XGetImage(w.display, w.window, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    uint64_t h = 14695981039346656037ull;
    const int rowBytes = image->width * image->bits_per_pixel / 8;
    for (int y = 0; y < image->height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(
            image->data + std::ptrdiff_t{y} * image->bytes_per_line);
        for (int i = 0; i < rowBytes; ++i)
            h = (h ^ row[i]) * 1099511628211ull;
    }
    XDestroyImage(image);
    return h;
}

// Waits until `deadline` for damage to the window; the time it was noticed,
// or nothing when none came. The damage is taken away again, so the next
// change is reported anew.
std::optional<Clock::time_point> next_damage(const Watch& w, Clock::time_point deadline) {
    for (;;) {
        while (XPending(w.display) > 0) {
            XEvent e;
            XNextEvent(w.display, &e);
            if (e.type == w.damageEvent + XDamageNotify) {
                const Clock::time_point seen = Clock::now();
                XDamageSubtract(w.display, w.damage, None, None);
                XFlush(w.display);
                return seen;
            }
        }
        const double left = ms_between(Clock::now(), deadline);
        if (left <= 0)
            return std::nullopt;
        pollfd p{ConnectionNumber(w.display), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left) + 1);
        XEventsQueued(w.display, QueuedAfterReading);
    }
}

KeyCode key_code(Display* display, const char* name) {
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0)
        std::fprintf(stderr, "zk_key_to_frame: no key for %s\n", name);
    return code;
}

void press(Display* display, KeyCode code) {
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    // Just after a change the program's next frame waits for the next
    // refresh: the longest key to frame there is.
    bool afterChange = false;
    const char* undo = nullptr; // a key that takes the key's change back, untimed
    int a = 1;
    for (; a < argc && std::strncmp(argv[a], "--", 2) == 0; ++a) {
        if (std::strcmp(argv[a], "--after-change") == 0)
            afterChange = true;
        else if (std::strcmp(argv[a], "--then") == 0 && a + 1 < argc)
            undo = argv[++a];
        else
            break;
    }
    if (argc - a < 3) {
        std::fprintf(stderr, "usage: zk_key_to_frame [--after-change] [--then KEYSYM] WINDOW "
                             "KEYSYM COUNT [IDLE_MS]\n");
        return 2;
    }
    Watch w;
    w.display = XOpenDisplay(nullptr);
    if (!w.display) {
        std::fprintf(stderr, "zk_key_to_frame: cannot open the display\n");
        return 2;
    }
    w.window = std::strtoul(argv[a], nullptr, 0);
    const KeyCode code = key_code(w.display, argv[a + 1]);
    const KeyCode undoCode = undo ? key_code(w.display, undo) : 0;
    const int count = std::atoi(argv[a + 2]);
    const int idleMs = argc - a > 3 ? std::atoi(argv[a + 3]) : 1000;
    if (code == 0 || (undo && undoCode == 0))
        return 2;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(w.display, &w.damageEvent, &error) ||
        !XTestQueryExtension(w.display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "zk_key_to_frame: the server lacks DAMAGE or XTEST\n");
        return 2;
    }
    w.damage = XDamageCreate(w.display, w.window, XDamageReportNonEmpty);
    XSync(w.display, False);

    // Different waits before each key, so that keys come at different points
    // of the program's idle wait and of the caret's blink.
    std::mt19937 random(23);
    std::uniform_int_distribution<int> extra(0, 499);
    int status = 0;
    for (int i = 0; i < count; ++i) {
        std::set<uint64_t> idle{picture(w)};
        const Clock::time_point pressAt =
            Clock::now() + std::chrono::milliseconds(idleMs + extra(random));
        while (next_damage(w, pressAt))
            idle.insert(picture(w));
        if (afterChange && !next_damage(w, Clock::now() + std::chrono::seconds(2))) {
            std::fprintf(stderr, "zk_key_to_frame: the window did not change by itself\n");
            return 2;
        }

        const Clock::time_point pressed = Clock::now();
        press(w.display, code);
        std::optional<double> took;
        const Clock::time_point giveUp = pressed + std::chrono::seconds(2);
        while (const auto seen = next_damage(w, giveUp)) {
            if (!idle.contains(picture(w))) {
                took = ms_between(pressed, *seen);
                break;
            }
        }
        if (took) {
            std::printf("%.2f\n", *took);
        } else {
            std::printf("none\n");
            status = 1;
        }
        std::fflush(stdout);
        if (undoCode != 0) {
            // The next key must not find the picture it brings already among
            // those seen: wait until the undo has been drawn and all is still.
            press(w.display, undoCode);
            while (next_damage(w, Clock::now() + std::chrono::milliseconds(100))) {
            }
        }
    }
    XDamageDestroy(w.display, w.damage);
    XCloseDisplay(w.display);
    return status;
}
