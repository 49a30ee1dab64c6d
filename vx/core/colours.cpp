/*
 * Builds the scheme in two layers: the defaults for a colour count, then the colour file's records
 * over them in file order, so a later record wins over an earlier one. The roles are reached
 * through tables of member pointers, which is why the loops name no field and the order of a table
 * decides which role a number reaches. The file is read into a local buffer before the scheme is
 * touched, and an unsupported count leaves before either layer is written.
 */
#include "vx/core/colours.h"

#include <algorithm>
#include <array>
#include <memory>

#include "gfx/gfx.h"
#include "pc/dosfiles.h"

ColourScheme colours;

namespace {

using Role = int16_t ColourScheme::*;

// The position here is the role number less one, and the default tables use the same positions.
// Moving an entry therefore shifts both VX_colour_role and the defaults: the eighth value of
// kDefaults16, 1, reaches popupBack only because popupBack is the eighth entry.
constexpr std::array<Role, kColourRoles> kRoleOrder = {
    &ColourScheme::spare1,        &ColourScheme::spare2,      &ColourScheme::spare3,
    &ColourScheme::spare4,        &ColourScheme::spare5,      &ColourScheme::spare6,
    &ColourScheme::frameColour,   &ColourScheme::popupBack,   &ColourScheme::popupText,
    &ColourScheme::desktopColour, &ColourScheme::titleText,   &ColourScheme::titleBack,
    &ColourScheme::titleGlyph,    &ColourScheme::dragOutline, &ColourScheme::hMargin,
    &ColourScheme::vMargin,       &ColourScheme::spare7,      &ColourScheme::spare8,
    &ColourScheme::frameWidth,    &ColourScheme::markOutline, &ColourScheme::markFill,
    &ColourScheme::buttonText,    &ColourScheme::buttonFace,  &ColourScheme::spare9,
    &ColourScheme::spare10,       &ColourScheme::spare11,     &ColourScheme::hotLetter,
    &ColourScheme::spare12,       &ColourScheme::spare13,     &ColourScheme::spare14,
    &ColourScheme::spare15,       &ColourScheme::spare16,     &ColourScheme::spare17,
    &ColourScheme::noticeText,    &ColourScheme::spare18,     &ColourScheme::shadowColour,
    &ColourScheme::tickColour,    &ColourScheme::caretColour,
};

// Where each word of a colour record goes; word 0 goes nowhere. Word 1 lands
// in desktopColour and is overwritten by word 14 of the same record.
constexpr std::array<Role, kColourRecordWords> kRecordWords = {
    nullptr,
    &ColourScheme::desktopColour,
    &ColourScheme::titleBack,
    &ColourScheme::buttonText,
    &ColourScheme::markFill,
    &ColourScheme::spare1,
    &ColourScheme::spare2,
    &ColourScheme::spare3,
    &ColourScheme::spare4,
    &ColourScheme::spare5,
    &ColourScheme::spare6,
    &ColourScheme::frameColour,
    &ColourScheme::popupBack,
    &ColourScheme::popupText,
    &ColourScheme::desktopColour,
    &ColourScheme::titleText,
    &ColourScheme::spare11,
    &ColourScheme::hotLetter,
    &ColourScheme::spare12,
    &ColourScheme::spare13,
    &ColourScheme::spare14,
    &ColourScheme::spare15,
    &ColourScheme::spare16,
    &ColourScheme::spare17,
    &ColourScheme::noticeText,
    &ColourScheme::spare18,
    &ColourScheme::shadowColour,
};

// Defaults by colour count, in role order. The roles after the listed ones
// (shadowColour and on for 2 and 4 colours, tickColour and on for 16 and 256)
// have no default and keep what the table holds.
constexpr std::array<int16_t, 35> kDefaults2 = {
    0, 0,  15, 15, 0, 15, 15, 0,  15, 0, 0,  15, 0,  0,  10, 4,  5, 3,
    1, 15, 0,  15, 0, 15, 15, 15, 0,  0, 15, 15, 15, 15, 15, 15, 0,
};
constexpr std::array<int16_t, 35> kDefaults4 = {
    3, 5, 15, 15, 0, 3,  3, 0, 5, 0, 0, 15, 0, 3, 10, 4, 5, 3,
    1, 5, 0,  5,  0, 15, 3, 5, 3, 0, 5, 15, 3, 5, 3,  5, 0,
};
constexpr std::array<int16_t, 36> kDefaults16 = {
    3, 9,  14, 10, 0, 14, 12, 1,  15, 7, 4, 15, 0, 3, 10, 4,  5, 3,
    1, 14, 1,  14, 0, 2,  12, 10, 11, 9, 5, 4,  3, 2, 14, 13, 1, 0,
};

// Writes roles 1 to N and leaves the rest alone, so a load for 2 colours after one for 16 keeps
// the shadowColour of the earlier load. N must not exceed kColourRoles.
template <std::size_t N> void set_defaults(const std::array<int16_t, N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
        colours.*kRoleOrder[i] = values[i];
    }
}

