// Costs of the kit's hot paths: one poll with nothing waiting (dialog loops
// call it back to back), a poll that reads a key, a label and a notice line.
#include <benchmark/benchmark.h>

#include <array>

#include "gfx/gfx.h"
#include "host/headless.h"
#include "pc/keyboard.h"
#include "vx/core/vx.h"

namespace {

// Times single kit calls on a headless VGA screen. Each benchmark function builds its own Kit
// ahead of the timed loop, so opening and closing the kit stay out of the measurement. The backend
// is installed before VX_open and, being a member, outlives the VX_close in the destructor.
struct Kit {
    host::HeadlessBackend backend;
    Kit() {
        backend.install();
        std::array<char*, 3> args = {const_cast<char*>("zonkle"),
                                     const_cast<char*>("--video=headless"),
                                     const_cast<char*>("--display=vga")};
        VX_open(static_cast<int>(args.size()), args.data());
    }
    ~Kit() { VX_close(); }
};

void BM_PollIdle(benchmark::State& state) {
    Kit kit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VX_poll());
    }
}
BENCHMARK(BM_PollIdle);

void BM_PollKey(benchmark::State& state) {
    Kit kit;
    for (auto _ : state) {
        pc::kbd_push({'a', 30});
        VX_poll();
        // Clears the reported key so the next iteration starts without one.
        inputEvent.keyHit = 0;
    }
}
BENCHMARK(BM_PollKey);

void BM_PollBlinking(benchmark::State& state) {
    Kit kit;
    caretX = 100;
    caretY = 100;
    blinkOn = 1;
    for (auto _ : state) {
        VX_poll();
    }
    // Blinking stops before the caret is taken off, and both precede Kit's closing.
    blinkOn = 0;
    VX_caret_off();
}
BENCHMARK(BM_PollBlinking);

void BM_DrawLabel(benchmark::State& state) {
    Kit kit;
    for (auto _ : state) {
        // Set anew on each pass, so every label starts at the same spot.
        MoveTo(20, 100);
        VX_draw_label("Date-Time", colours.hotLetter, colours.popupText);
    }
}
BENCHMARK(BM_DrawLabel);

void BM_Notice(benchmark::State& state) {
    Kit kit;
    const Rect box{100, 100, 500, 200};
    int16_t status = 0;
    for (auto _ : state) {
        MoveTo(0, 150);
        VX_notice("Zonkle Memo Files", box, 1, &status);
    }
}
BENCHMARK(BM_Notice);

} // namespace

BENCHMARK_MAIN();
