/*
 * Talks to the expanded-memory manager through interrupt 67h. Operations load registers and go
 * through call(), which issues the interrupt and has VX_ems_check record status and text; results
 * are then copied to pointers that may be null. VX_ems_init looks for the manager before it issues
 * an interrupt and sets emsReady. The status is shared, so a caller has to test it before the next
 * operation overwrites it.
 */
#include "vx/save/ems.h"

#include <array>
#include <cstring>
#include <string_view>

#include "pc/ems.h"

uint8_t useEms = 1;
uint8_t emsReady = 0;
uint8_t emsStatus = 0;
char emsErrorText[kEmsErrorTextSize] = {};
uint16_t emsPageFrame = 0;
uint16_t emsTotalPages = 0;
uint16_t emsFreePages = 0;
uint8_t emsVersion = 0;
uint16_t emsHandleCount = 0;
uint16_t emsBaseHandles = 0xFFFF;

namespace {

constexpr uint8_t kEmsInterrupt = 0x67;

// Texts of the manager's statuses 80h to 8Fh, as the kit has always had them.
constexpr std::array<std::string_view, 16> kStatusTexts = {
    "internal EMM s/w error. Possible memory corrution.",
    "EMM h/w error.",
    "EMM busy.",
    "invalid EMM handle.",
    "invalid EMM function.",
    "No more EMM handles.",
    "Can't save or  restore EMM registers.",
    "Out of phys pages - none allocated.",
    "Out of pages - none allocated.",
    "Attempt to alloc no pages.",
    "Range error for logical page.",
    "Invalid phys page - not 0-3",
    "Save area is full.",
    "Already saved for that handle.",
    "Cant find restore for that handle.",
    "invalid EMM sub-function.",
};

// Issues the interrupt with AH = function and runs the common check.
pc::Regs call(uint8_t function, pc::Regs r = {}) {
    // Setting AH leaves AL alone, so VX_ems_map can put its page number there beforehand.
    r.set_ah(function);
    pc::int86(kEmsInterrupt, r);
    VX_ems_check(r.ah());
    return r;
}

pc::Regs with_dx(uint16_t dx) {
    pc::Regs r;
    r.dx = dx;
    return r;
}

} // namespace

int16_t VX_ems_present() {
    const pc::FarAddress v = pc::get_int_vector(kEmsInterrupt);
    // The vector's offset is not used, since the driver's header starts at offset 0 of its
    // segment. The name in it has no closing zero, hence the compare by length.
    const uint8_t* name = pc::far_ptr(v.segment, 10, 8);
    return (name != nullptr && std::memcmp(name, "EMMXXXX0", 8) == 0) ? 1 : 0;
}

void VX_ems_init() {
    if (VX_ems_present() == 0) {
        emsReady = 0;
        return;
    }
    VX_ems_get_status();
    // Decided here because the calls below overwrite emsStatus.
    emsReady = emsStatus == 0 ? 1 : 0;
    if (emsReady == 0) {
        return;
    }
    VX_ems_page_counts(&emsTotalPages, &emsFreePages);
    VX_ems_page_frame(&emsPageFrame);
    VX_ems_version(&emsVersion);
    VX_ems_handle_count(&emsHandleCount);
}

void VX_ems_check(uint8_t returnedAh) {
    emsStatus = returnedAh;
    std::string_view text;
    if (returnedAh >= 0x80 && returnedAh <= 0x8F) {
        // 85h gives index 5, the text about handles. A status outside the range, success among
        // them, leaves the text empty.
        text = kStatusTexts[returnedAh - 0x80u];
    }
    const std::size_t n = std::min(text.size(), kEmsErrorTextSize - 1);
    // An empty view may hold a null pointer, which memcpy must not be given even for a length of
    // 0.
    if (n > 0) {
        std::memcpy(emsErrorText, text.data(), n);
    }
    emsErrorText[n] = '\0';
}

int16_t VX_ems_failed() {
    return emsStatus != 0 ? 1 : 0;
}

void VX_ems_get_status() {
    call(0x40);
}

void VX_ems_page_frame(uint16_t* segment) {
    const pc::Regs r = call(0x41);
    if (segment != nullptr) {
        *segment = r.bx;
    }
}

void VX_ems_page_counts(uint16_t* total, uint16_t* free) {
    const pc::Regs r = call(0x42);
    if (total != nullptr) {
        *total = r.dx;
    }
    if (free != nullptr) {
        *free = r.bx;
    }
}

void VX_ems_alloc(uint16_t pages, uint16_t* handle) {
    pc::Regs in;
    in.bx = pages;
    // The register is copied out even when the call failed, so the handle counts for something
    // only after VX_ems_failed() has answered 0.
    const pc::Regs r = call(0x43, in);
    if (handle != nullptr) {
        *handle = r.dx;
    }
}

void VX_ems_map(uint8_t physicalPage, uint16_t logicalPage, uint16_t handle) {
    pc::Regs in;
    in.set_al(physicalPage);
    in.bx = logicalPage;
    in.dx = handle;
    call(0x44, in);
}

void VX_ems_free(uint16_t handle) {
    call(0x45, with_dx(handle));
}

void VX_ems_version(uint8_t* version) {
    const pc::Regs r = call(0x46);
    if (version != nullptr) {
        *version = r.al();
    }
}

void VX_ems_save_map(uint16_t handle) {
    call(0x47, with_dx(handle));
}

void VX_ems_restore_map(uint16_t handle) {
    call(0x48, with_dx(handle));
}

void VX_ems_handle_count(uint16_t* count) {
    const pc::Regs r = call(0x4B);
    if (count != nullptr) {
        *count = r.bx;
    }
}

void VX_ems_handle_pages(uint16_t handle, uint16_t* pages) {
    const pc::Regs r = call(0x4C, with_dx(handle));
    if (pages != nullptr) {
        *pages = r.bx;
    }
}
