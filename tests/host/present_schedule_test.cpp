// When a backend shows the frame, on a fake clock with a fake frame and a
// presenter that records what it is given: rows of changes and flushes
// against the presents they must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "host/present_schedule.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr gfx::PixelRect kAll{0, 0, kW, kH};

// The fake frame: a generation and the rectangle drawing touched since the
// last compose, which composes the whole screen when asked for all of it.
uint64_t fakeGeneration = 1;
// Empty while the generation moves on means a change that shows nothing. The fake frame lives in
// globals because its plain functions have no object to carry state, so each row has to set it
// back.
std::optional<gfx::PixelRect> fakeChanged;
uint64_t fake_generation() {
    return fakeGeneration;
}
// Asking clears the change, so a rectangle is handed out only once; if the presenter then fails,
// nothing here remembers it, and the schedule has to ask for the whole screen.
std::optional<gfx::PixelRect> fake_compose(std::span<uint32_t>, bool all) {
    std::optional<gfx::PixelRect> r = all ? std::optional(kAll) : fakeChanged;
    fakeChanged.reset();
    return r;
}

// The smallest rectangle around both. For kCaret and kMenu the far edges are max(102, 200) = 200
// and max(216, 120) = 216, and the corner is (0, 0), which gives the {0, 0, 200, 216} that the row
// with two waiting changes wants.
gfx::PixelRect joined(const gfx::PixelRect& a, const gfx::PixelRect& b) {
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

struct Shown {
    uint64_t at;
    gfx::PixelRect r;
    bool whole;
    friend bool operator==(const Shown&, const Shown&) = default;
};

class RecordingPresenter : public host::Presenter {
  public:
    // Set by the test before each step, as present() is not told the time.
    uint64_t now = 0;
    bool fails = false; // the output cannot be drawn on
    std::vector<Shown> shown;
    bool present(std::span<const uint32_t> rgb, int width, int height, const gfx::PixelRect& r,
                 bool whole) override {
        // The pixels must be those of the full screen even when r is a small part of it.
        EXPECT_EQ(rgb.size(), static_cast<std::size_t>(width) * height);
        if (fails)
            return false;
        shown.push_back({now, r, whole});
        return true;
    }
};

enum class Act {
    Draw,      // drawing changed the rectangle
    Invisible, // the generation moved but nothing shows differently
    Expose,    // the output must be drawn whole
    Fail,      // the output cannot be drawn on from now
    Heal,      // it can again
    Flush,     // a hook
};

struct Step {
    uint64_t at;
    Act act;
    gfx::PixelRect r{};
};

struct Case {
    const char* what;
    uint64_t refreshMs;
    std::vector<Step> steps;
    std::vector<Shown> want;
    // A time still to wait, not a point on the clock: with a present at 0 and a refresh of 16,
    // asking at 12 gives 4. Empty means nothing waits.
    std::optional<uint64_t> dueAtEnd; // due_in at the last step's time
};

constexpr gfx::PixelRect kCaret{100, 200, 2, 16};
constexpr gfx::PixelRect kMenu{0, 0, 200, 120};

// Presents happen only inside a flush. A caret drawn at 5 is held back at 5 and at 10, because the
// last present was at 0 and the refresh is 16, and the flush at 16 shows it. When the next flush
// comes later, so does the present: the output exposed at 4 is shown at 17.
const Case kCases[] = {
    {"the first flush draws the screen whole", 16, {{0, Act::Flush}}, {{0, kAll, true}}, {}},
    {"nothing changed: nothing is presented",
     16,
     {{0, Act::Flush}, {40, Act::Flush}, {80, Act::Flush}},
     {{0, kAll, true}},
     {}},
    {"a change shows only its rectangle",
     16,
     {{0, Act::Flush}, {30, Act::Draw, kCaret}, {30, Act::Flush}},
     {{0, kAll, true}, {30, kCaret, false}},
     {}},
    {"a change within a refresh waits for its end and is then shown",
     16,
     {{0, Act::Flush}, {5, Act::Draw, kCaret}, {5, Act::Flush}, {10, Act::Flush}, {16, Act::Flush}},
     {{0, kAll, true}, {16, kCaret, false}},
     {}},
    {"a waiting change says when it is due",
     16,
     {{0, Act::Flush}, {5, Act::Draw, kCaret}, {5, Act::Flush}, {12, Act::Draw, kMenu}},
     {{0, kAll, true}},
     4},
    {"changes that waited are shown as one",
     16,
     {{0, Act::Flush},
      {3, Act::Draw, kCaret},
      {3, Act::Flush},
      {8, Act::Draw, kMenu},
      {8, Act::Flush},
      {20, Act::Flush}},
     {{0, kAll, true}, {20, {0, 0, 200, 216}, false}},
     {}},
    {"an exposed output is drawn whole without a change",
     16,
     {{0, Act::Flush}, {40, Act::Expose}, {40, Act::Flush}},
     {{0, kAll, true}, {40, kAll, true}},
     {}},
    {"an exposed output within a refresh waits too",
     16,
     {{0, Act::Flush}, {4, Act::Expose}, {4, Act::Flush}, {17, Act::Flush}},
     {{0, kAll, true}, {17, kAll, true}},
     {}},
    {"a change that shows nothing presents nothing, and is not tried again",
     16,
     {{0, Act::Flush}, {30, Act::Invisible}, {30, Act::Flush}, {60, Act::Flush}},
     {{0, kAll, true}},
     {}},
    {"an output that could not be drawn on is drawn whole when it can",
     16,
     {{0, Act::Fail}, {0, Act::Flush}, {20, Act::Heal}, {20, Act::Flush}, {40, Act::Flush}},
     {{20, kAll, true}},
     {}},
    {"without a refresh limit every change is shown at once",
     0,
     {{0, Act::Flush},
      {1, Act::Draw, kCaret},
      {1, Act::Flush},
      {1, Act::Draw, kMenu},
      {1, Act::Flush}},
     {{0, kAll, true}, {1, kCaret, false}, {1, kMenu, false}},
     {}},
};

TEST(PresentSchedule, PresentsWhatChangedAtMostOncePerRefresh) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        fakeGeneration = 1;
        fakeChanged.reset();
        host::PresentSchedule schedule({fake_generation, fake_compose});
        schedule.set_refresh_ms(c.refreshMs);
        schedule.reset(kW, kH);
        RecordingPresenter presenter;
        for (const Step& s : c.steps) {
            presenter.now = s.at;
            switch (s.act) {
            case Act::Draw:
                ++fakeGeneration;
                // Adds to what no compose has taken yet; overwriting it would lose the caret when
                // the menu is drawn before the caret has been composed.
                fakeChanged = fakeChanged ? joined(*fakeChanged, s.r) : s.r;
                break;
            case Act::Invisible:
                ++fakeGeneration;
                break;
            case Act::Expose:
                // The generation stays as it was, so the whole-screen present that follows can
                // come only from this call.
                schedule.redraw_all();
                break;
            case Act::Fail:
                presenter.fails = true;
                break;
            case Act::Heal:
                presenter.fails = false;
                break;
            case Act::Flush:
                schedule.flush(s.at, presenter);
                break;
            }
        }
        EXPECT_EQ(presenter.shown, c.want);
        // Also checks that nothing is left pending: after the invisible change the answer must be
        // empty, though nothing was presented for it.
        EXPECT_EQ(schedule.due_in(c.steps.back().at), c.dueAtEnd);
    }
}

} // namespace
