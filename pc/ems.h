#pragma once
// The expanded-memory manager: a LIM EMS 4.0 style manager reached through
// software interrupt 67h, with 16 KiB logical pages seen through a page frame
// of four physical pages in the emulated real-mode memory (pc/realmem.h).
//
// ZONKLE_EMS decides whether it is installed: unset = 512 pages, "off" or 0 =
// not installed, a number = that many pages (1 to 65535), anything else a
// warning on stderr and not installed. It is read at first use, or by
// ems_install_from_env(); tests install and remove it with ems_install() and
// ems_uninstall().
#include <cstdint>

#include "pc/realmem.h"

namespace pc {

// The register record of a software interrupt.
struct Regs {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    uint16_t si = 0;
    uint16_t di = 0;
    uint16_t es = 0;

    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t al() const { return static_cast<uint8_t>(ax & 0xFF); }
    void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
    void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
};

// Issues a software interrupt. Only 67h has a handler (the EMS manager, when
// installed); any other vector, and 67h without a manager, returns with the
// registers unchanged, as an IRET would.
void int86(uint8_t intNo, Regs& r);

// Manager constants.
inline constexpr uint16_t kEmsPageSize = 16384;
inline constexpr uint16_t kEmsPhysicalPages = 4;
inline constexpr uint16_t kEmsMaxHandles = 255; // the system's handle 0 included
inline constexpr uint16_t kEmsPageFrameSegment = 0xE000;
inline constexpr uint16_t kEmsDriverSegment = 0x0C80; // device header of the manager
inline constexpr uint16_t kEmsDefaultPages = 512;
inline constexpr uint8_t kEmsVersionByte = 0x40;

// LIM status codes the manager returns in AH.
namespace ems_status {
inline constexpr uint8_t kOk = 0x00;
inline constexpr uint8_t kSoftwareError = 0x80;
inline constexpr uint8_t kHardwareError = 0x81;
inline constexpr uint8_t kBusy = 0x82;
inline constexpr uint8_t kInvalidHandle = 0x83;
inline constexpr uint8_t kInvalidFunction = 0x84;
inline constexpr uint8_t kNoMoreHandles = 0x85;
inline constexpr uint8_t kContextError = 0x86; // freeing a handle with a saved page map
inline constexpr uint8_t kMoreThanTotal = 0x87;
inline constexpr uint8_t kMoreThanFree = 0x88;
inline constexpr uint8_t kZeroPages = 0x89;
inline constexpr uint8_t kLogicalPageRange = 0x8A;
inline constexpr uint8_t kPhysicalPageRange = 0x8B;
inline constexpr uint8_t kSaveAreaFull = 0x8C;
inline constexpr uint8_t kAlreadySaved = 0x8D;
inline constexpr uint8_t kNoSavedMap = 0x8E;
inline constexpr uint8_t kInvalidSubfunction = 0x8F;
} // namespace ems_status

// Installs the manager with the given number of pages (1 to 65535), replacing
// any manager installed before (all its handles and data are gone). Clears
// injected failures and the call count.
void ems_install(uint16_t pages);
// Removes the manager: vector 67h points back to the BIOS's IRET, the device
// header is gone, injected failures are cleared.
void ems_uninstall();
// Installs or removes the manager as ZONKLE_EMS says (see above).
void ems_install_from_env();
bool ems_installed();

// Test hooks.
// The next count calls of function (40h..4Ch) return status in AH and change
// nothing else; count < 0 = every call until cleared.
void ems_inject_failure(uint8_t function, uint8_t status, int count = 1);
void ems_clear_failures();
// Number of interrupt 67h calls the manager has answered since install.
uint64_t ems_call_count();

} // namespace pc
