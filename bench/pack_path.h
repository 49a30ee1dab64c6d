#pragma once
// The packing path of 16-colour images a benchmark asks for in one of its
// arguments: 0 scalar, 1 SSSE3, 2 AVX2.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "gfx/gfx.h"
#include "gfx/image_pack.h"

namespace bench_support {

// Uses the path and, in a 16-colour mode (the only one with a choice), names
// it in the label; false, with the benchmark skipped, when the processor
// lacks it.
inline bool use_path(benchmark::State& state, int argument, const std::string& label = "") {
    static constexpr std::array<const char*, 3> kNames = {"scalar", "SSSE3", "AVX2"};
    const auto index = static_cast<std::size_t>(state.range(argument));
    if (index >= kNames.size() ||
        !gfx::detail::use_pack_path(static_cast<gfx::detail::PackPath>(index))) {
        state.SkipWithError("the processor lacks this path");
        return false;
    }
    const std::string path = MaxColor() == 15 ? kNames[index] : "";
    state.SetLabel(label.empty() || path.empty() ? label + path : label + ", " + path);
    return true;
}

} // namespace bench_support
