// DOS find-first on exact names, as a date-time sort of a full chooser
// listing asks for them (one per comparison), against one whole listing; and
// the short aliases of folders of long names, against trying ~1, ~2, ... for
// every name and against sorting the names.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "pc/dosfiles.h"
#include "pc/dosnames.h"
#include "pc/folder_cache.h"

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
// in the working directory with an empty prefix (range 0 = 0); range 1 = 1
// asks inotify through epoll instead of the io_uring.
void BM_ExactLookups(benchmark::State& state) {
    const bool with_prefix = state.range(0) != 0;
    if (state.range(1) != 0)
        pc::dos_files_watch_changes(pc::ChangeWatch::InotifyEpoll);
    auto old = std::filesystem::current_path();
    pc::dos_chdir(folder().path().c_str());
    const std::vector<std::string> names = dos_names(with_prefix ? folder().path() + "/" : "");
    for (auto _ : state) {
        pc::FindData fd;
        int found = 0;
        for (int i = 0; i < kLookups; ++i)
            found +=
                pc::find_first(names[static_cast<size_t>(i) % names.size()].c_str(), 0, &fd) == 0;
        benchmark::DoNotOptimize(found);
    }
    pc::dos_chdir(old.c_str());
    pc::dos_files_watch_changes(pc::ChangeWatch::Inotify);
    state.counters["lookups"] = kLookups;
    state.counters["ns_per_lookup"] =
        benchmark::Counter(static_cast<double>(kLookups) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Long names as a folder of downloads holds them, sorted: a few stems with
// many numbers each, and a few 8.3 names.
std::vector<std::string> long_names(int count) {
    static const char* const kStems[] = {"Office memo ", "Quarterly report ", "Holiday photo ",
                                         "Invoice from supplier ", "Meeting notes "};
    static const char* const kExts[] = {".zk", ".txt", ".jpg"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(i % 50 == 0 ? "f" + std::to_string(i) + ".zk"
                                    : kStems[i % 5] + std::to_string(i) + kExts[i % 3 % 2]);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void count_names(benchmark::State& state) {
    state.counters["ns_per_name"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AssignAliases(benchmark::State& state) {
    const std::vector<std::string> names = long_names(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pc::assign_dos_names(names));
    count_names(state);
}

// The reference: every name tries ~1, ~2, ... until one is free.
std::vector<std::string> aliases_by_trying(const std::vector<std::string>& hosts) {
    std::vector<std::string> dos(hosts.size());
    std::unordered_set<std::string> taken;
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (pc::is_valid_83(hosts[i])) {
            std::string up = hosts[i];
            for (char& c : up)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (taken.insert(up).second)
                dos[i] = std::move(up);
        }
    }
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (!dos[i].empty())
            continue;
        const pc::AliasStem stem = pc::alias_stem(hosts[i]);
        for (uint32_t n = 1; n <= pc::kHighestAliasNumber; ++n) {
            std::string candidate = pc::numbered_alias(stem, n);
            if (taken.insert(candidate).second) {
                dos[i] = std::move(candidate);
                break;
            }
        }
    }
    return dos;
}

void BM_AssignAliasesByTrying(benchmark::State& state) {
    const std::vector<std::string> names = long_names(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(aliases_by_trying(names));
    count_names(state);
}

// The reference: the sort a listing does of the same names.
void BM_SortNames(benchmark::State& state) {
    const std::vector<std::string> sorted = long_names(static_cast<int>(state.range(0)));
    std::vector<std::string> names(sorted.rbegin(), sorted.rend());
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> copy = names;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    count_names(state);
}

} // namespace

BENCHMARK(BM_FullListing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullListingUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExactLookups)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignAliases)->Arg(500)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignAliasesByTrying)->Arg(500)->Arg(5'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNames)->Arg(500)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
