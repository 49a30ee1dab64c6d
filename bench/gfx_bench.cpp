// Full-screen fills and image copies against memset / memcpy of the same
// bytes, and text drawing per glyph.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "copy_reference.h"
#include "gfx/frame.h"
#include "gfx/gfx.h"
#include "null_display.h"
#include "pack_path.h"

namespace {

bench_support::NullDisplay driver;

Rect start(int16_t code) {
    gfx::set_display_driver(&driver);
    InitGrafix(static_cast<int16_t>(-code));
    Rect r;
    ScreenRect(&r);
    return r;
}

void frame_bytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Argument: device code (1 = cga2, 2 = cga4, 4 = vga 16 colours, 6 = vga256,
// 7 = svga).
void BM_PaintRectFullScreen(benchmark::State& state) {
    Rect r = start(static_cast<int16_t>(state.range(0)));
    SetRasterOp(0);
    SetFillPattern(1);
    int16_t colour = 0;
    for (auto _ : state) {
        SetPenColor(colour++);
        PaintRect(r);
        benchmark::DoNotOptimize(gfx::frame_pixels().data());
    }
    frame_bytes(state, gfx::frame_pixels().size());
}
BENCHMARK(BM_PaintRectFullScreen)->Arg(4)->Arg(6)->Arg(7);

void BM_MemsetFrame(benchmark::State& state) {
    start(static_cast<int16_t>(state.range(0)));
    std::vector<uint8_t> frame(gfx::frame_pixels().size());
    int colour = 0;
    for (auto _ : state) {
        std::memset(frame.data(), colour++ & 15, frame.size());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    frame_bytes(state, frame.size());
}
BENCHMARK(BM_MemsetFrame)->Arg(4)->Arg(6)->Arg(7);

void BM_PaintRectPatternXor(benchmark::State& state) {
    Rect r = start(static_cast<int16_t>(state.range(0)));
    SetRasterOp(2);
    SetFillPattern(3);
    for (auto _ : state) {
        PaintRect(r);
        benchmark::DoNotOptimize(gfx::frame_pixels().data());
    }
    frame_bytes(state, gfx::frame_pixels().size());
}
BENCHMARK(BM_PaintRectPatternXor)->Arg(4)->Arg(6);

// Image copies: every mode, and in 16 colours every packing path (the other
// modes have one).
void image_modes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"device", "path"});
    for (int device : {1, 2, 6, 7}) {
        b->Args({device, 0});
    }
    for (int path : {0, 1, 2}) {
        b->Args({4, path});
    }
}

// ReadImage then WriteImage of r, round and round.
void read_write_image(benchmark::State& state, const Rect& r) {
    if (!bench_support::use_path(state, 1)) {
        return;
    }
    SetRasterOp(0);
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    for (auto _ : state) {
        ReadImage(r, image.data());
        WriteImage(r, image.data());
        benchmark::DoNotOptimize(image.data());
    }
    frame_bytes(state, image.size());
}

void BM_ReadWriteImageFullScreen(benchmark::State& state) {
    read_write_image(state, start(static_cast<int16_t>(state.range(0))));
}
BENCHMARK(BM_ReadWriteImageFullScreen)->Apply(image_modes);

// A window's worth, row by row: an odd width at an odd column.
void BM_ReadWriteImageWindow(benchmark::State& state) {
    start(static_cast<int16_t>(state.range(0)));
    read_write_image(state, Rect{37, 50, 37 + 401, 50 + 300});
}
BENCHMARK(BM_ReadWriteImageWindow)->Apply(image_modes);

