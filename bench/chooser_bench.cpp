// The chooser's listing over a folder of 500 templates: scanning and sorting
// by name, sorting by date and time through real find-first calls, and
// opening the dialog until its first frame is drawn.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "gfx/devices.h"
#include "host/backend.h"
#include "support/temp_folder.h"
#include "vx/chooser/chooser.h"
#include "vx/core/vx.h"
#include "vx/save/savestack.h"

namespace {

// A folder of 500 templates with shuffled names and modification times, made
// current, and the kit started headless (the sorts draw their notice).
class Setting {
  public:
    Setting() {
        std::mt19937 random(7);
        std::vector<int> order(500);
        for (int i = 0; i < 500; ++i) {
            order[i] = i;
        }
        std::shuffle(order.begin(), order.end(), random);
        for (int i = 0; i < 500; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "m%05d.zk", order[i] * 37 % 100000);
            std::ofstream(name) << "Memo for //noun// about the //thing//.\n";
            const time_t stamp = 946684800 + static_cast<time_t>(random() % 700000000);
            zk::test::set_mtime(name, stamp);
        }
        gfx::DeviceOptions options;
        options.video = gfx::Video::Headless;
        options.input = gfx::Pointing::Keys;
        backend_ = host::install_backend(options);
        VX_open(static_cast<int>(args_.size()), args_.data());
    }
    ~Setting() {
        VX_close();
        backend_.reset();
    }

  private:
    zk::test::TempFolder folder_{"zk-chooser-bench"};
    zk::test::WorkingFolder working_{folder_.path()};
    std::unique_ptr<host::Backend> backend_;
    std::string a0 = "zonkle", a1 = "--video=headless", a2 = "--display=vga";
    std::vector<char*> args_{a0.data(), a1.data(), a2.data()};
};

Setting& setting() {
    static Setting s;
    return s;
}

void BM_ScanAndSortByName(benchmark::State& state) {
    setting();
    for (auto _ : state) {
        FileList list;
        int16_t status = 0;
        VX_scan_files("*.zk", &list, &status);
        VX_sort_by_name(&list, 1);
        benchmark::DoNotOptimize(list.names[1].get());
        if (list.entryCount != 500) {
            state.SkipWithError("listing is not 500 entries");
        }
        VX_filelist_free(&list);
    }
}
BENCHMARK(BM_ScanAndSortByName)->Unit(benchmark::kMillisecond);

void BM_SortByDateTime(benchmark::State& state) {
    setting();
    FileList list;
    int16_t status = 0;
    VX_scan_files("*.zk", &list, &status);
    uint8_t ascending = 1;
    for (auto _ : state) {
        // Alternating orders: every run exchanges entries.
        VX_sort_by_datetime(&list, "", ascending);
        ascending = ascending != 0 ? 0 : 1;
    }
    VX_filelist_free(&list);
}
BENCHMARK(BM_SortByDateTime)->Unit(benchmark::kMillisecond);

struct FirstFrame {};

void BM_OpenChooserToFirstFrame(benchmark::State& state) {
    setting();
    for (auto _ : state) {
        FileList list;
        char filespec[80] = "*.zk";
        char path[80] = "";
        int16_t index = 0;
        int16_t count = 0;
        // The dialog's first wait for input comes once its first frame is up.
        pollHookBefore = [] { throw FirstFrame{}; };
        try {
            VX_file_dialog("Zonkle Memo Files", "", screenCentreX,
                           static_cast<int16_t>(screenRect.top + 3 * lineHeight), filespec, path,
                           "", 0, 1, 1, 1, 0, &list, &index, &count);
        } catch (const FirstFrame&) {
        }
        pollHookBefore = nullptr;
        state.PauseTiming();
        VX_pop_all();
        VX_filelist_free(&list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenChooserToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
