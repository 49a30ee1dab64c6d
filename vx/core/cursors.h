#pragma once
// Mouse start and the two cursor shape files: "Larrow.CUR" for no button and
// a second file for the left button. A file is 66 bytes: hot spot x and y,
// then the 16 x 16 mask and the 16 x 16 shape, 2 bytes a row.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kCursorFileBytes = 66;
inline constexpr std::size_t kCursorImageBytes = 32;
// An image record for DefineCursor: the 10-byte image header, then the rows.
inline constexpr std::size_t kCursorRecordBytes = 10 + kCursorImageBytes;
inline constexpr const char* kCursorFileNoButton = "Larrow.CUR";
inline constexpr const char* kCursorFileLeftButton = "Rarrow.CUR";

struct CursorShape {
    uint8_t hotX = 0;
    uint8_t hotY = 0;
    std::array<uint8_t, kCursorRecordBytes> mask{};
    std::array<uint8_t, kCursorRecordBytes> image{};
};

// Builds the two image records from the bytes of a cursor file. Bytes after
// the 66th are ignored; a shorter file reads its missing mask bytes as FFh
// (screen shows through) and its missing shape bytes (and hot spot) as 0.
CursorShape VX_parse_cursor(std::span<const uint8_t> bytes);

// Starts the pointing device, confines it to the screen, shows it, and
// installs "Larrow.CUR" as shape 0 and the file at path as shape.
void VX_start_mouse(const char* path, int16_t shape);
// Reads one cursor file (every byte as stored) and defines that shape, then
// installs the identity cursor table. status 0 when the file opened, -1 when
// it did not (then nothing else happens).
void VX_load_cursor(const char* path, int16_t shape, int16_t* status);
