#pragma once
// Shared between the emulated memory and the EMS manager; not for callers.
#include <cstdint>

namespace pc::detail {

// Base of the emulated real-mode memory (kRealMemorySize bytes).
uint8_t* real_memory();
// Reads ZONKLE_EMS and installs the manager the first time anything looks at
// the emulated memory or issues an interrupt.
void ems_first_use();

} // namespace pc::detail