// Records a colour count reads from the file.
int records_for(int16_t count) {
    // The largest result, 3, has to agree with the size of the image buffer in VX_load_colours,
    // which is cut to this many records before reading.
    switch (count) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 16:
    case 256:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// The result points into scheme itself, so a write through it changes the role and it lasts only
// as long as scheme does. The range test must precede the subtraction: role 0 would otherwise
// become a huge index.
int16_t* VX_colour_role(ColourScheme* scheme, int role) {
    if (scheme == nullptr || role < 1 || role > kColourRoles) {
        return nullptr;
    }
    return &(scheme->*kRoleOrder[static_cast<std::size_t>(role - 1)]);
}

// Only whole words are stored, but an odd last byte still counts as consumed: 5 bytes set words 0
// and 1 and return 5. Input that isn't empty thus always shortens the caller's span.
std::size_t VX_read_colour_record(std::span<const uint8_t> bytes, ColourScheme* scheme) {
    const std::size_t words = std::min(kColourRecordWords, bytes.size() / 2);
    for (std::size_t w = 0; w < words; ++w) {
        // The low byte comes first and the sign is kept: 0A 00 gives 10, FF FF gives -1.
        const auto value = static_cast<int16_t>(
            static_cast<uint16_t>(bytes[2 * w] | static_cast<unsigned>(bytes[2 * w + 1]) << 8));
        if (kRecordWords[w] != nullptr) {
            scheme->*kRecordWords[w] = value;
        }
    }
    return std::min(bytes.size(), kColourRecordBytes);
}

// Each pass cuts off what the last record consumed and ends early when the bytes run out. With
// three records where the third is cut short, the roles it doesn't reach keep the values of the
// second.
void VX_apply_colour_file(std::span<const uint8_t> file, int records, ColourScheme* scheme) {
    for (int r = 0; r < records && !file.empty(); ++r) {
        file = file.subspan(VX_read_colour_record(file, scheme));
    }
}

void VX_load_colours(int16_t count) {
    if (count == 0) {
        // MaxColor gives the highest colour index, so 15 means 16 colours.
        count = static_cast<int16_t>(MaxColor() + 1);
    }
    const int records = records_for(count);
    // Only the records this count reads are ever looked at.
    std::array<uint8_t, 3 * kColourRecordBytes> image{};
    std::size_t length = 0;
    bool opened = false;
    // One look-up of the name, not a listing of a folder that may hold
    // thousands of files.
    if (auto file =
            pc::DosFile::open(kColourFileName, pc::OpenMode::Binary, pc::Lookup::Spelling)) {
        opened = true;
        length = file->read(
            std::span(image).first(static_cast<std::size_t>(records) * kColourRecordBytes));
    }
    switch (count) {
    case 2:
        set_defaults(kDefaults2);
        break;
    case 4:
        set_defaults(kDefaults4);
        break;
    case 16:
    case 256:
        set_defaults(kDefaults16);
        break;
    // This leaves before the file is applied as well; records is 0 here, so the read above asked
    // for no bytes.
    default:
        return;
    }
    // An empty file also gets here, with length 0, and changes nothing.
    if (opened) {
        VX_apply_colour_file(std::span<const uint8_t>(image).first(length), records);
    }
}
