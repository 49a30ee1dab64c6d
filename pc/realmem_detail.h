#pragma once
// Shared between the emulated memory and the EMS manager; not for callers.
#include <cstddef>
#include <cstdint>

namespace pc::detail {

// Base of the emulated real-mode memory (kRealMemorySize bytes).
uint8_t* real_memory();
// Reads ZONKLE_EMS and installs the manager the first time anything looks at
// the emulated memory or issues an interrupt.
void ems_first_use();

enum class Access { Read, ReadWrite, Overwrite };
// Brings the EMS page frame up to date for an access to len bytes at a
// linear address.
void ems_touch(std::size_t linear, std::size_t len, Access access);

} // namespace pc::detail
