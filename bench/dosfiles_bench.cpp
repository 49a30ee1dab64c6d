// DOS find-first on exact names, as a date-time sort of a full chooser
// listing asks for them (one per comparison), against one whole listing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dosfiles.h"

namespace {

constexpr int kFiles = 500;
constexpr int kLookups = 125'000;

class Folder {
  public:
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zkbenchXXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        for (int i = 0; i < kFiles; ++i) {
            // A mix of 8.3 names and long names that need aliases.
            std::string name = std::to_string(i);
            name.insert(0, i % 3 == 0 ? "memo number " : "m");
            name.append(".zk");
            std::ofstream(path_ + "/" + name) << "x";
        }
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

Folder& folder() {
    static Folder f;
    return f;
}

std::vector<std::string> dos_names(const std::string& prefix) {
    std::vector<std::string> names;
    pc::FindData fd;
    for (int rc = pc::find_first((prefix + "*.zk").c_str(), 0, &fd); rc == 0;
         rc = pc::find_next(&fd))
        names.push_back(prefix + fd.name);
    return names;
}

// One whole listing of the folder: find-first on "*.zk" and find-next to the end.
int count_listing(const std::string& prefix) {
    pc::FindData fd;
    int n = 0;
    for (int rc = pc::find_first((prefix + "*.zk").c_str(), 0, &fd); rc == 0;
         rc = pc::find_next(&fd))
        ++n;
    return n;
}

void BM_FullListing(benchmark::State& state) {
    const std::string prefix = folder().path() + "/";
    for (auto _ : state) {
        benchmark::DoNotOptimize(count_listing(prefix));
    }
}

// The same listing read from the folder itself each time (the cache dropped by
// touching the folder), for the cost of a listing when nothing is cached.
void BM_FullListingUncached(benchmark::State& state) {
    const std::string prefix = folder().path() + "/";
    const std::string marker = folder().path() + "/.touch";
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(marker) << "x";
        std::filesystem::remove(marker);
        state.ResumeTiming();
        benchmark::DoNotOptimize(count_listing(prefix));
    }
}

// 125,000 find-firsts on exact names: with a folder prefix (range 0 = 1) or
// in the working directory with an empty prefix (range 0 = 0).
void BM_ExactLookups(benchmark::State& state) {
    const bool with_prefix = state.range(0) != 0;
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(folder().path());
    const std::vector<std::string> names = dos_names(with_prefix ? folder().path() + "/" : "");
    for (auto _ : state) {
        pc::FindData fd;
        int found = 0;
        for (int i = 0; i < kLookups; ++i)
            found +=
                pc::find_first(names[static_cast<size_t>(i) % names.size()].c_str(), 0, &fd) == 0;
        benchmark::DoNotOptimize(found);
    }
    std::filesystem::current_path(old);
    state.counters["lookups"] = kLookups;
    state.counters["ns_per_lookup"] =
        benchmark::Counter(static_cast<double>(kLookups) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_FullListing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullListingUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExactLookups)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
