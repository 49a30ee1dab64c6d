// Colour file records: one record read from any bytes, and whole files of
// up to four records applied over a scheme.
#include <cstdint>
#include <span>

#include "check.h"
#include "vx/core/colours.h"

namespace {

// Joins bytes 2w and 2w+1, low byte first, so word 14 is bytes 28 and 29. There is no bounds
// check: callers make sure a whole record is present.
int16_t Word(std::span<const uint8_t> b, std::size_t w) {
    return static_cast<int16_t>(static_cast<uint16_t>(b[2 * w] | b[2 * w + 1] << 8));
}

// Roles no record word goes to: a colour file never changes them.
void CheckUntouched(const ColourScheme& s) {
    // A default-built scheme supplies the expected values, so this holds only for schemes that
    // started out default-built.
    const ColourScheme d;
    ZK_CHECK(s.titleGlyph == d.titleGlyph && s.dragOutline == d.dragOutline);
    ZK_CHECK(s.hMargin == d.hMargin && s.vMargin == d.vMargin && s.frameWidth == d.frameWidth);
    ZK_CHECK(s.spare7 == d.spare7 && s.spare8 == d.spare8 && s.spare9 == d.spare9 &&
             s.spare10 == d.spare10);
    ZK_CHECK(s.markOutline == d.markOutline && s.buttonFace == d.buttonFace);
    ZK_CHECK(s.tickColour == d.tickColour && s.caretColour == d.caretColour);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Gives 0 to 4 records, whatever the length of the rest: 7 gives 2, even if no bytes follow.
    const int records = data[0] % 5;
    const std::span<const uint8_t> file(data + 1, size - 1);

    ColourScheme one;
    const std::size_t used = VX_read_colour_record(file, &one);
    ZK_CHECK(used <= file.size() && used <= kColourRecordBytes);
    ZK_CHECK(used == std::min(file.size(), kColourRecordBytes));
    CheckUntouched(one);
    if (file.size() >= kColourRecordBytes) {
        ZK_CHECK(one.titleBack == Word(file, 2));
        ZK_CHECK(one.popupBack == Word(file, 12));
        ZK_CHECK(one.desktopColour == Word(file, 14)); // word 14 overwrites word 1
        ZK_CHECK(one.shadowColour == Word(file, 26));
    }

    ColourScheme all;
    VX_apply_colour_file(file, records, &all);
    CheckUntouched(all);
    // Testing records first keeps records - 1 from going below zero. Later records overwrite
    // earlier ones, so only the last is compared; with 3 records it starts at 2 *
    // kColourRecordBytes.
    if (records >= 1 && file.size() >= records * kColourRecordBytes) {
        const auto last = file.subspan((records - 1) * kColourRecordBytes);
        ZK_CHECK(all.popupText == Word(last, 13));
    }
    // Roles count from 1; -1, 0 and kColourRoles + 1 must give null.
    for (int role = -1; role <= kColourRoles + 1; ++role) {
        ZK_CHECK((VX_colour_role(&all, role) != nullptr) == (role >= 1 && role <= kColourRoles));
    }
    return 0;
}
