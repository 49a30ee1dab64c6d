// Nested pushes and pops of random rectangles leave the screen exactly as it
// was, in every colour depth and both storage modes.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "save_fixture.h"

namespace zk::test {
namespace {

using Param = std::tuple<const char*, Store>;

// The kit is started in the constructor, once per combination of display and storage mode, and
// KitRun's destructor pops what is left and closes it.
class RandomNesting : public ::testing::TestWithParam<Param> {
  protected:
    RandomNesting() : kit_(std::get<0>(GetParam()), std::get<1>(GetParam())) {}
    KitRun kit_;
};

// Draws one of six numbers: 0, 1 and 2 pick the special shapes, 3 to 5 fall to the default, so
// half the rectangles lie inside the screen. Corners may come out swapped, which the save stack
// has to accept.
Rect random_rect(std::mt19937& rng, const Rect& screenArea) {
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Corners are inclusive, so a right edge of 639 means a width of 640.
    const int w = screenArea.right + 1;
    const int h = screenArea.bottom + 1;
    switch (in(0, 5)) {
    case 0: // partly off the screen
        // At a width of 640, left runs from -320 to 640 and right from -320 to 960, so some of
        // these miss the screen altogether.
        return rect(in(-w / 2, w), in(-h / 2, h), in(-w / 2, w + w / 2), in(-h / 2, h + h / 2));
    case 1: // larger than the screen
        return rect(in(-400, -1), in(-300, -1), in(w, w + 400), in(h, h + 300));
    case 2: { // a thin one
        const int x = in(0, w - 1);
        const int y = in(0, h - 1);
        return in(0, 1) ? rect(x, 0, x, h - 1) : rect(0, y, w - 1, y);
    }
    default: { // inside, any order of corners
        const int x1 = in(0, w - 1);
        const int y1 = in(0, h - 1);
        const int x2 = in(0, w - 1);
        const int y2 = in(0, h - 1);
        return rect(x1, y1, x2, y2);
    }
    }
}

// Keeps its own stack of full-screen snapshots beside the kit's. Each snapshot is taken just
// before a push, and the matching pop must bring back exactly that picture. The fixed seed makes a
// failing step repeatable.
TEST_P(RandomNesting, ScreenIsRestoredPixelForPixel) {
    std::mt19937 rng(20260101);
    noise(rng);
    struct Level {
        Rect rect;
        std::vector<uint32_t> under;
    };
    std::vector<Level> levels;
    const auto start = screen();
    int saved = 0;
    for (int step = 0; step < 120; ++step) {
        // An empty stack forces a push and 25 levels force a pop; in between, two draws in three
        // push, so the nesting tends to grow deep.
        const bool push = levels.empty() || (levels.size() < 25 && rng() % 3 != 0);
        int16_t status = 99;
        if (push) {
            const Rect r = random_rect(rng, screenRect);
            const int16_t depth = saveDepth;
            auto under = screen();
            VX_push_rect(r, &status);
            if (status != 0) {
                // Only "does not fit" is acceptable, and it takes nothing.
                EXPECT_TRUE(status == -1 || status == -3 || status == -10) << status;
                EXPECT_EQ(saveDepth, depth);
                continue;
            }
            ++saved;
            levels.push_back({r, std::move(under)});
            // Without damage inside the saved area, a pop that did nothing would pass.
            scribble(r, rng);
            // Now and then redraw the top entry, which must not change it.
            if (rng() % 5 == 0) {
                // saveDepth is the next free slot, so the top entry sits one below it. The redraw
                // puts the saved pixels back, hence the second scribble, which gives the later pop
                // something to repair.
                VX_redraw_saved(static_cast<int16_t>(saveDepth - 1), &status);
                ASSERT_EQ(status, 0);
                ASSERT_EQ(kitStatus, 0);
                scribble(r, rng);
            }
        } else {
            VX_pop_rect(&status);
            ASSERT_EQ(kitStatus, 0) << "step " << step;
            ASSERT_EQ(screen(), levels.back().under) << "step " << step;
            levels.pop_back();
        }
    }
    VX_pop_all();
    EXPECT_EQ(saveDepth, 1);
    EXPECT_EQ(screen(), start);
    // Refused pushes skip the rest of their step, so this makes sure enough of them really saved
    // something.
    EXPECT_GT(saved, 30);
    // The run must have stayed in expanded memory to the end, with each handle it took given back.
    if (std::get<1>(GetParam()) == Store::Ems) {
        EXPECT_EQ(useEms, 1);
        uint16_t n = 0;
        VX_ems_handle_count(&n);
        EXPECT_EQ(n, emsBaseHandles);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RandomNesting,
                         ::testing::Combine(::testing::Values("cga2", "cga4", "vga", "vga256"),
                                            ::testing::Values(Store::Heap, Store::Ems)),
                         [](const auto& p) {
                             // Gives names such as vga_Heap; the framework accepts just letters,
                             // digits and underscores here.
                             return std::string(std::get<0>(p.param)) + "_" +
                                    store_name(std::get<1>(p.param));
                         });

// Rectangles of any coordinates end in one of the stack's statuses, and a
// saved one comes back exactly.
TEST_P(RandomNesting, ExtremeRectanglesAreSafe) {
    std::mt19937 rng(7);
    const Rect cases[] = {
        rect(-32768, -32768, 32767, 32767),
        rect(32767, 32767, -32768, -32768),
        rect(-32768, 0, 32767, 0),
        rect(0, -32768, 0, 32767),
        rect(5000, 5000, 6000, 6000),
        rect(-6000, -6000, -5000, -5000),
        rect(639, 479, 0, 0),
        rect(10, 10, 10, 10),
        rect(-1, -1, 0, 0),
    };
    for (const Rect& r : cases) {
        SCOPED_TRACE(testing::Message()
                     << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        noise(rng);
        const auto before = screen();
        int16_t status = 99;
        VX_push_rect(r, &status);
        // -10 is not accepted as it is in the random run, because the stack is empty at the start
        // of each round.
        EXPECT_TRUE(status == 0 || status == -1 || status == -3) << status;
        EXPECT_EQ(screen(), before);
        if (status != 0) {
            EXPECT_EQ(saveDepth, 1);
            continue;
        }
        // Sorts the corners and clips them to the screen: (-1, -1, 0, 0) becomes the single pixel
        // (0, 0).
        const Rect visible = rect(std::max<int>(std::min(r.left, r.right), 0),
                                  std::max<int>(std::min(r.top, r.bottom), 0),
                                  std::min<int>(std::max(r.left, r.right), screenRect.right),
                                  std::min<int>(std::max(r.top, r.bottom), screenRect.bottom));
        // A rectangle off the screen clips to an inverted one, such as left 5000 and right 639.
        // scribble would sort those corners and could paint column 639, which the entry doesn't
        // cover.
        if (visible.left <= visible.right && visible.top <= visible.bottom) {
            scribble(visible, rng);
        }
        VX_pop_rect(&status);
        EXPECT_EQ(kitStatus, 0);
        EXPECT_EQ(saveDepth, 1);
        EXPECT_EQ(screen(), before);
    }
}

} // namespace
} // namespace zk::test
