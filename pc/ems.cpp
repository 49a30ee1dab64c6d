#include "pc/ems.h"
#include "pc/messages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/realmem_detail.h"

namespace pc {
namespace {

namespace st = ems_status;

constexpr FarAddress kBiosIret{0xF000, 0xFF53};
constexpr uint16_t kEntryOffset = 0x0012; // just past the device header
constexpr uint32_t kFrameLinear = static_cast<uint32_t>(kEmsPageFrameSegment) * 16;
constexpr uint8_t kIret = 0xCF;
constexpr uint16_t kUnmapped = 0xFFFF;

struct Handle {
    bool open = false;
    std::vector<uint32_t> pages; // pool page of each logical page
    bool mapSaved = false;
    std::array<uint32_t, kEmsPhysicalPages> savedMap{};
};

struct Injection {
    uint8_t status = 0;
    int remaining = 0; // < 0 = every call
};

// The physical page's current mapping, as a pool page or kUnmapped.
struct Manager {
    bool envRead = false;
    bool installed = false;
    int memfd = -1;
    uint8_t* pool = nullptr;                      // every logical page, kEmsPageSize bytes each
    std::array<bool, kEmsPhysicalPages> shared{}; // mapped from the pool file
    std::array<bool, kEmsPhysicalPages> loaded{}; // the copy holds the logical page
    std::array<bool, kEmsPhysicalPages> dirty{};  // the copy may differ from it
    uint16_t totalPages = 0;
    std::vector<uint32_t> freePool; // pool pages not owned by any handle
    std::array<Handle, kEmsMaxHandles> handles{};
    std::array<uint32_t, kEmsPhysicalPages> mapped{kUnmapped, kUnmapped, kUnmapped, kUnmapped};
    std::array<Injection, 0x0D> injections{}; // functions 40h..4Ch
    uint64_t calls = 0;

