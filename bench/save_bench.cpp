// Push and pop of the whole 640 x 480 screen against a memcpy of the frame's
// bytes (there and back), in 16 and 256 colours, heap and expanded memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "copy_reference.h"
#include "gfx/gfx.h"
#include "null_display.h"
#include "pack_path.h"
#include "pc/ems.h"
#include "vx/core/kit.h"
#include "vx/save/ems.h"
#include "vx/save/savestack.h"

namespace {

bench_support::NullDisplay display;

// Starts the display and the save stack in the storage mode asked for, with
// random pixels on the screen.
void start(int16_t device, bool ems) {
    gfx::set_display_driver(&display);
    InitGrafix(static_cast<int16_t>(-device));
    SetDisplay(256);
    if (ems) {
        pc::ems_install(512);
    } else {
        pc::ems_uninstall();
    }
    useEms = 1;
    VX_ems_init();
    useEms = emsReady;
    VX_empty_save_stack();
    Rect screen;
    ScreenRect(&screen);
    std::mt19937 rng(5);
    for (int16_t y = 0; y <= screen.bottom; y += 2) {
        for (int16_t x = 0; x <= screen.right; x += 2) {
            Rect r{x, y, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1)};
            SetPenColor(static_cast<int16_t>(rng() & 0xFF));
            PaintRect(r);
        }
    }
}

void PushPop(benchmark::State& state) {
    const auto device = static_cast<int16_t>(state.range(0));
    const bool ems = state.range(1) != 0;
    start(device, ems);
    if (!bench_support::use_path(state, 2,
                                 std::string(device == 4 ? "16 colours" : "256 colours") +
                                     (ems ? ", expanded memory" : ", heap"))) {
        return;
    }
    if (ems && useEms != 1) {
        state.SkipWithError("expanded memory not in use");
        return;
    }
    Rect screen;
    ScreenRect(&screen);
    for (auto _ : state) {
        int16_t status = 0;
        VX_push_rect(screen, &status);
        VX_pop_rect(&status);
        if (status != 0 || kitStatus != 0 || saveDepth != 1) {
            state.SkipWithError("push or pop failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 2);
}

// The frame's bytes (one byte a pixel) copied out and back, as a push and a
// pop move them.
void MemcpyFrame(benchmark::State& state) {
    bench_support::CopyPair frame(640 * 480);
    std::mt19937 rng(5);
    std::generate_n(frame.from(), frame.size(), [&] { return static_cast<uint8_t>(rng()); });
    for (auto _ : state) {
        std::memcpy(frame.to(), frame.from(), frame.size());
        benchmark::ClobberMemory();
        std::memcpy(frame.from(), frame.to(), frame.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 2);
}

// The graphics kit's own image copy of the same screen in bands of at most
// 64 KiB to one buffer and back: the floor under a push and a pop.
void ImageCopyFloor(benchmark::State& state) {
    const auto device = static_cast<int16_t>(state.range(0));
    start(device, false);
    if (!bench_support::use_path(state, 1, device == 4 ? "16 colours" : "256 colours")) {
        return;
    }
    Rect screen;
    ScreenRect(&screen);
    Rect row = screen;
    row.bottom = row.top;
    const int32_t rows = 65536 / ImageSize(row);
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) {
        for (int32_t top = 0; top <= screen.bottom; top += rows) {
            Rect band = screen;
            band.top = static_cast<int16_t>(top);
            band.bottom = static_cast<int16_t>(std::min<int32_t>(top + rows - 1, screen.bottom));
            ReadImage(band, buffer.data());
            WriteImage(band, buffer.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 2);
}

BENCHMARK(MemcpyFrame);
// In 16 colours every packing path (0 scalar, 1 SSSE3, 2 AVX2); 256 colours
// have one.
BENCHMARK(ImageCopyFloor)
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({4, 2})
    ->Args({6, 0})
    ->ArgNames({"device", "path"});
BENCHMARK(PushPop)
    ->ArgsProduct({{4}, {0, 1}, {0, 1, 2}})
    ->ArgsProduct({{6}, {0, 1}, {0}})
    ->ArgNames({"device", "ems", "path"});

} // namespace

BENCHMARK_MAIN();
