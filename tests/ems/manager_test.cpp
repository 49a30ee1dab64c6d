// The emulated expanded-memory manager behind interrupt 67h.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/ems.h"
#include "pc/realmem.h"

namespace {

namespace st = pc::ems_status;

// The tests talk to the manager as a DOS program would: ems() loads the registers, raises
// interrupt 67h and returns the status from AH with the registers as they came back. The small
// helpers on top of it allocate, map and count, and data is written and read through the page
// frame in emulated memory. EmsManager starts each test with a new pool of 32 pages, while
// EmsEnvironment lets ZONKLE_EMS decide and restores the variable afterwards. Both go back to the
// environment's choice at the end, so no test hands its pool to the next.
struct Reply {
    uint8_t status;
    pc::Regs regs;
};

// The function number goes in through AH and the status comes back in the same place. BX, DX and
// AL are set on each call, used or not, so a test can put marks in them and see whether they
// survive.
Reply ems(uint8_t function, uint16_t bx = 0, uint16_t dx = 0, uint8_t al = 0) {
    pc::Regs r;
    r.set_ah(function);
    r.set_al(al);
    r.bx = bx;
    r.dx = dx;
    pc::int86(0x67, r);
    return {r.ah(), r};
}

// The page count goes in through BX and the handle comes back in DX. A failed expectation does not
// stop the test, which then goes on with whatever DX holds.
uint16_t alloc(uint16_t pages) {
    Reply a = ems(0x43, pages);
    EXPECT_EQ(a.status, 0) << "allocating " << pages;
    return a.regs.dx;
}

// Mind the order: the logical page travels in BX, the handle in DX and the physical page in AL.
void map(uint8_t physical, uint16_t logical, uint16_t handle) {
    EXPECT_EQ(ems(0x44, logical, handle, physical).status, 0);
}

// Physical page 3 starts at 3 * 16384 = 49152. All four page offsets fit in 16 bits, so the cast
// loses nothing for pages 0 to 3.
uint8_t* frame(uint8_t physical) {
    return pc::far_ptr(pc::kEmsPageFrameSegment, static_cast<uint16_t>(physical * pc::kEmsPageSize),
                       pc::kEmsPageSize);
}

// Function 42h returns the free pages in BX and the total in DX.
uint16_t free_pages() {
    return ems(0x42).regs.bx;
}
uint16_t open_handles() {
    return ems(0x4B).regs.bx;
}

class EmsManager : public ::testing::Test {
  protected:
    void SetUp() override { pc::ems_install(32); }
    void TearDown() override { pc::ems_install_from_env(); }
};

TEST_F(EmsManager, WritesThroughTheFrameAndReadsBackAfterRemapping) {
    const uint16_t h = alloc(6);
    // Six logical pages go through four physical ones: pages 4 and 5 take the places of 0 and 1,
    // whose contents must survive being mapped out.
    for (uint16_t logical = 0; logical < 6; ++logical) {
        map(static_cast<uint8_t>(logical % 4), logical, h);
        std::memset(frame(static_cast<uint8_t>(logical % 4)), 0x10 + logical, pc::kEmsPageSize);
    }
    // Every page read back through a different physical page than it was written through.
    for (uint16_t logical = 0; logical < 6; ++logical) {
        // Logical 0 was written through physical 0 and is read through 1; logical 5 was written
        // through 1 and is read through 2.
        const uint8_t physical = static_cast<uint8_t>((logical + 1) % 4);
        map(physical, logical, h);
        const uint8_t* p = frame(physical);
        EXPECT_EQ(p[0], 0x10 + logical);
        EXPECT_EQ(p[pc::kEmsPageSize - 1], 0x10 + logical);
    }
}

TEST_F(EmsManager, FourPhysicalPagesFormOneContiguousWindow) {
    const uint16_t h = alloc(4);
    // Mapped in reverse, so physical 0 shows logical 3 and physical 3 shows logical 0.
    for (uint8_t i = 0; i < 4; ++i) {
        map(i, static_cast<uint16_t>(3 - i), h);
    }
    uint8_t* window = pc::far_ptr(pc::kEmsPageFrameSegment, 0, 65536);
    ASSERT_NE(window, nullptr);
    for (std::size_t i = 0; i < 65536; ++i) {
        // Each byte gets the number of the physical page it lies in, written in one run across the
        // page borders.
        window[i] = static_cast<uint8_t>(i / pc::kEmsPageSize);
    }
    map(0, 0, h); // logical 0 was seen at physical 3
    EXPECT_EQ(frame(0)[100], 3);
    map(0, 3, h);
    EXPECT_EQ(frame(0)[100], 0);
}

TEST_F(EmsManager, OneLogicalPageInTwoPhysicalPagesIsTheSameMemory) {
    const uint16_t h = alloc(1);
    map(0, 0, h);
    // The second mapping adds a view and does not take the page away from physical 0.
    map(2, 0, h);
    frame(0)[7] = 0xAB;
    EXPECT_EQ(frame(2)[7], 0xAB);
}

TEST_F(EmsManager, HandlesKeepTheirOwnData) {
    const uint16_t a = alloc(1);
    const uint16_t b = alloc(1);
    EXPECT_NE(a, b);
    map(0, 0, a);
    frame(0)[0] = 1;
    map(0, 0, b);
    frame(0)[0] = 2;
    // Page 0 of b has replaced that of a in physical 0, so a is brought back beside it to compare
    // the two.
    map(1, 0, a);
    EXPECT_EQ(frame(1)[0], 1);
    EXPECT_EQ(frame(0)[0], 2);
}

TEST_F(EmsManager, PageAndHandleCountsFollowAllocationsAndFrees) {
    EXPECT_EQ(ems(0x42).regs.dx, 32);
    EXPECT_EQ(free_pages(), 32);
    EXPECT_EQ(open_handles(), 1); // the system's handle
    const uint16_t a = alloc(5);
    // 5 + 27 uses up all 32 pages.
    const uint16_t b = alloc(27);
    EXPECT_EQ(free_pages(), 0);
    EXPECT_EQ(open_handles(), 3);
    EXPECT_EQ(ems(0x4C, 0, a).regs.bx, 5);
    EXPECT_EQ(ems(0x4C, 0, b).regs.bx, 27);
    EXPECT_EQ(ems(0x4C, 0, 0).regs.bx, 0);
    EXPECT_EQ(ems(0x45, 0, a).status, 0);
    EXPECT_EQ(free_pages(), 5);
    EXPECT_EQ(open_handles(), 2);
    EXPECT_EQ(ems(0x45, 0, b).status, 0);
    EXPECT_EQ(free_pages(), 32);
    EXPECT_EQ(open_handles(), 1);
    EXPECT_EQ(ems(0x42).regs.dx, 32);
}

TEST_F(EmsManager, FreeingTheSystemHandleKeepsItOpen) {
    // Handle 0 is the system's. Freeing it succeeds, yet it stays in the count and still answers
    // the page query below.
    EXPECT_EQ(ems(0x45, 0, 0).status, 0);
    EXPECT_EQ(open_handles(), 1);
    EXPECT_EQ(ems(0x4C, 0, 0).status, 0);
}

TEST_F(EmsManager, SimpleCallsAnswer) {
    EXPECT_EQ(ems(0x40).status, 0);
    EXPECT_EQ(ems(0x41).regs.bx, pc::kEmsPageFrameSegment);
    EXPECT_EQ(ems(0x46).regs.al(), 0x40);
}

TEST_F(EmsManager, PageMapIsSavedAndRestoredPerHandle) {
    const uint16_t h = alloc(2);
    map(0, 0, h);
    frame(0)[0] = 0x55;
    map(1, 1, h);
    frame(1)[0] = 0x66;
    EXPECT_EQ(ems(0x47, 0, h).status, 0);
    // Puts logical 1 in physical 0, so the restore has a changed mapping to undo.
    map(0, 1, h);
    EXPECT_EQ(frame(0)[0], 0x66);
    EXPECT_EQ(ems(0x48, 0, h).status, 0);
    EXPECT_EQ(frame(0)[0], 0x55);
    EXPECT_EQ(ems(0x48, 0, h).status, st::kNoSavedMap); // the save was used up
}

// Each misuse gives its LIM status and leaves the manager and the output
// registers as they were.
TEST_F(EmsManager, MisuseGivesItsStatusAndChangesNothing) {
    const uint16_t h = alloc(3);
    map(0, 1, h);
    frame(0)[0] = 0x77;
    // Only h has been allocated from this new pool, so the next number belongs to no open handle.
    const uint16_t unused = static_cast<uint16_t>(h + 1);
    struct Case {
        const char* what;
        uint8_t function;
        uint16_t bx;
        uint16_t dx;
        uint8_t al;
        uint8_t status;
    };
    // With 3 of 32 pages taken, 33 is more than exist and 30 is more than the 29 free, which give
    // different statuses. Values such as 0x4321 and 0x1234 are marks that the refused call must
    // leave in BX and DX.
    const Case cases[] = {
        {"allocate no pages", 0x43, 0, 0x1234, 0, st::kZeroPages},
        {"allocate more than exist", 0x43, 33, 0x1234, 0, st::kMoreThanTotal},
        {"allocate more than are free", 0x43, 30, 0x1234, 0, st::kMoreThanFree},
        {"map with a closed handle", 0x44, 0, unused, 0, st::kInvalidHandle},
        {"map with a handle above 254", 0x44, 0, 300, 0, st::kInvalidHandle},
        {"map past the handle's pages", 0x44, 3, h, 0, st::kLogicalPageRange},
        {"map physical page 4", 0x44, 0, h, 4, st::kPhysicalPageRange},
        {"map physical page 255", 0x44, 0, h, 255, st::kPhysicalPageRange},
        {"free a closed handle", 0x45, 0x4321, unused, 0, st::kInvalidHandle},
        {"save map of a closed handle", 0x47, 0x4321, unused, 0, st::kInvalidHandle},
        {"restore map never saved", 0x48, 0x4321, h, 0, st::kNoSavedMap},
        {"pages of a closed handle", 0x4C, 0x4321, unused, 0, st::kInvalidHandle},
        {"reserved function 49h", 0x49, 0x4321, 0x1234, 0, st::kInvalidFunction},
        {"reserved function 4Ah", 0x4A, 0x4321, 0x1234, 0, st::kInvalidFunction},
        {"function beyond 4Ch", 0x5A, 0x4321, 0x1234, 0, st::kInvalidFunction},
        {"function below 40h", 0x3F, 0x4321, 0x1234, 0, st::kInvalidFunction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r = ems(c.function, c.bx, c.dx, c.al);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.regs.bx, c.bx);
        EXPECT_EQ(r.regs.dx, c.dx);
        // Checked after each case, so a refused call that still took a page or opened a handle is
        // caught at the case that did it.
        EXPECT_EQ(free_pages(), 29);
        EXPECT_EQ(open_handles(), 2);
        EXPECT_EQ(frame(0)[0], 0x77); // mapping untouched
    }
}

TEST_F(EmsManager, SavedMapStatuses) {
    const uint16_t h = alloc(1);
    EXPECT_EQ(ems(0x47, 0, h).status, 0);
    EXPECT_EQ(ems(0x47, 0, h).status, st::kAlreadySaved);
    // A handle with a saved map cannot be freed until the map is restored.
    EXPECT_EQ(ems(0x45, 0, h).status, st::kContextError);
    EXPECT_EQ(open_handles(), 2);
    EXPECT_EQ(ems(0x48, 0, h).status, 0);
    EXPECT_EQ(ems(0x45, 0, h).status, 0);
}

TEST_F(EmsManager, RunsOutOfHandlesAt255) {
    // A pool this large makes the handles run out before the pages do: 254 allocations and the
    // system's handle make 255, with 146 pages left.
    pc::ems_install(400);
    for (int i = 1; i < 255; ++i) {
        ASSERT_EQ(ems(0x43, 1).status, 0) << i;
    }
    EXPECT_EQ(open_handles(), 255);
    Reply r = ems(0x43, 1, 0x9999);
    EXPECT_EQ(r.status, st::kNoMoreHandles);
    EXPECT_EQ(r.regs.dx, 0x9999);
    EXPECT_EQ(free_pages(), 400 - 254);
    // A freed handle number is given out again.
    EXPECT_EQ(ems(0x45, 0, 17).status, 0);
    // All other numbers are in use, so 17 is the only one that can be given out.
    EXPECT_EQ(alloc(1), 17);
}

TEST_F(EmsManager, InjectedFailureHitsOnlyThatFunctionForItsCount) {
    pc::ems_inject_failure(0x43, st::kHardwareError, 2);
    EXPECT_EQ(ems(0x43, 1).status, st::kHardwareError);
    // Another function neither fails nor uses up one of the two injected failures.
    EXPECT_EQ(ems(0x42).status, 0);
    EXPECT_EQ(ems(0x43, 1).status, st::kHardwareError);
    // The two refused allocations took no pages.
    EXPECT_EQ(free_pages(), 32);
    EXPECT_EQ(ems(0x43, 1).status, 0);
    // A count of -1 keeps the failure going until ems_clear_failures.
    pc::ems_inject_failure(0x40, st::kBusy, -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ems(0x40).status, st::kBusy);
    }
    pc::ems_clear_failures();
    EXPECT_EQ(ems(0x40).status, 0);
}

