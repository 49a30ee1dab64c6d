#include "host/web/page_link.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

// The page's side of these calls is the object web/host.js passes to the
// module as Module.zk.

// clang-format off
EM_JS(int, zk_next_event, (int keysAllowed, int* ints, char* code, char* key, int textLen, char* text, int longLen), {
    var e = Module.zk.take(keysAllowed != 0);
    if (!e) return 0;
    var p = ints >> 2;
    HEAP32[p] = e.a | 0;
    HEAP32[p + 1] = e.b | 0;
    HEAP32[p + 2] = e.c | 0;
    if (e.type == 1) {
        // stringToUTF8 writes at most textLen bytes with the terminator, so with 32 a longer name
        // is cut to 31.
        stringToUTF8(e.code, code, textLen);
        stringToUTF8(e.key, key, textLen);
    }
    if (e.type == 4) stringToUTF8(e.text, text, longLen);
    return e.type;
});

EM_JS(int, zk_event_waiting, (int keysAllowed), {
    return Module.zk.waiting(keysAllowed != 0) ? 1 : 0;
});

// subarray makes a view of the module's memory, not a copy: a 640 x 350 frame spans 896000 bytes
// from px.
EM_JS(void, zk_show, (const void* px, int w, int h, int x, int y, int rw, int rh, int cw, int ch), {
    Module.zk.show(HEAPU8.subarray(px, px + w * h * 4), w, h, x, y, rw, rh, cw, ch);
});

// The program's exit during a wait unwinds by throwing ExitStatus out of the
// wake-up, which would leave a rejected promise that some browsers report as
// an uncaught exception; the run is over then, so it is let go here.
EM_JS(void, zk_wait, (int ms, int idle), {
    return Asyncify.handleSleep(function(wakeUp) {
        Module.zk.wait(ms, idle != 0).then(function() {
            try {
                wakeUp();
            } catch (e) {
                if (!(e instanceof ExitStatus)) throw e;
            }
        });
    });
});

EM_JS(void, zk_tone, (int hz), {
    Module.zk.tone(hz);
});

EM_JS(void, zk_beep, (int hz, int ms), {
    Module.zk.beep(hz, ms);
});

// The length goes along because a string_view need not end in a zero byte.
EM_JS(void, zk_say, (const char* text, int length), {
    Module.zk.say(UTF8ToString(text, length));
});

EM_JS(void, zk_top_window, (int left, int top, int right, int bottom), {
    Module.zk.topWindow(left, top, right, bottom);
});

EM_JS(void, zk_name_document, (const char* text, int length), {
    Module.zk.nameDocument(UTF8ToString(text, length));
});
// clang-format on

namespace host::web {

PageEvent next_event(bool keysAllowed) {
    constexpr int kTextLen = 32;
    std::array<int, 3> ints{};
    std::array<char, kTextLen> code{};
    std::array<char, kTextLen> key{};
    // Four bytes a character at most, and the terminator.
    std::array<char, kMaxPageText * 4 + 1> text{};
    PageEvent e;
    // The case numbers must agree with the type values the script returns; 0 means no event and
    // leaves Kind::None.
    switch (zk_next_event(keysAllowed ? 1 : 0, ints.data(), code.data(), key.data(), kTextLen,
                          text.data(), static_cast<int>(text.size()))) {
    case 1:
        e.kind = PageEvent::Kind::Key;
        e.code = code.data();
        e.key = key.data();
        // The modifiers arrive as bits of one integer: 5 is Ctrl (1) with Shift (4).
        e.ctrl = (ints[0] & 1) != 0;
        e.alt = (ints[0] & 2) != 0;
        e.shift = (ints[0] & 4) != 0;
        e.numLock = (ints[0] & 8) != 0;
        e.repeat = (ints[0] & 16) != 0;
        e.altGraph = (ints[0] & 32) != 0;
        e.capsLock = (ints[0] & 64) != 0;
        break;
    case 2:
        e.kind = PageEvent::Kind::Pointer;
        e.x = ints[0];
        e.y = ints[1];
        e.buttons = static_cast<int16_t>(ints[2]);
        break;
    case 3:
        e.kind = PageEvent::Kind::Resize;
        e.x = ints[0];
        e.y = ints[1];
        break;
    case 4:
        e.kind = PageEvent::Kind::Text;
        e.text = text.data();
        break;
    default:
        break;
    }
    return e;
}

bool event_waiting(bool keysAllowed) {
    return zk_event_waiting(keysAllowed ? 1 : 0) != 0;
}

void show_frame(std::span<const uint32_t> rgba, int width, int height, FrameRect changed,
                int cssWidth, int cssHeight) {
    // The script reads width x height pixels from the bare pointer, so a shorter span would be
    // read past its end.
    if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    // Only a rectangle inside the frame reaches the page.
    const int x = std::clamp(changed.x, 0, width);
    // The origin is clamped before the size, which keeps the upper bounds below from going
    // negative. In a frame 640 wide, x = 600 with w = 100 becomes w = 40.
    const int y = std::clamp(changed.y, 0, height);
    const int w = std::clamp(changed.w, 0, width - x);
    const int h = std::clamp(changed.h, 0, height - y);
    zk_show(rgba.data(), width, height, x, y, w, h, cssWidth, cssHeight);
}

void wait_for_event(uint32_t ms, bool idle) {
    // -1 tells the page to set no timer.
    zk_wait(ms > INT32_MAX ? -1 : static_cast<int>(ms), idle ? 1 : 0);
}

void play_tone(uint32_t hz) {
    zk_tone(static_cast<int>(hz));
}

void play_beep(uint32_t hz, uint32_t ms) {
    zk_beep(static_cast<int>(hz), static_cast<int>(ms));
}

void say(std::string_view utf8) {
    zk_say(utf8.data(), static_cast<int>(utf8.size()));
}

void top_window(int left, int top, int right, int bottom) {
    zk_top_window(left, top, right, bottom);
}

void name_document(std::string_view utf8) {
    zk_name_document(utf8.data(), static_cast<int>(utf8.size()));
}

double page_now_ms() {
    return emscripten_get_now();
}

} // namespace host::web
