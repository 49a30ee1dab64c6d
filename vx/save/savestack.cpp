/*
 * Keeps a stack of saved screen rectangles, so that whatever is drawn over one can be undone by
 * writing the pixels back. A push runs through save_entry, which cuts the rectangle into bands of
 * at most 64 KiB and hands it to save_ems or save_conventional. saveDepth moves past the new entry
 * only when that succeeded. A pop steps saveDepth back onto the entry's top slot, and
 * restore_entry picks the matching restore routine from the slot itself. All routines share
 * slotTable and saveDepth, and restore outcomes travel through kitStatus. Entries must come off in
 * reverse order of pushing.
 */
#include "vx/save/savestack.h"

#include <algorithm>
#include <array>
#include <new>

#include "gfx/gfx.h"
#include "pc/clock.h"
#include "pc/ems.h"
#include "pc/top_window.h"
#include "vx/core/metrics.h"
#include "vx/save/ems.h"

int16_t saveDepth = 1;
int16_t restoreRasterOp = 0;

namespace {

// One band equals four 16 KiB pages, so a whole band can be mapped at once into physical pages 0
// to 3 of the page frame.
constexpr int32_t kBandBytes = 65536;
constexpr int32_t kPageBytes = 16384;

SaveStack slotTable;
int failAllocationIn = 0; // test hook: counts down to the allocation that fails

// Two 500 Hz tones of 250 ms, 75 ms apart.
void out_of_memory_tones() {
    pc::sound(500);
    pc::delay_ms(250);
    pc::nosound();
    pc::delay_ms(75);
    pc::sound(500);
    pc::delay_ms(250);
    pc::nosound();
}

// Lets callers pass null when they do not want the status.
void set_status(int16_t* status, int16_t value) {
    if (status != nullptr) {
        *status = value;
    }
}

// Signed 32-bit a / b, plus 1 when the remainder is positive.
int32_t ceil_div(int32_t a, int32_t b) {
    int32_t q = a / b;
    if (a % b > 0) {
        ++q;
    }
    return q;
}

// Consulted only when saving. Restoring looks at the slot instead, so changing useEms between a
// push and its pop does no harm.
bool storing_in_ems() {
    return useEms == 1 && emsReady == 1;
}

std::unique_ptr<uint8_t[]> allocate_block(int32_t n) {
    // The countdown stops at 0, so the hook fails a single allocation and then stays off until it
    // is set again.
    if (failAllocationIn > 0 && --failAllocationIn == 0) {
        return nullptr;
    }
    if (n <= 0) {
        return nullptr;
    }
    // Running out of memory becomes a null result, which lets save_conventional undo its earlier
    // bands and report a status instead of unwinding through the drawing code.
    try {
        return std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The kit keeps its rectangles normalised; a push of an inverted one saves
// the same area as its normalised form.
Rect normalised(const Rect& r) {
    Rect n;
    n.left = std::min(r.left, r.right);
    n.right = std::max(r.left, r.right);
    n.top = std::min(r.top, r.bottom);
    n.bottom = std::max(r.top, r.bottom);
    return n;
}

// Gives back only the heap block. For an expanded-memory entry the handle must be freed before
// this, because a slot marked free may be overwritten by the next push.
void release_slot(SaveSlot& s) {
    s.image.reset();
    s.free = 1;
}

int16_t band_bottom(int32_t top, int32_t rows, int16_t last) {
    // The sum is formed in 32 bits because it can pass the 16-bit range: top 32700 with 101 rows
    // gives 32800, which is then clamped to last.
    return static_cast<int16_t>(std::min<int32_t>(top + rows - 1, last));
}

// The page frame as one window of len bytes, or nullptr when it cannot hold
// them. Segment 0 is the interrupt vector table, never a page frame.
bool frame_fits(int32_t len) {
    return len > 0 && len <= kBandBytes && emsPageFrame != 0;
}

uint8_t* frame_to_fill(int32_t len) {
    return frame_fits(len) ? pc::far_overwrite_ptr(emsPageFrame, 0, static_cast<std::size_t>(len))
                           : nullptr;
}

const uint8_t* frame_to_read(int32_t len) {
    return frame_fits(len) ? pc::far_read_ptr(emsPageFrame, 0, static_cast<std::size_t>(len))
                           : nullptr;
}

// Maps logical pages first..first+count-1 of handle to physical pages 0.. .
bool map_pages(uint16_t handle, int32_t first, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        VX_ems_map(static_cast<uint8_t>(i), static_cast<uint16_t>(first + i), handle);
        if (VX_ems_failed() != 0) {
            return false;
        }
    }
    return true;
}

// Returns the entry's last slot, or 0 when nothing was saved.
int16_t save_conventional(const Rect& rect, int16_t s, int32_t c, int16_t* status) {
    Rect b = rect;
    b.bottom = band_bottom(b.top, c, rect.bottom);
    int16_t slot = s;
    auto undo = [&](int16_t last) {
        for (int16_t i = s; i <= last; ++i) {
            release_slot(slotTable[i]);
        }
    };
    for (;;) {
        SaveSlot& cur = slotTable[slot];
        const int32_t n = ImageSize(b);
        auto block = allocate_block(n);
        if (!block) {
            set_status(status, kSaveNoMemory);
            out_of_memory_tones();
            // The current slot has not been touched yet, so the undo stops one below it; for the
            // first band it releases nothing.
            undo(static_cast<int16_t>(slot - 1));
            return 0;
        }
        // The 0 marks where the entry begins. restore_conventional walks down from the top slot
        // until it meets this mark.
        cur.band = slot == s ? 0 : -1;
        cur.rect = b;
        ReadImage(b, block.get());
        cur.image = std::move(block);
        cur.size = n;
        cur.free = 0;
        if (b.bottom >= rect.bottom) {
            return slot;
        }
        b.top = static_cast<int16_t>(b.bottom + 1);
        b.bottom = band_bottom(b.top, c, rect.bottom);
        // More rows remain but the table is full. The band just stored belongs to the abandoned
        // entry too, so the undo includes this slot.
        if (slot + 1 > kSaveSlots) {
            set_status(status, kSaveSlotBusy);
            undo(slot);
            return 0;
        }
        ++slot;
    }
}

// Stores the whole entry under one handle and in one slot, band k starting at logical page 4 * k.
// The slot is filled in only after every band has been copied, so a failure leaves it free.
int16_t save_ems(const Rect& rect, int16_t s, int32_t c, int32_t rows, int16_t* status) {
    auto fail = [&] {
        set_status(status, kSaveNoMemory);
        kitStatus = kSaveNoMemory;
    };
    // Full bands take four pages each and the last takes its share. For 250 rows at 101 per band,
    // 1000 / 101 rounds up to 10 pages: 4 + 4 + 2.
    const int32_t pages = ceil_div(4 * rows, c);
    if (pages > kMaxEmsEntryPages) {
        fail();
        return 0;
    }
    uint16_t total = 0;
    uint16_t unallocated = 0;
    VX_ems_page_counts(&total, &unallocated);
    if (VX_ems_failed() != 0 || pages > unallocated) {
        fail();
        return 0;
    }
    uint16_t handle = 0;
    VX_ems_alloc(static_cast<uint16_t>(pages), &handle);
    if (VX_ems_failed() != 0) {
        fail();
        return 0;
    }
    Rect b = rect;
    for (int32_t k = 0;; ++k) {
        b.bottom = band_bottom(b.top, c, rect.bottom);
        const int32_t n = ImageSize(b);
        const int32_t m = ceil_div(n, kPageBytes);
        // The order matters: the size check keeps m within the four physical pages, and the pages
        // must be mapped before the frame is written through.
        uint8_t* window = frame_fits(n) && map_pages(handle, 4 * k, m) ? frame_to_fill(n) : nullptr;
        if (window == nullptr) {
            VX_ems_free(handle);
            fail();
            return 0;
        }
        ReadImage(b, window);
        if (b.bottom >= rect.bottom) {
            break;
        }
        b.top = static_cast<int16_t>(b.bottom + 1);
    }
    SaveSlot& slot = slotTable[s];
    slot.image.reset();
    slot.size = ImageSize(rect);
    slot.rect = rect;
    // Kept so that restore_ems can cut the rectangle at the same rows; it adds the 1 back.
    slot.band = static_cast<int16_t>(c - 1);
    slot.emsPages = static_cast<int8_t>(pages);
    slot.emsHandle = handle;
    slot.free = 0;
    return s;
}

// Walks from the entry's top slot down to its first band, moving *slot along. When called from a
// pop, *slot is saveDepth itself, which therefore ends on the entry's first slot, the next free
// one.
void restore_conventional(int16_t* slot, bool release) {
    for (;;) {
        SaveSlot& cur = slotTable[*slot];
        if (cur.free != 0 || !cur.image) {
            kitStatus = kSaveBelowBottom;
            return;
        }
        WriteImage(cur.rect, cur.image.get());
        const bool first = cur.band == 0;
        if (release) {
            release_slot(cur);
        }
        if (first) {
            return;
        }
        if (*slot - 1 < 1) {
            kitStatus = kSaveBelowBottom;
            return;
        }
        --*slot;
    }
}

// Repeats the cutting done by save_ems, so each band is read from the pages it was written to.
void restore_ems(int16_t slot, bool release) {
    SaveSlot& s = slotTable[slot];
    const int32_t pages = s.emsPages;
    const int32_t c = s.band + 1;
    const int32_t bands = ceil_div(pages, 4);
    auto drop = [&] {
        VX_ems_free(s.emsHandle);
        release_slot(s);
    };
    Rect b = s.rect;
    for (int32_t k = 1; k <= bands; ++k) {
        // The last band may use fewer than four pages: with 10 pages there are 3 bands, and the
        // last maps (9 % 4) + 1 = 2. A multiple of four gives 4, not 0.
        const int32_t count = k == bands ? ((pages - 1) % 4) + 1 : 4;
        if (!map_pages(s.emsHandle, 4 * (k - 1), count)) {
            drop();
            kitStatus = kSaveNoMemory;
            return;
        }
        b.bottom = band_bottom(b.top, c, s.rect.bottom);
        const uint8_t* window = frame_to_read(ImageSize(b));
        if (window == nullptr) {
            drop();
            kitStatus = kSaveNoMemory;
            return;
        }
        WriteImage(b, window);
        b.top = static_cast<int16_t>(b.bottom + 1);
    }
    if (release) {
        drop();
    }
}

} // namespace

namespace {

// The open pop-ups' areas together, for the host (pc/top_window.h).
void tell_open_windows() {
    pc::ScreenBox box;
    // saveDepth reaches 61 when a heap entry ends in slot 60, hence the second bound. The bands of
    // a heap entry join up again to its full rectangle.
    for (int16_t n = 1; n < saveDepth && n <= kSaveSlots; ++n) {
        const SaveSlot& s = slotTable[n];
        if (s.free != 0)
            continue;
        if (box.empty()) {
            box = {s.rect.left, s.rect.top, s.rect.right, s.rect.bottom};
            continue;
        }
        box.left = std::min(box.left, s.rect.left);
        box.top = std::min(box.top, s.rect.top);
        box.right = std::max(box.right, s.rect.right);
        box.bottom = std::max(box.bottom, s.rect.bottom);
    }
    pc::set_open_windows(box);
}

} // namespace

const SaveStack& VX_save_stack() {
    return slotTable;
}

void VX_empty_save_stack() {
    for (SaveSlot& s : slotTable.slots) {
        release_slot(s);
    }
    saveDepth = 1;
    tell_open_windows();
}

int32_t VX_band_rows(const Rect& rect) {
    Rect row = rect;
    row.bottom = row.top;
    const int32_t rowSize = ImageSize(row);
    // A result of 0 makes save_entry refuse the rectangle before anything divides by it. As an
    // example, a row of 644 bytes gives 65536 / 644 = 101 rows.
    if (rowSize <= 0 || rowSize > kBandBytes) {
        return 0;
    }
    return kBandBytes / rowSize;
}

namespace {

// save_bands, giving the entry's last slot (0 when nothing was saved).
int16_t save_entry(const Rect& rectIn, int16_t* status) {
    const int16_t s = saveDepth;
    if (s < 1 || s > kSaveSlots || slotTable[s].free == 0) {
        set_status(status, kSaveSlotBusy);
        return 0;
    }
    set_status(status, kSaveDone);
    const Rect rect = normalised(rectIn);
    const int32_t c = VX_band_rows(rect);
    const int32_t rows = int32_t{rect.bottom} - rect.top + 1;
    // An image records its width and height in 16 bits: the full range of
    // coordinates (65,536 pixels) does not fit.
    const int32_t columns = int32_t{rect.right} - rect.left + 1;
    if (c <= 0 || columns > 0xFFFF || rows > 0xFFFF) {
        set_status(status, kSaveNoMemory);
        return 0;
    }
    return storing_in_ems() ? save_ems(rect, s, c, rows, status)
                            : save_conventional(rect, s, c, status);
}

} // namespace

// Until the caller moves saveDepth past the saved entry, another save finds the slot taken and
// reports kSaveSlotBusy.
void save_bands(const Rect& rect, int16_t* status) {
    save_entry(rect, status);
}

void restore_entry(int16_t* slot, bool release) {
    kitStatus = kSaveDone;
    if (slot == nullptr || *slot < 1 || *slot > kSaveSlots || slotTable[*slot].free != 0) {
        kitStatus = kSaveBelowBottom;
        return;
    }
    // Each entry says where it lives: a heap entry holds its block.
    if (slotTable[*slot].image) {
        restore_conventional(slot, release);
    } else {
        restore_ems(*slot, release);
    }
}

void VX_push_rect(const Rect& rect, int16_t* status) {
    // The limit counts slots, not pushes, so heap entries of several bands reach it sooner.
    if (saveDepth >= kMaxSaveEntries + 1) {
        set_status(status, kSaveStackLimit);
        return;
    }
    int16_t result = kSaveDone;
    // The cursor is hidden while the pixels are read, otherwise its image would be saved and later
    // written back as part of the picture.
    HideCursor();
    const int16_t last = save_entry(rect, &result);
    ShowCursor();
    set_status(status, result);
    if (result == kSaveDone && last > 0) {
        saveDepth = static_cast<int16_t>(last + 1);
    }
    tell_open_windows();
}

void VX_pop_rect(int16_t* status) {
    if (saveDepth <= 1) {
        set_status(status, kSaveStackLimit);
        return;
    }
    // Steps onto the top slot of the last entry. For an entry in slots 3 to 5, saveDepth goes from
    // 6 to 5 here and restore_entry takes it on to 3. The step is made even if the restore then
    // fails, so loops that pop until empty come to an end.
    --saveDepth;
    HideCursor();
    SetRasterOp(restoreRasterOp);
    restore_entry(&saveDepth, true);
    ShowCursor();
    tell_open_windows();
}

void VX_pop_rect_replace(int16_t* status) {
    std::array<uint8_t, kPortStateSize> state{};
    // Taken before VirtualOff and the raster op change in VX_pop_rect, so that SetPortState can
    // undo both.
    GetPortState(state.data());
    VirtualOff();
    const int16_t former = restoreRasterOp;
    restoreRasterOp = 0;
    VX_pop_rect(status);
    restoreRasterOp = former;
    SetPortState(state.data());
}

// slot should be the entry's top slot: for a heap entry, drawing starts at that band and goes down
// to the first, so a lower slot leaves out the bands above it.
void VX_redraw_saved(int16_t slot, int16_t* status) {
    if (saveDepth <= 1) {
        set_status(status, kSaveStackLimit);
        return;
    }
    // Only a slot that holds part of an entry can be drawn again.
    if (slot < 1 || slot >= saveDepth || slot > kSaveSlots || slotTable[slot].free != 0) {
        set_status(status, kSaveBelowBottom);
        return;
    }
    set_status(status, kSaveDone);
    // restore_entry moves the index it is given, and saveDepth must stay put because the entry
    // remains on the stack.
    int16_t copy = slot;
    HideCursor();
    restore_entry(&copy, false);
    ShowCursor();
}

void VX_pop_all() {
    std::array<uint8_t, kPortStateSize> state{};
    GetPortState(state.data());
    VirtualOff();
    while (saveDepth > 1) {
        VX_pop_rect(&kitStatus);
    }
    SetPortState(state.data());
}

void VX_pop_to(int16_t level) {
    // The test against 1 ends the loop for a level of 0 or less, since a pop on an empty stack no
    // longer lowers saveDepth. Entries go as a whole, so the depth can end below level: with an
    // entry in slots 3 to 5, level 4 leaves saveDepth at 3.
    while (saveDepth > level && saveDepth > 1) {
        VX_pop_rect(&kitStatus);
    }
}

void VX_pop_to_level(int16_t* level, int16_t* status) {
    set_status(status, kSaveDone);
    if (level != nullptr && *level > 0) {
        VX_pop_to(*level);
        set_status(status, kitStatus);
    } else {
        set_status(status, kSaveBelowBottom);
    }
}

namespace vx_testing {

void save_fail_allocation(int nth) {
    failAllocationIn = nth;
}

} // namespace vx_testing
