#pragma once
// The frame buffer as a dialog shows it while it waits: taken at the first
// poll (after arm) at which a condition holds, one byte a pixel, with a
// hash to compare whole screens against recorded ones.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/frame.h"
#include "vx/core/events.h"
#include "vx/core/metrics.h"

namespace zk::test {

struct PollShot {
    static inline std::vector<uint8_t> pixels;
    static inline bool taken = false;
    static inline bool (*when)() = nullptr;
    static void arm(bool (*condition)() = nullptr) {
        taken = false;
        when = condition;
        pixels.clear();
        pollHookAfter = [] {
            if (!taken && (when == nullptr || when())) {
                taken = true;
                const auto f = gfx::frame_pixels();
                pixels.assign(f.begin(), f.end());
            }
        };
    }
    static void disarm() { pollHookAfter = nullptr; }
    // Colour number at (x, y) of the screen taken.
    static uint8_t at(int x, int y) {
        return pixels.at(static_cast<std::size_t>(y) * (screenRect.right + 1u) +
                         static_cast<std::size_t>(x));
    }
};

// FNV-1a, 64 bits.
inline uint64_t frame_hash(std::span<const uint8_t> bytes) {
    uint64_t h = 14695981039346656037ull;
    for (const uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace zk::test
