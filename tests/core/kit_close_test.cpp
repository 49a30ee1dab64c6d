// Shutdown: screen areas still held in expanded memory, and the warning.
#include <gtest/gtest.h>

#include <string>

#include "gfx/gfx.h"
#include "pc/ems.h"
#include "support/headless_run.h"
#include "support/kit_fixture.h"
#include "vx/core/vx.h"
#include "vx/menu/menulist.h"
#include "vx/save/ems.h"
#include "vx/save/savestack.h"

namespace {

using zk::test::HeadlessRun;

class KitClose : public zk::test::KitFolder {
  protected:
    // The count starts at 0, so what the tests compare is either that or what VX_ems_handle_count
    // stored.
    uint16_t handles() {
        uint16_t n = 0;
        VX_ems_handle_count(&n);
        return n;
    }
};

constexpr const char* kWarning =
    "\n***** WARNING  !!! *****\nYou have called CloseGraphics\nwith EMS handles pending."
    "\nUse VX_close instead of CloseGraphics, CloseMouse.\nset NoEMSwarn=true to avoid this "
    "text.\nYou may need to re-boot.";

// Two areas that overlap are saved and painted over, then VX_close has to put both back. It must
// undo them newest first: the image saved for b holds part of a's colour 1, so restoring b last
// would leave that colour in 50..99 by 30..59.
TEST_F(KitClose, WritesBackAreasHeldInExpandedMemoryWithoutWarning) {
    ::setenv("ZONKLE_TONE_LOG", path("tones.log").c_str(), 1);
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    ASSERT_EQ(emsReady, 1);
    ASSERT_EQ(useEms, 1);
    const uint16_t base = emsBaseHandles;
    EXPECT_EQ(handles(), base);

    const Rect a{10, 10, 99, 59};
    const Rect b{50, 30, 149, 89};
    VX_push_rect(a, &kitStatus);
    SetPenColor(1);
    PaintRect(a);
    VX_push_rect(b, &kitStatus);
    SetPenColor(2);
    PaintRect(b);
    // Each push takes one handle of its own on top of those the kit held after the start.
    EXPECT_EQ(handles(), base + 2);

    testing::internal::CaptureStdout();
    VX_close();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(handles(), base);
    // A saveDepth of 1 is also what VX_open leaves, so both pushes are gone.
    EXPECT_EQ(saveDepth, 1);
    // The grid runs from 5 to 152 across and 5 to 89 down, so it samples both areas and the
    // desktop around them.
    for (int y = 5; y < 95; y += 7) {
        for (int x = 5; x < 155; x += 7) {
            ASSERT_EQ(run.pixel(x, y), 7) << x << "," << y;
        }
    }
    EXPECT_EQ(read_file("tones.log"), "");
}

TEST_F(KitClose, WarnsWithTwoTonesWhenAHandleIsStillHeld) {
    ::setenv("ZONKLE_TONE_LOG", path("tones.log").c_str(), 1);
    // The loud pass must come first: once set, NoEMSwarn stays in the environment until TearDown.
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "NoEMSwarn=true" : "no NoEMSwarn");
        if (quiet) {
            ::setenv("NoEMSwarn", "true", 1);
        }
        HeadlessRun run("vga");
        VX_open(run.argc(), run.argv());
        uint16_t handle = 0;
        // This handle is taken directly and not through the save stack, so VX_close has no area to
        // write back for it and finds it pending.
        VX_ems_alloc(1, &handle);
        ASSERT_EQ(emsStatus, 0);
        testing::internal::CaptureStdout();
        VX_close();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), quiet ? "" : kWarning);
        EXPECT_EQ(read_file("tones.log"), quiet ? "" : "500 150\n100 200\n");
        // Freed only after the close has seen it, so that the next pass starts without a leftover
        // handle.
        VX_ems_free(handle);
        // Without this the quiet pass would read the tones logged by the loud one.
        std::filesystem::remove(path("tones.log"));
    }
}

TEST_F(KitClose, WithoutExpandedMemoryNoWarningAndNoTones) {
    ::setenv("ZONKLE_TONE_LOG", path("tones.log").c_str(), 1);
    // The manager has to go before VX_open, which is where useEms is turned to 0.
    pc::ems_uninstall();
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    EXPECT_EQ(useEms, 0);
    VX_push_rect(Rect{10, 10, 50, 50}, &kitStatus);
    EXPECT_EQ(kitStatus, 0);
    testing::internal::CaptureStdout();
    VX_close();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(read_file("tones.log"), "");
    VX_pop_all();
    // Back to the build setting and the default manager for later tests.
    pc::ems_install_from_env();
    useEms = 1;
}

TEST_F(KitClose, ExpandedMemoryOffInTheBuildIsNeverAsked) {
    // A manager is present on purpose: the unchanged call count then shows that useEms kept the
    // kit away from it, not that there was nothing to call.
    pc::ems_install(64);
    useEms = 0;
    emsReady = 0;
    // Read after the install, so calls made while installing don't count; the comparison after
    // VX_close covers the start, the push and the close.
    const uint64_t calls = pc::ems_call_count();
    HeadlessRun run("vga");
    VX_open(run.argc(), run.argv());
    EXPECT_EQ(useEms, 0);
    VX_push_rect(Rect{10, 10, 50, 50}, &kitStatus);
    EXPECT_EQ(kitStatus, 0);
    EXPECT_NE(VX_save_stack()[1].image, nullptr); // kept in the heap
    testing::internal::CaptureStdout();
    VX_close();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pc::ems_call_count(), calls);
    VX_pop_all();
    pc::ems_install_from_env();
    useEms = 1;
}

} // namespace
