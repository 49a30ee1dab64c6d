#pragma once
// The emulated real-mode memory: the first megabyte of a PC plus the 64 KiB
// above it that a segment:offset can reach, with the interrupt vector table
// at 0000:0000. The EMS page frame lives in it (pc/ems.h).
#include <cstddef>
#include <cstdint>

namespace pc {

struct FarAddress {
    uint16_t segment = 0;
    uint16_t offset = 0;
    friend bool operator==(const FarAddress&, const FarAddress&) = default;
};

// Bytes of the emulated memory: 1 MiB + 64 KiB - 16, every linear address a
// segment:offset pair can form.
inline constexpr std::size_t kRealMemorySize = 0x10FFF0;

// The len bytes at segment:offset, or nullptr when they do not all lie in the
// emulated memory. Bytes in the EMS page frame are those of the logical pages
// mapped there; a pointer into the frame holds until the next EMS call (get
// a new one after mapping).
uint8_t* far_ptr(uint16_t segment, uint16_t offset, std::size_t len);
// The same for a caller that only reads the bytes.
const uint8_t* far_read_ptr(uint16_t segment, uint16_t offset, std::size_t len);
// The same for a caller that writes all len bytes before reading any.
uint8_t* far_overwrite_ptr(uint16_t segment, uint16_t offset, std::size_t len);

// The interrupt vector table entries (segment:offset of each handler).
FarAddress get_int_vector(uint8_t intNo);
void set_int_vector(uint8_t intNo, FarAddress handler);

} // namespace pc