TEST_F(EmsManager, UninstalledManagerLeavesRegistersAlone) {
    pc::ems_uninstall();
    const uint64_t before = pc::ems_call_count();
    Reply r = ems(0x43, 4, 0x2222);
    // Nothing answered, so AH still holds the function number 0x43, which ems() then returns as
    // the status.
    EXPECT_EQ(r.status, 0x43);
    EXPECT_EQ(r.regs.bx, 4);
    EXPECT_EQ(r.regs.dx, 0x2222);
    EXPECT_EQ(pc::ems_call_count(), before);
}

TEST_F(EmsManager, FarPointerStaysInsideTheEmulatedMemory) {
    EXPECT_NE(pc::far_ptr(0xFFFF, 0xFFFF, 1), nullptr); // the highest byte a far address reaches
    // The address is 0xFFFF0 + 0xFFFF = 0x10FFEF, so a second byte would lie past the end of the
    // memory.
    EXPECT_EQ(pc::far_ptr(0xFFFF, 0xFFFF, 2), nullptr);
    EXPECT_EQ(pc::far_ptr(0, 0, pc::kRealMemorySize + 1), nullptr);
    EXPECT_NE(pc::far_ptr(0, 0, pc::kRealMemorySize), nullptr);
}

// The device header and ZONKLE_EMS.
struct EnvCase {
    const char* value; // nullptr = unset
    bool installed;
    // Compared only when a manager is expected; the other cases carry 0.
    uint16_t pages;
    bool warns;
};

