#pragma once
// The screen save stack: every pop-up saves the screen rectangle it covers
// before drawing and writes it back when it closes. Entries are held in heap
// blocks (one slot per band of at most 64 KiB) or, when expanded memory is
// in use, in the pages of one EMS handle (one slot per entry).
#include <array>
#include <cstdint>
#include <memory>

#include "gfx/rect.h"

inline constexpr int16_t kSaveSlots = 60;      // slots 1..60
inline constexpr int16_t kMaxSaveEntries = 59; // a push is refused at saveDepth 60
inline constexpr int8_t kMaxEmsEntryPages = 127;

// Status values of the save stack.
inline constexpr int16_t kSaveDone = 0;
inline constexpr int16_t kSaveNoMemory = -1;    // no heap block, too few EMS pages, EMS call failed
inline constexpr int16_t kSaveBelowBottom = -2; // a restore ran below slot 1, or level <= 0
inline constexpr int16_t kSaveSlotBusy = -3;    // slot at saveDepth not free, or beyond slot 60
inline constexpr int16_t kSaveStackLimit = -10; // push when full, pop or redraw when empty

struct SaveSlot {
    std::unique_ptr<uint8_t[]> image; // conventional memory: this band's image
    int32_t size = 0;                 // bytes of the image held
    Rect rect;                        // conventional: this band; EMS: the whole rectangle
    uint8_t free = 1;                 // 1 = available
    uint16_t emsHandle = 0;           // EMS: the handle owning the entry's pages
    int8_t emsPages = 0;              // EMS: pages of emsHandle, 1..127
    int16_t band = 0;                 // conventional: 0 first band, -1 a further one;
                                      // EMS: rows per band minus one
};

// The slot table, numbered from 1.
struct SaveStack {
    std::array<SaveSlot, kSaveSlots> slots;
    SaveSlot& operator[](int16_t n) { return slots.at(static_cast<std::size_t>(n - 1)); }
    const SaveSlot& operator[](int16_t n) const {
        return slots.at(static_cast<std::size_t>(n - 1));
    }
};

// The next free slot; 1 = empty.
extern int16_t saveDepth;
// Raster op made current before an entry is written back; 0 (replace) except
// inside VX_pop_rect_replace.
extern int16_t restoreRasterOp;

// Read-only view of the one slot table (for the kit and for tests).
const SaveStack& VX_save_stack();

// All 60 slots free (their heap blocks given back), saveDepth 1. Kit start.
// Expanded-memory handles of entries still held are not freed here: shutdown
// pops them.
void VX_empty_save_stack();

// Saves the pixels of rect as a new entry on top of the stack.
void VX_push_rect(const Rect& rect, int16_t* status);
// Writes the top entry back and releases it. status is written only when the
// stack is empty (-10); the restore's outcome is left in kitStatus.
void VX_pop_rect(int16_t* status);
// VX_pop_rect with raster op replace, the caller's drawing state kept.
void VX_pop_rect_replace(int16_t* status);
// Writes the entry whose top slot is slot back to the screen and keeps it.
void VX_redraw_saved(int16_t slot, int16_t* status);
// Pops every entry, the caller's drawing state kept.
void VX_pop_all();
// Pops entries while saveDepth > level.
void VX_pop_to(int16_t level);
// status 0 and VX_pop_to(level) then status = kitStatus when level > 0;
// else status -2.
void VX_pop_to_level(int16_t* level, int16_t* status);

// The two halves of the work, in the current storage mode.
// Saves rect into the slots from saveDepth on; does not move saveDepth.
void save_bands(const Rect& rect, int16_t* status);
// Writes the entry whose top slot is *slot back (bottom band first for heap
// entries, top band first for EMS ones); with release, frees it and leaves
// *slot at the entry's first slot. Outcome in kitStatus.
void restore_entry(int16_t* slot, bool release);

// Rows per band for rect: 65536 / ImageSize of its first row (0 when a row
// does not fit in 64 KiB).
int32_t VX_band_rows(const Rect& rect);

namespace vx_testing {
// Makes the nth heap allocation of the save stack from now fail (1 = the
// next one); 0 = none.
void save_fail_allocation(int nth);
} // namespace vx_testing