    ~Manager() {
        if (memfd >= 0) {
            close(memfd);
        }
    }
};

Manager& mgr() {
    static Manager m;
    return m;
}

uint8_t* frame_page(uint16_t physical) {
    return detail::real_memory() + kFrameLinear + static_cast<std::size_t>(physical) * kEmsPageSize;
}

uint8_t* pool_page(uint32_t poolPage) {
    return mgr().pool + static_cast<std::size_t>(poolPage) * kEmsPageSize;
}

// Makes a physical page plain frame memory again (after it shared a pool
// page with another physical page).
bool unshare(uint16_t physical) {
    Manager& m = mgr();
    if (!m.shared[physical]) {
        return true;
    }
    void* want = frame_page(physical);
    if (mmap(want, kEmsPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
             -1, 0) != want) {
        return false;
    }
    m.shared[physical] = false;
    return true;
}

bool share(uint16_t physical, uint32_t poolPage) {
    Manager& m = mgr();
    void* want = frame_page(physical);
    if (mmap(want, kEmsPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, m.memfd,
             static_cast<off_t>(poolPage) * kEmsPageSize) != want) {
        return false;
    }
    m.shared[physical] = true;
    return true;
}

// Writes a physical page's copy back to its logical page if it may differ.
void flush(uint16_t physical) {
    Manager& m = mgr();
    if (m.mapped[physical] != kUnmapped && !m.shared[physical] && m.dirty[physical]) {
        std::memcpy(pool_page(m.mapped[physical]), frame_page(physical), kEmsPageSize);
    }
    m.dirty[physical] = false;
}

// A physical page holds a copy of its logical page, fetched when the frame
// is first looked at through a far pointer and written back when the page is
// mapped away. One logical page shown in two physical pages at once is
// mapped into both from the pool file instead, so both see every write.
bool map_physical(uint16_t physical, uint32_t poolPage) {
    Manager& m = mgr();
    if (m.mapped[physical] == poolPage) {
        return true;
    }
    flush(physical);
    m.mapped[physical] = kUnmapped;
    m.loaded[physical] = false;
    if (!unshare(physical)) {
        return false;
    }
    if (poolPage == kUnmapped) {
        return true;
    }
    for (uint16_t other = 0; other < kEmsPhysicalPages; ++other) {
        if (other != physical && m.mapped[other] == poolPage) {
            if (!m.shared[other]) {
                flush(other);
                if (!share(other, poolPage)) {
                    return false;
                }
            }
            if (!share(physical, poolPage)) {
                return false;
            }
            m.mapped[physical] = poolPage;
            return true;
        }
    }
    m.mapped[physical] = poolPage;
    return true;
}

// Forgets what a physical page shows, without writing it back.
void discard(uint16_t physical) {
    Manager& m = mgr();
    m.mapped[physical] = kUnmapped;
    m.loaded[physical] = false;
    m.dirty[physical] = false;
    unshare(physical);
}

void write_device_header(bool present) {
    uint8_t* h = detail::real_memory() + static_cast<std::size_t>(kEmsDriverSegment) * 16;
    std::memset(h, 0, kEntryOffset + 1);
    if (present) {
        // Next-driver link FFFF:FFFF, character device attribute, then the name.
        std::memset(h, 0xFF, 4);
        h[5] = 0x80;
        std::memcpy(h + 10, "EMMXXXX0", 8);
        h[kEntryOffset] = kIret;
    }
}

void drop_manager() {
    Manager& m = mgr();
    for (uint16_t i = 0; i < kEmsPhysicalPages; ++i) {
        discard(i);
        std::memset(frame_page(i), 0, kEmsPageSize);
    }
    if (m.pool != nullptr) {
        munmap(m.pool, static_cast<std::size_t>(m.totalPages) * kEmsPageSize);
        m.pool = nullptr;
    }
    if (m.memfd >= 0) {
        close(m.memfd);
        m.memfd = -1;
    }
    m.installed = false;
    m.totalPages = 0;
    m.freePool.clear();
    m.handles = {};
    m.injections = {};
    m.calls = 0;
    write_device_header(false);
    detail::real_memory()[static_cast<std::size_t>(kBiosIret.segment) * 16 + kBiosIret.offset] =
        kIret;
    set_int_vector(0x67, kBiosIret);
}

std::optional<uint16_t> pages_from_env(const char* v) {
    if (v == nullptr) {
        return kEmsDefaultPages;
    }
    std::string_view s(v);
    auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    if (s.size() == 3 && lower(s[0]) == 'o' && lower(s[1]) == 'f' && lower(s[2]) == 'f') {
        return 0;
    }
    if (s.empty() || s.size() > 5 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned long n = std::strtoul(v, nullptr, 10);
    if (n > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(n);
}

uint16_t open_handles() {
    const auto& hs = mgr().handles;
    return static_cast<uint16_t>(
        std::count_if(hs.begin(), hs.end(), [](const Handle& h) { return h.open; }));
}

Handle* find_handle(uint16_t dx) {
    Manager& m = mgr();
    if (dx >= kEmsMaxHandles || !m.handles[dx].open) {
        return nullptr;
    }
    return &m.handles[dx];
}

// The handlers: each returns the status for AH and writes its output
// registers only on success.
uint8_t fn_alloc(Regs& r) {
    Manager& m = mgr();
    const uint16_t want = r.bx;
    if (want == 0) {
        return st::kZeroPages;
    }
    if (want > m.totalPages) {
        return st::kMoreThanTotal;
    }
    if (want > m.freePool.size()) {
        return st::kMoreThanFree;
    }
    auto slot = std::find_if(m.handles.begin() + 1, m.handles.end(),
                             [](const Handle& h) { return !h.open; });
    if (slot == m.handles.end()) {
        return st::kNoMoreHandles;
    }
    slot->open = true;
    slot->mapSaved = false;
    // Lowest pool pages first, so an entry's pages are usually contiguous.
    slot->pages.assign(m.freePool.end() - want, m.freePool.end());
    std::reverse(slot->pages.begin(), slot->pages.end());
    m.freePool.resize(m.freePool.size() - want);
    r.dx = static_cast<uint16_t>(slot - m.handles.begin());
    return st::kOk;
}

uint8_t fn_map(Regs& r) {
    Manager& m = mgr();
    Handle* h = find_handle(r.dx);
    if (h == nullptr) {
        return st::kInvalidHandle;
    }
    const uint8_t physical = r.al();
    if (physical >= kEmsPhysicalPages) {
        return st::kPhysicalPageRange;
    }
    uint32_t target = kUnmapped;
    if (r.bx != 0xFFFF) { // FFFFh unmaps the physical page
        if (r.bx >= h->pages.size()) {
            return st::kLogicalPageRange;
        }
        target = h->pages[r.bx];
    }
    if (m.mapped[physical] != target && !map_physical(physical, target)) {
        return st::kHardwareError;
    }
    return st::kOk;
}

uint8_t fn_free(Regs& r) {
    Manager& m = mgr();
    Handle* h = find_handle(r.dx);
    if (h == nullptr) {
        return st::kInvalidHandle;
    }
    if (h->mapSaved) {
        return st::kContextError;
    }
    // Physical pages that showed the handle's pages no longer show anything.
    for (uint16_t i = 0; i < kEmsPhysicalPages; ++i) {
        if (m.mapped[i] != kUnmapped &&
            std::find(h->pages.begin(), h->pages.end(), m.mapped[i]) != h->pages.end()) {
            discard(i);
        }
    }
    m.freePool.insert(m.freePool.end(), h->pages.rbegin(), h->pages.rend());
    std::sort(m.freePool.begin(), m.freePool.end(), std::greater<>());
    h->pages.clear();
    // The system's handle stays open with no pages.
    h->open = (r.dx == 0);
    return st::kOk;
}

uint8_t fn_save_map(Regs& r) {
    Handle* h = find_handle(r.dx);
    if (h == nullptr) {
        return st::kInvalidHandle;
    }
    if (h->mapSaved) {
        return st::kAlreadySaved;
    }
    h->mapSaved = true;
    h->savedMap = mgr().mapped;
    return st::kOk;
}

uint8_t fn_restore_map(Regs& r) {
    Manager& m = mgr();
    Handle* h = find_handle(r.dx);
    if (h == nullptr) {
        return st::kInvalidHandle;
    }
    if (!h->mapSaved) {
        return st::kNoSavedMap;
    }
    // A saved page may since have been given back to the pool; it then
    // stays unmapped rather than showing another handle's data.
    for (uint16_t i = 0; i < kEmsPhysicalPages; ++i) {
        uint32_t want = h->savedMap[i];
        if (want != kUnmapped) {
            bool owned = std::any_of(m.handles.begin(), m.handles.end(), [&](const Handle& o) {
                return o.open && std::find(o.pages.begin(), o.pages.end(), want) != o.pages.end();
            });
            if (!owned) {
                want = kUnmapped;
            }
        }
        if (m.mapped[i] != want && !map_physical(i, want)) {
            return st::kHardwareError;
        }
    }
    h->mapSaved = false;
    return st::kOk;
}

uint8_t dispatch(Regs& r) {
    Manager& m = mgr();
    const uint8_t fn = r.ah();
    if (fn >= 0x40 && fn <= 0x4C) {
        Injection& inj = m.injections[fn - 0x40];
        if (inj.remaining != 0) {
            if (inj.remaining > 0) {
                --inj.remaining;
            }
            return inj.status;
        }
    }
    switch (fn) {
    case 0x40:
        return st::kOk;
    case 0x41:
        r.bx = kEmsPageFrameSegment;
        return st::kOk;
    case 0x42:
        r.bx = static_cast<uint16_t>(m.freePool.size());
        r.dx = m.totalPages;
        return st::kOk;
    case 0x43:
        return fn_alloc(r);
    case 0x44:
        return fn_map(r);
    case 0x45:
        return fn_free(r);
    case 0x46:
        r.set_al(kEmsVersionByte);
        return st::kOk;
    case 0x47:
        return fn_save_map(r);
    case 0x48:
        return fn_restore_map(r);
    case 0x4B:
        r.bx = open_handles();
        return st::kOk;
    case 0x4C: {
        Handle* h = find_handle(r.dx);
        if (h == nullptr) {
            return st::kInvalidHandle;
        }
        r.bx = static_cast<uint16_t>(h->pages.size());
        return st::kOk;
    }
    default:
        return st::kInvalidFunction;
    }
}

} // namespace

namespace detail {

void ems_touch(std::size_t linear, std::size_t len, Access access) {
    Manager& m = mgr();
    const std::size_t end = linear + len;
    for (uint16_t i = 0; i < kEmsPhysicalPages; ++i) {
        const std::size_t lo = kFrameLinear + static_cast<std::size_t>(i) * kEmsPageSize;
        const std::size_t hi = lo + kEmsPageSize;
        if (end <= lo || linear >= hi || m.mapped[i] == kUnmapped || m.shared[i]) {
            continue;
        }
        if (!m.loaded[i]) {
            const bool whole = linear <= lo && end >= hi;
            if (!(access == Access::Overwrite && whole)) {
                std::memcpy(frame_page(i), pool_page(m.mapped[i]), kEmsPageSize);
            }
            m.loaded[i] = true;
        }
        if (access != Access::Read) {
            m.dirty[i] = true;
        }
    }
}

void ems_first_use() {
    Manager& m = mgr();
    if (!m.envRead) {
        m.envRead = true;
        ems_install_from_env();
    }
}

} // namespace detail

namespace {

// Sizes the backing store; false with errno set. A file-size limit then fails
// with EFBIG instead of ending the program with SIGXFSZ.
bool size_store(int fd, std::size_t bytes) {
    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &old);
    const bool sized = ftruncate(fd, static_cast<off_t>(bytes)) == 0;
    const int err = errno;
    sigaction(SIGXFSZ, &old, nullptr);
    errno = err;
    return sized;
}

} // namespace

void ems_install(uint16_t pages) {
    Manager& m = mgr();
    m.envRead = true;
    drop_manager();
    if (pages == 0) {
        return;
    }
    m.memfd = memfd_create("zonkle-ems", MFD_CLOEXEC);
    const std::size_t bytes = static_cast<std::size_t>(pages) * kEmsPageSize;
    void* pool = MAP_FAILED;
    if (m.memfd >= 0 && size_store(m.memfd, bytes)) {
        pool = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m.memfd, 0);
    }
    if (pool == MAP_FAILED) {
        // The program goes on as with ZONKLE_EMS=off.
        const std::string line =
            fill(tr("zonkle: expanded memory unavailable (%s); going on without it"),
                 {std::strerror(errno)});
        std::fprintf(stderr, "%s\n", line.c_str());
        drop_manager();
        return;
    }
    m.pool = static_cast<uint8_t*>(pool);
    m.installed = true;
    m.totalPages = pages;
    m.freePool.resize(pages);
    for (uint32_t i = 0; i < pages; ++i) {
        m.freePool[i] = pages - 1 - i; // taken from the back: lowest first
    }
    m.handles[0].open = true; // the system's handle, with no pages
    write_device_header(true);
    set_int_vector(0x67, FarAddress{kEmsDriverSegment, kEntryOffset});
}

void ems_uninstall() {
    mgr().envRead = true;
    drop_manager();
}

void ems_install_from_env() {
    const char* v = std::getenv("ZONKLE_EMS");
    std::optional<uint16_t> pages = pages_from_env(v);
    if (!pages) {
        const std::string line = fill(
            tr("zonkle: ZONKLE_EMS=\"%s\" is not \"off\" or a page count; expanded memory is off"),
            {v != nullptr ? v : ""});
        std::fprintf(stderr, "%s\n", line.c_str());
        pages = 0;
    }
    ems_install(*pages);
}

bool ems_installed() {
    detail::ems_first_use();
    return mgr().installed;
}

void int86(uint8_t intNo, Regs& r) {
    detail::ems_first_use();
    Manager& m = mgr();
    if (intNo != 0x67 || !m.installed) {
        return;
    }
    ++m.calls;
    r.set_ah(dispatch(r));
}

void ems_inject_failure(uint8_t function, uint8_t status, int count) {
    detail::ems_first_use();
    if (function >= 0x40 && function <= 0x4C) {
        mgr().injections[function - 0x40] = Injection{status, count};
    }
}

void ems_clear_failures() {
    mgr().injections = {};
}

uint64_t ems_call_count() {
    return mgr().calls;
}

} // namespace pc
