/*
 * Backs the emulated PC memory with one block of host memory and turns segment:offset pairs into
 * plain pointers into it. The three pointer functions share one path: give the EMS manager its
 * first-use chance, check the bounds, let it update the page frame for the kind of access, then
 * add the linear address to the base. The interrupt vector functions go straight to the table at
 * the bottom of the same block.
 */
#include "pc/realmem.h"
#include "pc/messages.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/realmem_detail.h"

namespace pc {
namespace {

// Rounded up to whole 4 KiB pages: 0x10FFF0 becomes 0x110000, so 16 bytes past the emulated end
// are mapped but never handed out by the bounds check.
constexpr std::size_t kReservation = (kRealMemorySize + 0xFFF) & ~static_cast<std::size_t>(0xFFF);

// One mapping for the whole emulated memory, so that a far pointer is plain
// contiguous memory; the EMS page frame is remapped inside it.
uint8_t* reserve() {
    void* p =
        mmap(nullptr, kReservation, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "%s\n", tr("zonkle: cannot reserve the emulated real-mode memory"));
        std::abort();
    }
    return static_cast<uint8_t*>(p);
}

} // namespace

namespace detail {

uint8_t* real_memory() {
    // The mapping is made on the first call and kept, so the base stays the same for the whole
    // run.
    static uint8_t* base = reserve();
    return base;
}

} // namespace detail

namespace {

uint8_t* access(uint16_t segment, uint16_t offset, std::size_t len, detail::Access how) {
    detail::ems_first_use();
    const std::size_t linear = static_cast<std::size_t>(segment) * 16 + offset;
    // Testing len first keeps the subtraction from wrapping. FFFF:FFFF is linear 0x10FFEF, the
    // last byte: a len of 1 passes and a len of 2 gives nullptr.
    if (len > kRealMemorySize || linear > kRealMemorySize - len) {
        return nullptr;
    }
    detail::ems_touch(linear, len, how);
    return detail::real_memory() + linear;
}

} // namespace

uint8_t* far_ptr(uint16_t segment, uint16_t offset, std::size_t len) {
    return access(segment, offset, len, detail::Access::ReadWrite);
}

const uint8_t* far_read_ptr(uint16_t segment, uint16_t offset, std::size_t len) {
    return access(segment, offset, len, detail::Access::Read);
}

uint8_t* far_overwrite_ptr(uint16_t segment, uint16_t offset, std::size_t len) {
    return access(segment, offset, len, detail::Access::Overwrite);
}

FarAddress get_int_vector(uint8_t intNo) {
    detail::ems_first_use();
    const uint8_t* p = detail::real_memory() + intNo * 4u;
    FarAddress a;
    // Entries are little-endian with the offset before the segment, four bytes each: vector 0x21
    // starts at 0x84.
    a.offset = static_cast<uint16_t>(p[0] | (p[1] << 8));
    a.segment = static_cast<uint16_t>(p[2] | (p[3] << 8));
    return a;
}

void set_int_vector(uint8_t intNo, FarAddress handler) {
    detail::ems_first_use();
    uint8_t* p = detail::real_memory() + intNo * 4u;
    p[0] = static_cast<uint8_t>(handler.offset & 0xFF);
    p[1] = static_cast<uint8_t>(handler.offset >> 8);
    p[2] = static_cast<uint8_t>(handler.segment & 0xFF);
    p[3] = static_cast<uint8_t>(handler.segment >> 8);
}

} // namespace pc