// A full 256-colour screen read and written with the image's pixels placed
// at a chosen distance past the frame modulo 4 KiB (in the benchmark above
// the distance is wherever the allocator put the buffer, so figures of two
// builds need not be comparable). 10: where an image at a page boundary lies.
void BM_ReadWriteImageFullScreenAtDistance(benchmark::State& state) {
    const Rect r = start(6);
    SetRasterOp(0);
    constexpr std::size_t kHeader = 10;
    const auto size = static_cast<std::size_t>(ImageSize(r));
    std::vector<uint8_t> block(size + 2 * 4096);
    const auto frame = reinterpret_cast<std::uintptr_t>(gfx::frame_pixels().data());
    const auto base = reinterpret_cast<std::uintptr_t>(block.data()) + kHeader;
    const auto want = static_cast<std::uintptr_t>(state.range(0));
    // The smallest step into the block that puts the pixels `want` past the frame.
    const std::size_t step = (frame + want - base) % 4096;
    uint8_t* image = block.data() + step;
    for (auto _ : state) {
        ReadImage(r, image);
        WriteImage(r, image);
        benchmark::DoNotOptimize(image);
    }
    frame_bytes(state, size);
}
BENCHMARK(BM_ReadWriteImageFullScreenAtDistance)
    ->ArgName("distance")
    ->Arg(0)
    ->Arg(10)
    ->Arg(64)
    ->Arg(4086);

void BM_ReadImageFullScreen(benchmark::State& state) {
    Rect r = start(static_cast<int16_t>(state.range(0)));
    if (!bench_support::use_path(state, 1)) {
        return;
    }
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    for (auto _ : state) {
        ReadImage(r, image.data());
        benchmark::DoNotOptimize(image.data());
    }
    frame_bytes(state, image.size());
}
BENCHMARK(BM_ReadImageFullScreen)->Apply(image_modes);

void BM_WriteImageFullScreen(benchmark::State& state) {
    Rect r = start(static_cast<int16_t>(state.range(0)));
    if (!bench_support::use_path(state, 1)) {
        return;
    }
    SetRasterOp(0);
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    ReadImage(r, image.data());
    for (auto _ : state) {
        WriteImage(r, image.data());
        benchmark::DoNotOptimize(gfx::frame_pixels().data());
    }
    frame_bytes(state, image.size());
}
BENCHMARK(BM_WriteImageFullScreen)->Apply(image_modes);

void memcpy_bytes(benchmark::State& state, std::size_t bytes) {
    bench_support::CopyPair copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.to(), copy.from(), copy.size());
        benchmark::DoNotOptimize(copy.to());
        benchmark::ClobberMemory();
    }
    frame_bytes(state, copy.size());
}

// One memcpy of the image's bytes, the yardstick for the round trip.
void BM_MemcpyImageBytes(benchmark::State& state) {
    Rect r = start(static_cast<int16_t>(state.range(0)));
    memcpy_bytes(state, static_cast<std::size_t>(ImageSize(r)));
}
BENCHMARK(BM_MemcpyImageBytes)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(7);

// One memcpy of the frame's bytes: what a round trip in a mode below 8 bits
// per pixel must at least read and write.
void BM_MemcpyFrameBytes(benchmark::State& state) {
    start(static_cast<int16_t>(state.range(0)));
    memcpy_bytes(state, gfx::frame_pixels().size());
}
BENCHMARK(BM_MemcpyFrameBytes)->Arg(1)->Arg(2)->Arg(4);

void BM_DrawString80(benchmark::State& state) {
    start(4);
    SetTextAlign(0, 1);
    std::string text;
    for (int i = 0; i < 80; ++i) {
        text += static_cast<char>('A' + i % 26);
    }
    for (auto _ : state) {
        MoveTo(0, 100);
        DrawString(text);
        benchmark::DoNotOptimize(gfx::frame_pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * 80);
    state.counters["ns_per_glyph"] =
        benchmark::Counter(static_cast<double>(state.iterations() * 80),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawString80);

// A caret blink (an XOR line 16 pixels high) and then the screen as the
// user sees it: composed whole (argument 0) or only where it changed (1).
void BM_CaretBlinkCompose(benchmark::State& state) {
    start(4);
    StartMouse(1);
    ShowCursor();
    gfx::feed_pointer(400, 50, 0);
    std::vector<uint32_t> rgb(gfx::frame_pixels().size());
    gfx::compose_rgb_changed(rgb, true);
    SetRasterOp(2);
    SetPenColor(15);
    for (auto _ : state) {
        MoveTo(100, 300);
        LineRel(0, -15);
        if (state.range(0) == 0)
            gfx::compose_rgb(rgb);
        else
            gfx::compose_rgb_changed(rgb, false);
        benchmark::DoNotOptimize(rgb.data());
    }
    SetRasterOp(0);
    StopMouse();
}
BENCHMARK(BM_CaretBlinkCompose)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
