// The memo program driven by the mouse alone: clicks open and choose the
// confirmations, a press, drag and release still chooses, Esc and a click
// elsewhere close them, and the printer message takes only a real click.
#include <gtest/gtest.h>

#include <string>

#include "click_places.h"
#include "scenario.h"

using scenario::At;
using scenario::Centre;
using scenario::ClickPlaces;
using scenario::Drag;
using scenario::Folder;
using scenario::Image;
using scenario::kGreeting;
using scenario::RandomLoad;

namespace {

constexpr const char* kReady = "Please make printer ready.";

// The pointer kept in the screen's last corner for the shots.
std::string Away(const ClickPlaces& p) {
    return At("move", Point{p.screen.right, p.screen.bottom});
}

// The bottom margin of the message box, below its answer line.
Point BottomMargin(const ClickPlaces& p) {
    return Point{Centre(p.messageBox).x, static_cast<int16_t>(p.messageBox.bottom - 2)};
}

bool SameRegion(const Image& a, const Image& b, const Rect& r) {
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (a.at(x, y) != b.at(x, y))
                return false;
    return true;
}

TEST(ClickScenario, ClicksAloneConfirmPrintAndExitAndTheOtherRoadsStillWork) {
    for (const char* display : {"vga", "cga4"}) {
        const ClickPlaces p = scenario::ProbeClickPlaces(display, kReady);
        const std::string clickExit =
            At("click", Centre(p.exitEntry)) + At("click", Centre(p.exitRow));
        struct Case {
            const char* what;
            std::string steps; // after a memo is loaded
            bool printed;
            int status;
        };
        const Case cases[] = {
            {"click Print, click its row, click the message, then eXit likewise",
             At("click", Centre(p.printEntry)) + At("click", Centre(p.printRow)) +
                 At("click", Centre(p.answerLine)) + clickExit,
             true, 0},
            {"press on Print, drag to its row, let go",
             Drag(Centre(p.printEntry), Centre(p.printRow)) + "key Enter\n" + clickExit, true, 0},
            {"a click on the printer message's bottom margin, then a move onto its answer "
             "line, leaves it open; a click on the answer line acknowledges it",
             At("click", Centre(p.printEntry)) + At("click", Centre(p.printRow)) +
                 At("click", BottomMargin(p)) + At("move", Centre(p.answerLine)) +
                 At("click", Centre(p.answerLine)) + clickExit,
             true, 0},
            {"a pointer that only moves onto the answer line leaves the message open",
             At("click", Centre(p.printEntry)) + At("click", Centre(p.printRow)) +
                 At("click", BottomMargin(p)) + At("move", Centre(p.answerLine)),
             false, 3},
            {"Esc closes the clicked-open pull-down",
             At("click", Centre(p.printEntry)) + "key Esc\n" + clickExit, false, 0},
            {"a click elsewhere closes it",
             At("click", Centre(p.printEntry)) +
                 At("click", Point{static_cast<int16_t>(p.screen.right / 2), p.screen.bottom}) +
                 clickExit,
             false, 0},
            {"a click on its entry again closes it",
             At("click", Centre(p.printEntry)) + At("click", Centre(p.printEntry)) + clickExit,
             false, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(display) + ": " + c.what);
            Folder f;
            f.Write("memo.zk", "Hello.");
            const auto r = f.Run(kGreeting + RandomLoad("Acme") + c.steps, display);
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_EQ(f.Printed(), c.printed);
            if (c.printed) {
                EXPECT_EQ(scenario::Body(f.Printout()), "Hello. \f");
            }
        }
    }
}

TEST(ClickScenario, AClickedOpenPullDownShowsItsRowAndCloses) {
    const ClickPlaces p = scenario::ProbeClickPlaces("vga", kReady);
    Folder f;
    f.Write("memo.zk", "Hello.");
    const auto r =
        f.Run(kGreeting + RandomLoad("Acme") + Away(p) + "shot base.png\n" +
              At("click", Centre(p.printEntry)) + Away(p) + "shot open.png\n" +
              At("click", Centre(p.printRow)) + Away(p) + "shot ready.png\n" + "key Esc\n" +
              Away(p) + "shot after.png\n" + At("click", Centre(p.printEntry)) + "key Esc\n" +
              Away(p) + "shot closed.png\nkey x\nkey Enter\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Image base = f.Shot("base.png"), open = f.Shot("open.png"), ready = f.Shot("ready.png");
    ASSERT_FALSE(base.empty());
    ASSERT_FALSE(open.empty());
    ASSERT_FALSE(ready.empty());
    // Open after the click, its row highlighted: the row's middle is no
    // longer what the desktop showed, and differs from the message's screen.
    EXPECT_FALSE(SameRegion(base, open, p.printRow));
    const Point mid = Centre(p.printRow);
    EXPECT_NE(open.at(mid.x + 20, mid.y), base.at(mid.x + 20, mid.y));
    EXPECT_FALSE(SameRegion(open, ready, p.messageBox));
    // The printer message after the click on the row; once printed, the
    // pull-down and the message are gone.
    EXPECT_TRUE(SameRegion(base, f.Shot("after.png"), p.screen));
    EXPECT_TRUE(SameRegion(base, f.Shot("closed.png"), p.screen));
}

} // namespace
