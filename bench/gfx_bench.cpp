// Full-screen fills and image copies against memset / memcpy of the same
// bytes, and text drawing per glyph.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/driver.h"
#include "gfx/frame.h"
#include "gfx/gfx.h"

namespace {

class BenchDriver : public gfx::DisplayDriver {
  public:
    bool open(const gfx::DeviceInfo&) override { return true; }
    void close() override {}
    void on_mouse_read() override {}
    void warp_pointer(int16_t, int16_t) override {}
};

BenchDriver driver;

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

// Argument: device code (4 = vga 16 colours, 6 = vga256, 7 = svga).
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

void BM_ReadWriteImageFullScreen(benchmark::State& state) {
    Rect r = start(static_cast<int16_t>(state.range(0)));
    SetRasterOp(0);
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    for (auto _ : state) {
        ReadImage(r, image.data());
        WriteImage(r, image.data());
        benchmark::DoNotOptimize(image.data());
    }
    frame_bytes(state, image.size());
}
BENCHMARK(BM_ReadWriteImageFullScreen)->Arg(4)->Arg(6)->Arg(7);

void BM_ReadImageFullScreen(benchmark::State& state) {
    Rect r = start(static_cast<int16_t>(state.range(0)));
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    for (auto _ : state) {
        ReadImage(r, image.data());
        benchmark::DoNotOptimize(image.data());
    }
    frame_bytes(state, image.size());
}
BENCHMARK(BM_ReadImageFullScreen)->Arg(4)->Arg(6);

void BM_WriteImageFullScreen(benchmark::State& state) {
    Rect r = start(static_cast<int16_t>(state.range(0)));
    SetRasterOp(0);
    std::vector<uint8_t> image(static_cast<std::size_t>(ImageSize(r)));
    ReadImage(r, image.data());
    for (auto _ : state) {
        WriteImage(r, image.data());
        benchmark::DoNotOptimize(gfx::frame_pixels().data());
    }
    frame_bytes(state, image.size());
}
BENCHMARK(BM_WriteImageFullScreen)->Arg(4)->Arg(6);

// One memcpy of the image's bytes, the yardstick for the round trip.
void BM_MemcpyImageBytes(benchmark::State& state) {
    Rect r = start(static_cast<int16_t>(state.range(0)));
    std::vector<uint8_t> from(static_cast<std::size_t>(ImageSize(r)), 1);
    std::vector<uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    frame_bytes(state, from.size());
}
BENCHMARK(BM_MemcpyImageBytes)->Arg(4)->Arg(6)->Arg(7);

// One memcpy of the frame's bytes: what a round trip in a mode below 8 bits
// per pixel must at least read and write.
void BM_MemcpyFrameBytes(benchmark::State& state) {
    start(static_cast<int16_t>(state.range(0)));
    std::vector<uint8_t> from(gfx::frame_pixels().size(), 1);
    std::vector<uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    frame_bytes(state, from.size());
}
BENCHMARK(BM_MemcpyFrameBytes)->Arg(4);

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

} // namespace

BENCHMARK_MAIN();
