#include "vx/core/cursors.h"

#include "gfx/gfx.h"
#include "pc/dosfiles.h"
#include "vx/core/events.h"
#include "vx/core/metrics.h"

namespace {

constexpr std::size_t kMaskOffset = 2;
constexpr std::size_t kImageOffset = kMaskOffset + kCursorImageBytes;
constexpr std::size_t kHeaderBytes = kCursorRecordBytes - kCursorImageBytes;

// Image header of a 16 x 16 one-bit image: width, height, 0, bytes per row as
// little-endian words, then one plane of one bit.
constexpr std::array<uint8_t, kHeaderBytes> kHeader = {16, 0, 16, 0, 0, 0, 2, 0, 1, 1};

void fill_record(std::array<uint8_t, kCursorRecordBytes>& record, std::span<const uint8_t> bytes,
                 std::size_t offset, uint8_t missing) {
    std::copy(kHeader.begin(), kHeader.end(), record.begin());
    for (std::size_t i = 0; i < kCursorImageBytes; ++i) {
        const std::size_t at = offset + i;
        record[kHeaderBytes + i] = at < bytes.size() ? bytes[at] : missing;
    }
}

} // namespace

CursorShape VX_parse_cursor(std::span<const uint8_t> bytes) {
    CursorShape shape;
    shape.hotX = bytes.size() > 0 ? bytes[0] : 0;
    shape.hotY = bytes.size() > 1 ? bytes[1] : 0;
    // A missing mask byte lets the screen show through, a missing shape byte
    // adds nothing to it.
    fill_record(shape.mask, bytes, kMaskOffset, 0xFF);
    fill_record(shape.image, bytes, kImageOffset, 0x00);
    return shape;
}

namespace {

void load_cursor(const char* path, int16_t shape, int16_t* status, pc::Lookup how) {
    auto file = pc::DosFile::open(path, pc::OpenMode::Binary, how);
    if (!file) {
        *status = -1;
        return;
    }
    *status = 0;
    std::array<uint8_t, kCursorFileBytes> bytes{};
    const std::size_t length = file->read(bytes);
    file.reset();
    const CursorShape parsed = VX_parse_cursor(std::span<const uint8_t>(bytes).first(length));
    DefineCursor(shape, parsed.hotX, parsed.hotY, parsed.mask.data(), parsed.image.data());
    static constexpr int16_t kIdentity[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    SetCursorTable(kIdentity);
}

} // namespace

void VX_load_cursor(const char* path, int16_t shape, int16_t* status) {
    load_cursor(path, shape, status, pc::Lookup::DosName);
}

void VX_start_mouse(const char* path, int16_t shape) {
    Rect r;
    ScreenRect(&r);
    StartMouse(inputDevice);
    SetMouseSpeed(24, 16);
    FollowMouse(1);
    LimitMouse(r.left, r.top, r.right, r.bottom);
    ShowCursor();
    inputEvent.keyHit = 0;
    // The files of the start are looked up by their names alone, so that a
    // start lists no folder.
    load_cursor(kCursorFileNoButton, 0, &kitStatus, pc::Lookup::Spelling);
    load_cursor(path, shape, &kitStatus, pc::Lookup::Spelling);
}
