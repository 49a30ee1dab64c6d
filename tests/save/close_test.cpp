// Kit shutdown with screen areas still held in expanded memory.
#include <gtest/gtest.h>

#include "save_fixture.h"
#include "support/tone_log.h"

namespace zk::test {
namespace {

// Compared whole with the captured output, so every space and line break counts. It starts with a
// newline and ends without one.
constexpr const char* kWarning = "\n***** WARNING  !!! *****\nYou have called CloseGraphics\nwith "
                                 "EMS handles pending.\nUse VX_close instead of CloseGraphics, "
                                 "CloseMouse.\nset NoEMSwarn=true to avoid this text.\nYou may "
                                 "need to re-boot.";

// The expanded memory is installed and useEms set before VX_open, because opening the kit without
// such memory turns useEms to 0. Each test closes the kit itself; the destructor just puts the
// environment back.
class CloseTest : public ::testing::Test {
  protected:
    CloseTest() {
        pc::ems_install(512);
        useEms = 1;
        unsetenv("NoEMSwarn");
        VX_open(run_.argc(), run_.argv());
    }
    ~CloseTest() override {
        unsetenv("NoEMSwarn");
        pc::ems_install_from_env();
    }
    // Capturing starts right before VX_close, so text from earlier calls can't enter the
    // comparison.
    std::string close_and_capture() {
        ::testing::internal::CaptureStdout();
        VX_close();
        return ::testing::internal::GetCapturedStdout();
    }
    std::string tones() const { return tones_.text(); }

    HeadlessRun run_{"vga"};
    ToneLog tones_;
    std::mt19937 rng_{3};
};

TEST_F(CloseTest, WritesBothEntriesBackAndFreesTheirHandlesWithoutWarning) {
    ASSERT_EQ(useEms, 1);
    noise(rng_);
    const auto before = screen();
    int16_t status = 99;
    VX_push_rect(rect(10, 10, 300, 200), &status);
    scribble(rect(10, 10, 300, 200), rng_);
    // This area overlaps the first from (100, 100) to (300, 200), so the original pixels return
    // only if the entries are written back newest first.
    VX_push_rect(rect(100, 100, 639, 479), &status);
    scribble(rect(100, 100, 639, 479), rng_);
    ASSERT_EQ(open_handles(), emsBaseHandles + 2);
    EXPECT_EQ(close_and_capture(), "");
    EXPECT_EQ(saveDepth, 1);
    EXPECT_EQ(open_handles(), emsBaseHandles);
    EXPECT_EQ(screen(), before); // written back before leaving graphics mode
    EXPECT_EQ(tones(), "");
}

TEST_F(CloseTest, HandleStillHeldWarnsAndSounds) {
    int16_t status = 99;
    VX_push_rect(rect(10, 10, 300, 200), &status);
    uint16_t stray = 0;
    VX_ems_alloc(2, &stray); // not the stack's: nothing pops it
    EXPECT_EQ(close_and_capture(), kWarning);
    EXPECT_EQ(saveDepth, 1);
    // The stack's own handle is gone; the one above the base count is the stray.
    EXPECT_EQ(open_handles(), emsBaseHandles + 1);
    EXPECT_EQ(tones(), "500 150\n100 200\n");
}

TEST_F(CloseTest, NoEmsWarnSilencesTheWarning) {
    uint16_t stray = 0;
    VX_ems_alloc(2, &stray);
    // Set after VX_open has run, so the variable must still count at closing time.
    setenv("NoEMSwarn", "true", 1);
    EXPECT_EQ(close_and_capture(), "");
    EXPECT_EQ(tones(), "");
}

// Uses no fixture, since CloseTest would install expanded memory before the kit opens.
TEST(CloseWithoutEms, NoWarningAndNoTone) {
    HeadlessRun run("vga");
    pc::ems_uninstall();
    useEms = 1;
    VX_open(run.argc(), run.argv());
    EXPECT_EQ(useEms, 0);
    int16_t status = 99;
    VX_push_rect(rect(10, 10, 300, 200), &status);
    ::testing::internal::CaptureStdout();
    VX_close();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    pc::ems_install_from_env();
}

} // namespace
} // namespace zk::test
