#pragma once
// The kit's 16-bit arithmetic: a result worked out in int, cut to the 16-bit
// word the kit stores (wrapping, as the kit's words always have). Not part of
// the kit's interface.
#include <cstdint>

namespace vx_core {

inline int16_t i16(int v) {
    return static_cast<int16_t>(v);
}

} // namespace vx_core
