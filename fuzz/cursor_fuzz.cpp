// Cursor files of any length: the hot spot and the two image records.
#include <cstdint>
#include <span>

#include "check.h"
#include "vx/core/cursors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const CursorShape shape = VX_parse_cursor(bytes);
    // The hot spot is the file's first two bytes, and a missing one reads as 0.
    ZK_CHECK(shape.hotX == (size > 0 ? data[0] : 0));
    ZK_CHECK(shape.hotY == (size > 1 ? data[1] : 0));
    constexpr std::size_t header = kCursorRecordBytes - kCursorImageBytes;
    // Both records carry this same header, which never comes from the file.
    static constexpr uint8_t kHeader[header] = {16, 0, 16, 0, 0, 0, 2, 0, 1, 1};
    for (std::size_t i = 0; i < header; ++i) {
        ZK_CHECK(shape.mask[i] == kHeader[i] && shape.image[i] == kHeader[i]);
    }
    for (std::size_t i = 0; i < kCursorImageBytes; ++i) {
        // The mask's bytes start at offset 2 and the image's follow directly. A 3-byte file gives
        // only mask byte 0; the remaining mask is FFh and the image all zero.
        const std::size_t m = 2 + i, s = 2 + kCursorImageBytes + i;
        ZK_CHECK(shape.mask[header + i] == (m < size ? data[m] : 0xFF));
        ZK_CHECK(shape.image[header + i] == (s < size ? data[s] : 0x00));
    }
    return 0;
}
