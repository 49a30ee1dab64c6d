// The window kit's layer over the EMS manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/ems.h"
#include "vx/save/ems.h"

namespace {

namespace st = pc::ems_status;

// These tests call the VX_ems functions, which pass requests to the EMS manager and leave the
// outcome in emsStatus and emsErrorText, where VX_ems_failed reports on it. The globals outlive a
// test, so SetUp clears them and installs a fresh pool of 64 pages, and TearDown goes back to the
// manager the environment asks for. Failures come from real misuse or are injected, and
// ems_call_count shows whether a function called the manager at all.
class EmsInterface : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::ems_install(64);
        emsReady = 0;
        emsStatus = 0;
        emsErrorText[0] = '\0';
    }
    void TearDown() override { pc::ems_install_from_env(); }
};

TEST_F(EmsInterface, EveryStatusHasItsText) {
    struct Case {
        uint8_t status;
        const char* text;
    };
    // The texts are compared character by character, double spaces included. Codes just outside
    // 0x80 to 0x8F, such as 0x7F and 0x90, have no text but still count as failures.
    const Case cases[] = {
        {0x80, "internal EMM s/w error. Possible memory corrution."},
        {0x81, "EMM h/w error."},
        {0x82, "EMM busy."},
        {0x83, "invalid EMM handle."},
        {0x84, "invalid EMM function."},
        {0x85, "No more EMM handles."},
        {0x86, "Can't save or  restore EMM registers."},
        {0x87, "Out of phys pages - none allocated."},
        {0x88, "Out of pages - none allocated."},
        {0x89, "Attempt to alloc no pages."},
        {0x8A, "Range error for logical page."},
        {0x8B, "Invalid phys page - not 0-3"},
        {0x8C, "Save area is full."},
        {0x8D, "Already saved for that handle."},
        {0x8E, "Cant find restore for that handle."},
        {0x8F, "invalid EMM sub-function."},
        {0x90, ""},
        {0x7F, ""},
        {0xFF, ""},
        {0x01, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The cases share the globals, so the empty text for 0x90 must also wipe out the one left
        // by 0x8F.
        VX_ems_check(c.status);
        EXPECT_EQ(emsStatus, c.status);
        EXPECT_STREQ(emsErrorText, c.text);
        EXPECT_EQ(VX_ems_failed(), 1);
    }
}

TEST_F(EmsInterface, ManagerFailuresReachStatusAndTextAndSuccessClearsThem) {
    // Physical pages run from 0 to 3, so 4 is the first one refused.
    VX_ems_map(4, 0, 0);
    EXPECT_EQ(emsStatus, 0x8B);
    EXPECT_STREQ(emsErrorText, "Invalid phys page - not 0-3");
    EXPECT_EQ(VX_ems_failed(), 1);

    // Function 40h is the status call. It now answers with a code that has no text, so the message
    // from the failed mapping has to go.
    pc::ems_inject_failure(0x40, 0x90);
    VX_ems_get_status();
    EXPECT_EQ(emsStatus, 0x90);
    EXPECT_STREQ(emsErrorText, "");
    EXPECT_EQ(VX_ems_failed(), 1);

    // Fails once more, so that the successful status call after it has a status and a text to
    // clear.
    VX_ems_map(4, 0, 0);
    VX_ems_get_status();
    EXPECT_EQ(emsStatus, 0);
    EXPECT_STREQ(emsErrorText, "");
    EXPECT_EQ(VX_ems_failed(), 0);
}

TEST_F(EmsInterface, OperationsPassTheirRegisters) {
    uint16_t total = 0;
    uint16_t unallocated = 0;
    VX_ems_page_counts(&total, &unallocated);
    EXPECT_EQ(total, 64);
    EXPECT_EQ(unallocated, 64);

    uint16_t handle = 0;
    VX_ems_alloc(10, &handle);
    ASSERT_EQ(emsStatus, 0);
    EXPECT_NE(handle, 0);
    uint16_t pages = 0;
    VX_ems_handle_pages(handle, &pages);
    EXPECT_EQ(pages, 10);
    uint16_t count = 0;
    VX_ems_handle_count(&count);
    // The system's handle is counted along with the one just allocated.
    EXPECT_EQ(count, 2);

    // Ten pages are numbered 0 to 9, so 9 is the last that maps and 10 the first refused.
    VX_ems_map(3, 9, handle);
    EXPECT_EQ(emsStatus, 0);
    VX_ems_map(3, 10, handle);
    EXPECT_EQ(emsStatus, st::kLogicalPageRange);

    VX_ems_save_map(handle);
    EXPECT_EQ(emsStatus, 0);
    // A handle holds one saved map at a time, so a second save is refused until the first is
    // restored.
    VX_ems_save_map(handle);
    EXPECT_EQ(emsStatus, st::kAlreadySaved);
    VX_ems_restore_map(handle);
    EXPECT_EQ(emsStatus, 0);

    VX_ems_free(handle);
    EXPECT_EQ(emsStatus, 0);
    VX_ems_free(handle);
    EXPECT_EQ(emsStatus, st::kInvalidHandle);
    VX_ems_page_counts(&total, &unallocated);
    EXPECT_EQ(unallocated, 64);

    VX_ems_alloc(0, &handle);
    EXPECT_EQ(emsStatus, st::kZeroPages);
    // One page more than the whole pool of 64, which has its own status, apart from asking for
    // more than is free.
    VX_ems_alloc(65, &handle);
    EXPECT_EQ(emsStatus, st::kMoreThanTotal);

    uint16_t segment = 0;
    VX_ems_page_frame(&segment);
    EXPECT_EQ(segment, pc::kEmsPageFrameSegment);
    uint8_t version = 0;
    VX_ems_version(&version);
    // The version holds one decimal digit in each half: 0x40 is 4.0.
    EXPECT_EQ(version, 0x40);
}

TEST_F(EmsInterface, InitRecordsTheManager) {
    uint16_t handle = 0;
    // Taking four pages first makes the free count 60 and the total 64, so mixing up the two would
    // show.
    VX_ems_alloc(4, &handle);
    EXPECT_EQ(VX_ems_present(), 1);
    VX_ems_init();
    EXPECT_EQ(emsReady, 1);
    EXPECT_EQ(emsTotalPages, 64);
    EXPECT_EQ(emsFreePages, 60);
    EXPECT_EQ(emsPageFrame, pc::kEmsPageFrameSegment);
    EXPECT_EQ(emsVersion, 0x40);
    EXPECT_EQ(emsHandleCount, 2); // the system's and ours
    VX_ems_free(handle);
}

TEST_F(EmsInterface, AbsentManagerIsNeverCalled) {
    pc::ems_uninstall();
    const uint64_t calls = pc::ems_call_count();
    emsStatus = 0x83;
    EXPECT_EQ(VX_ems_present(), 0);
    EXPECT_EQ(emsStatus, 0x83); // the presence test leaves it alone
    // Set beforehand, so that the test proves VX_ems_init clears it when there is no manager.
    emsReady = 1;
    VX_ems_init();
    EXPECT_EQ(emsReady, 0);
    EXPECT_EQ(pc::ems_call_count(), calls);
}

// Presence is the device name where vector 67h points, nothing else.
TEST_F(EmsInterface, PresenceFollowsTheVectorToTheDeviceName) {
    pc::ems_uninstall();
    // Kept so that the vector can be put back at the end; the rest of the test points it at a
    // header built by hand.
    const pc::FarAddress bios = pc::get_int_vector(0x67);
    uint8_t* header = pc::far_ptr(0x9000, 0, 18);
    ASSERT_NE(header, nullptr);
    std::memcpy(header + 10, "EMMXXXX0", 8);
    // Offset 0x12 is 18, just past the header. The name is found at offset 10 of the vector's
    // segment, whatever the vector's own offset.
    pc::set_int_vector(0x67, pc::FarAddress{0x9000, 0x0012});
    EXPECT_EQ(VX_ems_present(), 1);
    // The last of the eight name characters, at 10 + 7, so a match on the first seven is not
    // enough.
    header[17] = '1';
    EXPECT_EQ(VX_ems_present(), 0);
    std::memcpy(header + 10, "EMMXXXX0", 8);
    // Both vectors point to linear address 0x90012, but offset 10 of segment 0x9001 is 0x9001A and
    // not 0x9000A, so the name is not there.
    pc::set_int_vector(0x67, pc::FarAddress{0x9001, 0x0002}); // same bytes, other segment
    EXPECT_EQ(VX_ems_present(), 0);
    pc::set_int_vector(0x67, bios);
    std::memset(header, 0, 18);
}

TEST_F(EmsInterface, PresenceTestIssuesNoCall) {
    const uint64_t calls = pc::ems_call_count();
    EXPECT_EQ(VX_ems_present(), 1);
    EXPECT_EQ(pc::ems_call_count(), calls);
}

TEST_F(EmsInterface, StatusCallRefusedMeansNotReadyAndNoFurtherCalls) {
    pc::ems_inject_failure(0x40, st::kHardwareError);
    // A mark that would turn into 64 if VX_ems_init went on to ask for the page counts after the
    // refused status call.
    emsTotalPages = 1234;
    const uint64_t calls = pc::ems_call_count();
    VX_ems_init();
    EXPECT_EQ(emsReady, 0);
    EXPECT_EQ(emsStatus, st::kHardwareError);
    EXPECT_STREQ(emsErrorText, "EMM h/w error.");
    EXPECT_EQ(pc::ems_call_count(), calls + 1);
    EXPECT_EQ(emsTotalPages, 1234);
}

} // namespace
