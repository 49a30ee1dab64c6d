// The screen save stack in both storage modes.
#include <gtest/gtest.h>

#include "save_fixture.h"
#include "support/tone_log.h"
#include "vx/core/events.h"

namespace zk::test {
namespace {

// vga: 640 x 480 in 16 colours; a full-width row is 10 + 320 bytes, so a
// band holds 65536 / 330 = 198 rows.
constexpr int kWidthRows = 198;

// Each test runs once per storage mode. The display is fixed to vga because kWidthRows holds for
// that row size alone.
class SaveStackTest : public ::testing::TestWithParam<Store> {
  protected:
    SaveStackTest() : kit_("vga", GetParam()) {}
    bool ems() const { return GetParam() == Store::Ems; }
    // The bottom row is inclusive: full_width(5, 198) covers rows 5 to 202.
    Rect full_width(int top, int rows) { return rect(0, top, 639, top + rows - 1); }

    KitRun kit_;
    std::mt19937 rng_{1234};
};

// KitRun asks for expanded memory in both modes; in the heap mode VX_open finds none and clears
// useEms. A depth of 1 means empty, since slots count from 1.
TEST_P(SaveStackTest, StartsInTheRequestedMode) {
    EXPECT_EQ(useEms, ems() ? 1 : 0);
    EXPECT_EQ(saveDepth, 1);
    EXPECT_EQ(VX_band_rows(full_width(0, 1)), kWidthRows);
}

// On an empty stack a redraw gives -10 like the pop, not the -2 that a wrong slot gives while
// something is saved.
TEST_P(SaveStackTest, EmptyStackRefusesPopAndRedraw) {
    noise(rng_);
    const auto before = screen();
    int16_t status = 99;
    VX_pop_rect(&status);
    EXPECT_EQ(status, -10);
    EXPECT_EQ(saveDepth, 1);
    status = 99;
    VX_redraw_saved(1, &status);
    EXPECT_EQ(status, -10);
    EXPECT_EQ(saveDepth, 1);
    EXPECT_EQ(screen(), before);
}

// Each small rectangle takes one slot in either mode, so 59 pushes move the depth from 1 to 60,
// where a further push is refused. Neighbours overlap, being 41 pixels wide at steps of 10, so the
// final picture is right just when they are popped in reverse order.
TEST_P(SaveStackTest, FiftyNineEntriesFillTheStack) {
    noise(rng_);
    const auto before = screen();
    int16_t cursorLevel = 0;
    // The pointer's level is read before and after the whole run, so a push or pop that hides it
    // once too often shows up as a difference.
    ReadMouse(nullptr, nullptr, &cursorLevel, nullptr);
    for (int i = 1; i <= 59; ++i) {
        int16_t status = 99;
        const Rect r = rect(i * 10, i * 7, i * 10 + 40, i * 7 + 30);
        VX_push_rect(r, &status);
        ASSERT_EQ(status, 0) << i;
        scribble(r, rng_);
    }
    EXPECT_EQ(saveDepth, 60);
    const auto full = screen();
    int16_t status = 99;
    VX_push_rect(rect(0, 0, 10, 10), &status);
    EXPECT_EQ(status, -10);
    EXPECT_EQ(saveDepth, 60);
    EXPECT_EQ(screen(), full);
    VX_pop_to(1);
    EXPECT_EQ(saveDepth, 1);
    EXPECT_EQ(screen(), before);
    int16_t after = 0;
    ReadMouse(nullptr, nullptr, &after, nullptr);
    EXPECT_EQ(after, cursorLevel) << "cursor hidden and shown in pairs";
}

// Tries row counts on both sides of each band limit: 198 rows fit one band, 199 need two, 396
// still fit two and 397 need three. The heap mode spends a slot on each band, while expanded
// memory keeps the whole entry in one slot.
TEST_P(SaveStackTest, BandRowsDecideTheLayout) {
    struct Case {
        int rows;
        int bands;
    };
    for (const Case c : {Case{1, 1}, Case{kWidthRows, 1}, Case{kWidthRows + 1, 2},
                         Case{2 * kWidthRows, 2}, Case{2 * kWidthRows + 1, 3}}) {
        SCOPED_TRACE(c.rows);
        const Rect r = full_width(5, c.rows);
        int16_t status = 99;
        VX_push_rect(r, &status);
        ASSERT_EQ(status, 0);
        const SaveStack& stack = VX_save_stack();
        if (ems()) {
            EXPECT_EQ(saveDepth, 2);
            // In this mode the field holds the row count of a full band less one, here 197,
            // whatever the height of the entry.
            EXPECT_EQ(stack[1].band, kWidthRows - 1);
            EXPECT_EQ(stack[1].rect, r);
            EXPECT_EQ(stack[1].size, ImageSize(r));
            // Four pages carry one band, so this is 4 * rows / 198 rounded up: 1 row gives 1 page,
            // 198 give 4, 199 give 5 and 397 give 9.
            const int pages = (4 * c.rows + kWidthRows - 1) / kWidthRows;
            EXPECT_EQ(stack[1].emsPages, pages);
            uint16_t held = 0;
            // Asks for the pages the handle really holds, so the slot's own figure is not merely
            // compared with itself.
            VX_ems_handle_pages(stack[1].emsHandle, &held);
            EXPECT_EQ(held, pages);
            EXPECT_EQ((pages + 3) / 4, c.bands);
        } else {
            EXPECT_EQ(saveDepth, 1 + c.bands);
            for (int16_t s = 1; s <= c.bands; ++s) {
                const int top = 5 + (s - 1) * kWidthRows;
                // The last band stops at the rectangle's bottom. With 397 rows from row 5, the
                // bands are 5 to 202, 203 to 400 and row 401 alone.
                const int bottom = std::min(top + kWidthRows - 1, static_cast<int>(r.bottom));
                // 0 marks the slot where an entry starts and -1 one that continues it.
                EXPECT_EQ(stack[s].band, s == 1 ? 0 : -1);
                EXPECT_EQ(stack[s].rect, rect(0, top, 639, bottom));
                EXPECT_EQ(stack[s].size, ImageSize(stack[s].rect));
                EXPECT_LE(stack[s].size, 65536);
                EXPECT_EQ(stack[s].free, 0);
            }
        }
        VX_pop_rect(&status);
        EXPECT_EQ(kitStatus, 0);
        EXPECT_EQ(saveDepth, 1);
        // One slot more than the tallest case uses, so a stray mark just past the entry would be
        // seen too.
        for (int16_t s = 1; s <= 4; ++s) {
            EXPECT_EQ(stack[s].free, 1);
        }
    }
}

TEST_P(SaveStackTest, ThreeBandEntryComesBackWhole) {
    noise(rng_);
    const auto before = screen();
    const Rect r = rect(-20, 3, 700, 3 + 2 * kWidthRows + 40); // wider than the screen
    int16_t status = 99;
    VX_push_rect(r, &status);
    ASSERT_EQ(status, 0);
    scribble(r, rng_, 40);
    ASSERT_NE(screen(), before);
    // The depth after the push is one past the entry's last slot, so the loop below visits the
    // slots it took, three in the heap or one in expanded memory.
    const int16_t first = saveDepth;
    VX_pop_rect(&status);
    EXPECT_EQ(kitStatus, 0);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(saveDepth, 1);
    for (int16_t s = 1; s < first; ++s) {
        EXPECT_EQ(VX_save_stack()[s].free, 1);
    }
    if (ems()) {
        // Handles and pages are checked apart, both against the figures the kit holds for its own
        // start.
        EXPECT_EQ(open_handles(), emsBaseHandles);
        EXPECT_EQ(free_ems_pages(), emsFreePages);
    }
}

TEST_P(SaveStackTest, RedrawKeepsTheEntry) {
    noise(rng_);
    const Rect saved = rect(0, 0, 639, 2 * kWidthRows + 10); // three bands in the heap
    // The area is as wide as the screen and starts at row 0, so its pixels are the first 407 * 640
    // = 260480 of a snapshot, and a comparison of that prefix covers it exactly.
    const std::size_t savedPixels = static_cast<std::size_t>(saved.bottom + 1) * 640;
    const auto under = screen();
    int16_t status = 99;
    VX_push_rect(saved, &status);
    ASSERT_EQ(status, 0);
    const int16_t depth = saveDepth;
    // Two rounds, because a redraw that used up or altered the entry could still look right the
    // first time.
    for (int round = 0; round < 2; ++round) {
        scribble(screenRect, rng_, 30);
        // In the heap this names the slot of the third band, yet all three bands must be drawn.
        VX_redraw_saved(static_cast<int16_t>(depth - 1), &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(kitStatus, 0);
        EXPECT_EQ(saveDepth, depth);
        const auto now = screen();
        EXPECT_TRUE(std::equal(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(savedPixels),
                               under.begin()));
    }
    scribble(screenRect, rng_, 30);
    // Blanks the rows below the entry, so the pixel check at row 479 can show that the pop wrote
    // nothing outside its area.
    paint(rect(0, saved.bottom + 1, 639, 479), 0);
    VX_pop_rect(&status);
    EXPECT_EQ(kitStatus, 0);
    EXPECT_EQ(saveDepth, 1);
    const auto after = screen();
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(savedPixels),
                           under.begin()));
    EXPECT_EQ(kit_.run().pixel(5, 479), 0);
}

TEST_P(SaveStackTest, RedrawOfASlotThatHoldsNothingIsRefused) {
    int16_t status = 99;
    VX_push_rect(rect(10, 10, 20, 20), &status);
    ASSERT_EQ(status, 0);
    // With one entry in slot 1, these are the slot below the bottom, a negative one, the next free
    // one, two near the upper end and one far outside.
    for (int16_t slot :
         {int16_t{0}, int16_t{-5}, int16_t{2}, int16_t{60}, int16_t{61}, int16_t{1000}}) {
        SCOPED_TRACE(slot);
        status = 99;
        VX_redraw_saved(slot, &status);
        EXPECT_EQ(status, -2);
        EXPECT_EQ(saveDepth, 2);
    }
}

// KitRun has set restoreRasterOp to 0, so the pop must use replace even though the caller left
// another operation current. It does not put the caller's operation back, unlike
// VX_pop_rect_replace in the next test.
TEST_P(SaveStackTest, PopWritesWithReplaceAndLeavesReplaceCurrent) {
    noise(rng_);
    const auto before = screen();
    int16_t status = 99;
    VX_push_rect(rect(50, 50, 250, 150), &status);
    ASSERT_EQ(status, 0);
    scribble(rect(50, 50, 250, 150), rng_);
    SetRasterOp(2); // exclusive or
    VX_pop_rect(&status);
    EXPECT_EQ(screen(), before);
    // Replace is current: painting 5 over 3 gives 5, not 3 XOR 5.
    paint(rect(0, 0, 9, 9), 3);
    paint(rect(0, 0, 9, 9), 5);
    EXPECT_EQ(kit_.run().pixel(4, 4), 5);
}

TEST_P(SaveStackTest, PopReplaceIgnoresTheRestoreOpAndKeepsTheCallersState) {
    const Rect r = rect(10, 20, 200, 120);
    int16_t status = 99;
    // With exclusive or as the restore op, a plain pop mixes the saved pixels in.
    paint(r, 6);
    VX_push_rect(r, &status);
    paint(r, 3);
    restoreRasterOp = 2;
    VX_pop_rect(&status);
    // The saved 6 is mixed into the 3 on the screen, giving 5.
    EXPECT_EQ(kit_.run().pixel(50, 50), 6 ^ 3);
    // The replacing pop writes them back exactly and puts the caller's op back.
    SetRasterOp(0);
    noise(rng_);
    // This corner lies outside r, so neither the scribble nor the pop touches the 4 that the later
    // check needs.
    paint(rect(0, 0, 9, 9), 4);
    const auto before = screen();
    VX_push_rect(r, &status);
    scribble(r, rng_);
    SetRasterOp(1); // or
    VX_pop_rect_replace(&status);
    EXPECT_EQ(screen(), before);
    // The replacing pop may not leave its own choice behind in the shared setting.
    EXPECT_EQ(restoreRasterOp, 2);
    paint(rect(0, 0, 9, 9), 1); // still "or": 4 | 1
    EXPECT_EQ(kit_.run().pixel(1, 1), 5);
    // Both settings are global, so they go back to replace before the fixture pops and closes.
    SetRasterOp(0);
    restoreRasterOp = 0;
}

// A level is the depth to end at: from depth 6, level 4 pops slots 5 and 4 and leaves three
// entries. VX_pop_to_level refuses levels below 1 and pops nothing, while VX_pop_to takes such a
// level as a request to empty the stack.
TEST_P(SaveStackTest, PopToLevel) {
    int16_t status = 99;
    for (int i = 0; i < 5; ++i) {
        VX_push_rect(rect(i, i, i + 100, i + 100), &status);
    }
    ASSERT_EQ(saveDepth, 6);
    int16_t level = 4;
    VX_pop_to_level(&level, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(saveDepth, 4);
    for (int16_t bad : {int16_t{0}, int16_t{-3}}) {
        level = bad;
        status = 99;
        VX_pop_to_level(&level, &status);
        EXPECT_EQ(status, -2);
        EXPECT_EQ(saveDepth, 4);
    }
    VX_pop_to(0); // below the bottom: pops everything and stops
    EXPECT_EQ(saveDepth, 1);
    // A level above the current depth has nothing to pop.
    VX_pop_to(8);
    EXPECT_EQ(saveDepth, 1);
    VX_push_rect(rect(0, 0, 5, 5), &status);
    VX_push_rect(rect(0, 0, 5, 5), &status);
    VX_pop_all();
    EXPECT_EQ(saveDepth, 1);
    EXPECT_EQ(kitStatus, 0);
}

// A failed push leaves the stack as it was: the next pop restores the entry
// below it.
TEST_P(SaveStackTest, FailedPushThenPopRestoresTheEntryBelow) {
    // arm is a plain function pointer, so the lambdas in the table can't capture anything. The two
    // flags name the modes in which the failure can occur.
    struct Failure {
        const char* what;
        void (*arm)();
        bool heap; // the mode where it applies
        bool ems;
    };
    const Failure failures[] = {
        {"heap block refused", [] { vx_testing::save_fail_allocation(1); }, true, false},
        {"second band's block refused", [] { vx_testing::save_fail_allocation(2); }, true, false},
        {"page counts refused", [] { pc::ems_inject_failure(0x42, 0x80); }, false, true},
        {"allocation refused", [] { pc::ems_inject_failure(0x43, 0x85); }, false, true},
        {"mapping refused", [] { pc::ems_inject_failure(0x44, 0x83); }, false, true},
    };
    for (const Failure& f : failures) {
        if (!(ems() ? f.ems : f.heap)) {
            continue;
        }
        SCOPED_TRACE(f.what);
        noise(rng_);
        const auto before = screen();
        const Rect below = rect(30, 30, 400, 300);
        int16_t status = 99;
        VX_push_rect(below, &status);
        ASSERT_EQ(status, 0);
        scribble(below, rng_);
        // Counted before arming, because asking for the page counts is itself one of the calls
        // made to fail.
        const uint16_t handles = ems() ? open_handles() : 0;
        const uint16_t pages = ems() ? free_ems_pages() : 0;
        f.arm();
        kitStatus = 0;
        // 219 rows make two bands, so the heap mode reaches a second allocation. When that one is
        // refused, the first band's block and slot must be given back as well.
        VX_push_rect(rect(0, 0, 639, kWidthRows + 20), &status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(saveDepth, 2);
        for (int16_t s = 2; s <= kSaveSlots; ++s) {
            EXPECT_EQ(VX_save_stack()[s].free, 1);
        }
        if (ems()) {
            EXPECT_EQ(kitStatus, -1);
            EXPECT_EQ(open_handles(), handles);
            EXPECT_EQ(free_ems_pages(), pages);
        }
        // Disarms both kinds of failure, so that none left over can strike the pop.
        vx_testing::save_fail_allocation(0);
        pc::ems_clear_failures();
        VX_pop_rect(&status);
        EXPECT_EQ(kitStatus, 0);
        EXPECT_EQ(saveDepth, 1);
        EXPECT_EQ(screen(), before);
        // The stack must now be empty; a remnant of the failed push would be popped here instead.
        VX_pop_rect(&status);
        EXPECT_EQ(status, -10);
    }
}

TEST_P(SaveStackTest, EntryTooBigForTheStackTakesNothing) {
    // A band of one row each in the heap mode; a wide band in EMS mode.
    int16_t status = 99;
    // 58 pushes bring the depth to 59, leaving slots 59 and 60 for the entry under test.
    for (int i = 1; i < 59; ++i) {
        VX_push_rect(rect(0, 0, 3, 3), &status);
    }
    ASSERT_EQ(saveDepth, 59);
    noise(rng_);
    const auto before = screen();
    VX_push_rect(full_width(0, kWidthRows + 1), &status); // two bands
    ASSERT_EQ(status, 0);
    if (ems()) {
        EXPECT_EQ(saveDepth, 60);
    } else {
        // The two bands fill slots 59 and 60, so the heap mode can end at depth 61, one more than
        // single-slot entries reach.
        EXPECT_EQ(saveDepth, 61);
        EXPECT_EQ(VX_save_stack()[60].band, -1);
        VX_push_rect(rect(0, 0, 3, 3), &status);
        EXPECT_EQ(status, -10);
    }
    scribble(full_width(0, kWidthRows + 1), rng_);
    VX_pop_rect(&status);
    EXPECT_EQ(saveDepth, 59);
    EXPECT_EQ(screen(), before);
    if (!ems()) {
        // Three bands would need slots 59 to 61. The stack is not full, so the status is -3 and
        // not -10, and the two free slots stay free.
        VX_push_rect(full_width(0, 2 * kWidthRows + 1), &status); // three bands
        EXPECT_EQ(status, -3);
        EXPECT_EQ(saveDepth, 59);
        EXPECT_EQ(VX_save_stack()[59].free, 1);
        EXPECT_EQ(VX_save_stack()[60].free, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveStackTest, ::testing::Values(Store::Heap, Store::Ems),
                         [](const auto& p) { return store_name(p.param); });

// Expanded memory only.
class EmsSaveTest : public ::testing::Test {
  protected:
    explicit EmsSaveTest(uint16_t pages = 512) : kit_("vga", Store::Ems, pages) {}
    KitRun kit_;
    std::mt19937 rng_{99};
};

// A page is the smallest unit handed out, so even a single row costs a whole one.
TEST_F(EmsSaveTest, OneRowTakesOnePage) {
    const uint16_t pages = free_ems_pages();
    int16_t status = 99;
    VX_push_rect(rect(0, 100, 639, 100), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(VX_save_stack()[1].emsPages, 1);
    EXPECT_EQ(free_ems_pages(), pages - 1);
    EXPECT_EQ(open_handles(), emsBaseHandles + 1);
}

TEST_F(EmsSaveTest, TwoBandsOfRowsArePagedAsTwoBands) {
    noise(rng_);
    const auto before = screen();
    const Rect r = rect(0, 0, 639, 2 * kWidthRows - 1);
    int16_t status = 99;
    VX_push_rect(r, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(VX_save_stack()[1].emsPages, 8);
    scribble(r, rng_, 40);
    // Counted from here, so the calls made by the push are left out.
    const uint64_t calls = pc::ems_call_count();
    VX_pop_rect(&status);
    EXPECT_EQ(kitStatus, 0);
    EXPECT_EQ(screen(), before);
    // Two bands of four mapped pages, then the free.
    EXPECT_EQ(pc::ems_call_count() - calls, 9u);
}

// A pop whose mapping fails can't draw, but it still drops the entry and frees its handle. The
// entry below stays usable, as the second pop shows.
TEST_F(EmsSaveTest, RestoreMappingRefusedReleasesTheEntry) {
    int16_t status = 99;
    VX_push_rect(rect(0, 0, 100, 100), &status);
    VX_push_rect(rect(0, 0, 639, 479), &status);
    ASSERT_EQ(saveDepth, 3);
    pc::ems_inject_failure(0x44, 0x80);
    VX_pop_rect(&status);
    EXPECT_EQ(kitStatus, -1);
    EXPECT_EQ(saveDepth, 2);
    EXPECT_EQ(VX_save_stack()[2].free, 1);
    EXPECT_EQ(open_handles(), emsBaseHandles + 1);
    VX_pop_rect(&status);
    EXPECT_EQ(kitStatus, 0);
    EXPECT_EQ(open_handles(), emsBaseHandles);
}

// The fills 1, 2 and 3 tell the sources apart: 3 is the current screen, 2 is what the later entry
// saved. The pixel must stay 3 after the refused redraw and turn 2 after the pop.
TEST_F(EmsSaveTest, RedrawAfterARefusedMappingDoesNotTouchAnotherEntry) {
    int16_t status = 99;
    paint(rect(0, 0, 639, 479), 1);
    VX_push_rect(rect(0, 0, 100, 100), &status);
    pc::ems_inject_failure(0x44, 0x80);
    VX_redraw_saved(1, &status);
    EXPECT_EQ(kitStatus, -1);
    EXPECT_EQ(VX_save_stack()[1].free, 1);
    // A later entry may get the same handle number; the lost entry must not reach it.
    paint(rect(0, 0, 639, 479), 2);
    VX_push_rect(rect(200, 200, 300, 300), &status);
    ASSERT_EQ(status, 0);
    paint(rect(0, 0, 639, 479), 3);
    VX_redraw_saved(1, &status);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(kit_.run().pixel(250, 250), 3);
    EXPECT_EQ(open_handles(), emsBaseHandles + 1);
    VX_pop_rect(&status);
    EXPECT_EQ(kit_.run().pixel(250, 250), 2);
    EXPECT_EQ(open_handles(), emsBaseHandles);
}

// With 3 pages left, 199 rows need 5 and are refused before any allocation is tried. 100 rows need
// (400 + 197) / 198 = 3 pages and just fit.
TEST_F(EmsSaveTest, ShortOfPagesTakesNothing) {
    int16_t status = 99;
    uint16_t handle = 0;
    VX_ems_alloc(static_cast<uint16_t>(free_ems_pages() - 3), &handle); // leave 3 pages
    const uint64_t calls = pc::ems_call_count();
    kitStatus = 0;
    VX_push_rect(rect(0, 0, 639, kWidthRows), &status); // needs 5 pages
    EXPECT_EQ(status, -1);
    EXPECT_EQ(kitStatus, -1);
    EXPECT_EQ(saveDepth, 1);
    EXPECT_EQ(free_ems_pages(), 3);
    EXPECT_EQ(pc::ems_call_count() - calls, 2u);            // the page counts and the one just now
    VX_push_rect(rect(0, 0, 639, kWidthRows / 2), &status); // 3 pages
    EXPECT_EQ(status, 0);
    VX_pop_rect(&status);
    // The test took this handle itself, so no pop frees it, and closing the kit with it held would
    // print the warning.
    VX_ems_free(handle);
}

TEST_F(EmsSaveTest, MoreThan127PagesIsRefused) {
    // A row far wider than the screen: 16001 bytes, so a band holds 4 rows
    // and every row needs a page.
    const Rect wide = rect(-16000, 0, 16001, 0);
    const int32_t c = VX_band_rows(wide);
    ASSERT_EQ(c, 4);
    const uint16_t pages = free_ems_pages();
    int16_t status = 99;
    // 128 rows at a page each. The kit has 512 pages, so the refusal comes from the limit on one
    // entry and not from a shortage.
    VX_push_rect(rect(-16000, 0, 16001, 32 * c - 1), &status); // 128 pages
    EXPECT_EQ(status, -1);
    EXPECT_EQ(saveDepth, 1);
    EXPECT_EQ(free_ems_pages(), pages);
    EXPECT_EQ(open_handles(), emsBaseHandles);
    noise(rng_);
    const auto before = screen();
    VX_push_rect(rect(-16000, 0, 16001, 32 * c - 2), &status); // 127 pages
    ASSERT_EQ(status, 0);
    EXPECT_EQ(VX_save_stack()[1].emsPages, 127);
    // Paints just the part on the screen, since random blocks over the full width would mostly
    // miss it.
    scribble(rect(0, 0, 639, 32 * c - 2), rng_);
    VX_pop_rect(&status);
    EXPECT_EQ(screen(), before);
}

// Heap only.
TEST(HeapSave, RefusedBlockBeepsTwiceAtFiveHundredHertz) {
    KitRun kit("vga", Store::Heap);
    ToneLog tones;
    int16_t status = 99;
    vx_testing::save_fail_allocation(1);
    // Measured on the headless run's clock. The two tones take 500 ms, so at least 75 ms more must
    // pass around them.
    const uint64_t start = kit.run().clock_ms();
    VX_push_rect(rect(0, 0, 10, 10), &status);
    const uint64_t took = kit.run().clock_ms() - start;
    tones.stop();
    EXPECT_EQ(status, -1);
    EXPECT_EQ(tones.text(), "500 250\n500 250\n");
    EXPECT_GE(took, 575u);
}

// The same status as a refused heap block, but without the sound.
TEST(EmsSave, RefusedPagesDoNotBeep) {
    KitRun kit("vga", Store::Ems);
    ToneLog tones;
    int16_t status = 99;
    pc::ems_inject_failure(0x43, 0x88);
    VX_push_rect(rect(0, 0, 10, 10), &status);
    tones.stop();
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(tones.written());
}

} // namespace
} // namespace zk::test
