#pragma once
// The kit's colour scheme: the colour (and margin) roles every pop-up draws
// with, filled at kit start from the defaults of the screen's colour count and
// the optional colour file "vxcolors.cfg".
//
// Call sites name a role through the one instance: colours.popupBack.
#include <cstddef>
#include <cstdint>
#include <span>

struct ColourScheme {
    // Roles in file and table order. The initialisers are the values the
    // table holds before the first load; spare roles are read from the colour
    // file but drawn with by nobody.
    int16_t spare1 = 3;
    int16_t spare2 = 9;
    int16_t spare3 = 14;
    int16_t spare4 = 10;
    int16_t spare5 = 0;
    int16_t spare6 = 14;
    int16_t frameColour = 12;
    int16_t popupBack = 1;
    int16_t popupText = 15;
    int16_t desktopColour = 0;
    int16_t titleText = 4;
    int16_t titleBack = 15;
    int16_t titleGlyph = 0;
    int16_t dragOutline = 3;
    int16_t hMargin = 4; // pixels
    int16_t vMargin = 4; // pixels
    int16_t spare7 = 5;
    int16_t spare8 = 3;
    int16_t frameWidth = 1; // pixels
    int16_t markOutline = 14;
    int16_t markFill = 1;
    int16_t buttonText = 14;
    int16_t buttonFace = 0;
    int16_t spare9 = 2;
    int16_t spare10 = 12;
    int16_t spare11 = 10;
    int16_t hotLetter = 11;
    int16_t spare12 = 9;
    int16_t spare13 = 5;
    int16_t spare14 = 4;
    int16_t spare15 = 3;
    int16_t spare16 = 2;
    int16_t spare17 = 14;
    int16_t noticeText = 13;
    int16_t spare18 = 1;
    int16_t shadowColour = 0;
    int16_t tickColour = 15;
    int16_t caretColour = 13;
};

inline constexpr int kColourRoles = 38;
// The colour file: records of 27 little-endian signed words, no header.
inline constexpr std::size_t kColourRecordWords = 27;
inline constexpr std::size_t kColourRecordBytes = 2 * kColourRecordWords;
inline constexpr const char* kColourFileName = "vxcolors.cfg";

// The one scheme of the kit. Written by VX_load_colours at kit start (and
// caretColour by kit start itself); afterwards only read, except that the file
// list box borrows frameColour for one drawing and puts it back.
extern ColourScheme colours;

// Role number 1..38 of the table order; nullptr outside it.
int16_t* VX_colour_role(ColourScheme* scheme, int role);

// Sets the defaults for count colours (0 = ask the graphics kit) and reads the
// colour file's records for that count over them: record 1 for 16 and 256
// colours, records 1 and 2 for 4, records 1 to 3 for 2. Any other count
// changes nothing. A missing file leaves the defaults.
void VX_load_colours(int16_t count);

// Reads one record from the front of bytes into scheme: word 0 is dropped,
// the other words go to their roles in order; the words the bytes do not
// hold in full leave their roles unchanged. Returns the bytes consumed
// (at most kColourRecordBytes).
std::size_t VX_read_colour_record(std::span<const uint8_t> bytes, ColourScheme* scheme = &colours);

// Applies records 1..records of a whole colour file image over scheme, as
// VX_load_colours does with the file on disk.
void VX_apply_colour_file(std::span<const uint8_t> file, int records,
                          ColourScheme* scheme = &colours);
