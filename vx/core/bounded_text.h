#pragma once
// Copying text into the kit's fixed, zero-terminated text buffers. Not part
// of the kit's interface.
#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace vx_core {

// Copies what fits of text (at most dest.size() - 1 characters) to dest and
// terminates it; text may lie inside dest.
inline void copy_cut(std::span<char> dest, std::string_view text) {
    if (dest.empty()) {
        return;
    }
    const std::size_t n = std::min(text.size(), dest.size() - 1);
    std::memmove(dest.data(), text.data(), n);
    dest[n] = '\0';
}

} // namespace vx_core
