// A memo longer than its window draws on below it; the next load clears
// that too before its first question, and the memo itself is drawn as before.
#include <gtest/gtest.h>

#include <string>

#include "scenario.h"

using scenario::Folder;
using scenario::Image;

namespace {

// Pixels of rows top..bottom, all columns, that differ from colour.
int Differing(const Image& img, int top, int bottom, uint32_t colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < img.width; ++x) {
            n += img.at(x, y) != colour ? 1 : 0;
        }
    }
    return n;
}

TEST(MemoBelowItsWindow, TheNextLoadClearsWhatTheLastMemoDrewBelowTheWindow) {
    Folder f;
    std::string memo;
    for (int i = 0; i < 40; ++i) {
        memo += "Line " + std::to_string(i) + " of a memo far longer than its window.\n";
    }
    f.Write("long.zk", memo);
    // vga: the window ends at row 480 - 2 * 16 = 448; the pointer is moved
    // into the window so that it hides nothing below it.
    const std::string load = "key r\ntype Acme\nkey Enter\nmove 320 200\n";
    const auto r = f.Run(scenario::kGreeting + load + "shot first.png\nkey r\nshot question.png\n" +
                         "type Acme\nkey Enter\nmove 320 200\nshot second.png\n" + scenario::kExit);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image first = f.Shot("first.png"), question = f.Shot("question.png"),
                second = f.Shot("second.png");
    ASSERT_FALSE(first.empty() || question.empty() || second.empty());
    // The bottom left corner is desktop on every screen.
    const uint32_t desktop = first.at(0, 479);
    EXPECT_GT(Differing(first, 449, 479, desktop), 100) << "the memo runs below its window";
    EXPECT_EQ(Differing(question, 449, 479, desktop), 0);
    EXPECT_EQ(first.rgb, second.rgb) << "the memo is drawn as before";
}

} // namespace