class EmsEnvironment : public ::testing::TestWithParam<EnvCase> {
  protected:
    void SetUp() override {
        const char* old = std::getenv("ZONKLE_EMS");
        // Kept apart from the text, because a variable set to nothing and an unset one mean
        // different things and must be restored differently.
        hadValue_ = old != nullptr;
        if (hadValue_) {
            // Copied into a string, since the pointer from getenv may not outlast a later setenv
            // or unsetenv.
            old_ = old;
        }
    }
    void TearDown() override {
        if (hadValue_) {
            setenv("ZONKLE_EMS", old_.c_str(), 1);
        } else {
            unsetenv("ZONKLE_EMS");
        }
        // Comes after the variable is restored, because this call reads it.
        pc::ems_install_from_env();
    }

  private:
    bool hadValue_ = false;
    std::string old_;
};

bool header_present() {
    const pc::FarAddress v = pc::get_int_vector(0x67);
    // Only the segment of the vector is used; the device name lies at offset 10 of the header
    // there.
    const uint8_t* name = pc::far_ptr(v.segment, 10, 8);
    return name != nullptr && std::memcmp(name, "EMMXXXX0", 8) == 0;
}

TEST_P(EmsEnvironment, DecidesTheManagerAndItsHeader) {
    const EnvCase& c = GetParam();
    if (c.value == nullptr) {
        unsetenv("ZONKLE_EMS");
    } else {
        setenv("ZONKLE_EMS", c.value, 1);
    }
    ::testing::internal::CaptureStderr();
    pc::ems_install_from_env();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(pc::ems_installed(), c.installed);
    EXPECT_EQ(header_present(), c.installed);
    EXPECT_EQ(!err.empty(), c.warns) << err;
    if (c.installed) {
        EXPECT_EQ(ems(0x42).regs.dx, c.pages);
        EXPECT_EQ(open_handles(), 1);
    }
}

// Unset gives the default of 512 pages, while set but empty is an error. The words for off and a
// plain 0 leave the manager out silently, and values that cannot be used leave it out with a
// warning. 65535 is the largest count a 16-bit register can report, so 65536 is refused.
INSTANTIATE_TEST_SUITE_P(
    Values, EmsEnvironment,
    ::testing::Values(EnvCase{nullptr, true, 512, false}, EnvCase{"off", false, 0, false},
                      EnvCase{"OFF", false, 0, false}, EnvCase{"0", false, 0, false},
                      EnvCase{"37", true, 37, false}, EnvCase{"65535", true, 65535, false},
                      EnvCase{"65536", false, 0, true}, EnvCase{"", false, 0, true},
                      EnvCase{"12x", false, 0, true}, EnvCase{"-4", false, 0, true},
                      EnvCase{"lots", false, 0, true}));

TEST(EmsHeader, GoesAwayWithTheManager) {
    pc::ems_install(8);
    EXPECT_TRUE(header_present());
    const pc::FarAddress installed = pc::get_int_vector(0x67);
    pc::ems_uninstall();
    EXPECT_FALSE(header_present());
    // Uninstalling must move the vector as well, not just wipe the name from the header.
    EXPECT_NE(pc::get_int_vector(0x67), installed);
    // This test has no fixture, so it puts back the environment's manager itself.
    pc::ems_install_from_env();
}

} // namespace
