// The whole program run headless with scripts, a folder of templates and the
// printer going to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>

#include "app/random_pick.h"
#include "pc/dosfiles.h"
#include "scenario.h"

using scenario::Answers;
using scenario::Body;
using scenario::Folder;
using scenario::Image;
using scenario::kExit;
using scenario::kGreeting;
using scenario::kPrintAndExit;
using scenario::RandomLoad;

namespace {

// Each scenario writes templates into a folder, runs a script through Folder::Run and judges the
// result by its exit status, the printout and the screenshots. Pictures are compared with one
// another by Difference and SameRegion, or searched for ink by CountColour, so no reference
// pictures are stored. The pointer is moved to one corner before the shots that are compared, or
// it would count as a difference. Fixed positions are those of the vga screen unless a test names
// another display. Scripts begin by dismissing the greeting, and most end by confirming eXit.
const std::string kData = ZK_SOURCE_DIR "/tests/app/data/";
using scenario::kBlack;
using scenario::kWhite;

// Keeps the pointer in the same corner in every shot.
const std::string kPointerAway = "move 639 479\n";

// The smallest box holding every pixel where the two images differ; empty
// (width 0) when they are equal.
struct Box {
    // The edges are inclusive: left 3 and right 5 make a width of 3, and the defaults, 0 and -1,
    // make 0.
    int left = 0, top = 0, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
// Walks the size of a, so b must be at least as large. An empty a has no pixel to differ and gives
// width 0 as well, which is why the tests first assert that their base picture is not empty.
Box Difference(const Image& a, const Image& b) {
    // Starts inside out, so that the first differing pixel sets all four edges.
    Box box{a.width, a.height, -1, -1};
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    // With no difference found, the inside-out box would have a negative width, so the default one
    // is returned.
    return box.right < 0 ? Box{} : box;
}

// Counts the pixels of exactly this colour. The corners are inclusive and are clipped to the
// picture, so a rectangle may reach past its edge.
int CountColour(const Image& img, int x0, int y0, int x1, int y1, uint32_t colour) {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(y1, img.height - 1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(x1, img.width - 1); ++x) {
            n += img.at(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// The greeting's box is as wide in every display mode and lies wholly on
// the screen: on the 320-pixel screens too, where a longer greeting was
// pushed off the left edge.
TEST(Scenario, TheGreetingIsWholeInEveryDisplayMode) {
    // Filled by the first display in the list and then compared with the others, so vga has to
    // stay first.
    int vgaWidth = 0;
    for (const char* display : {"vga", "cga2", "cga4", "ega", "mcga", "vga256", "svga"}) {
        SCOPED_TRACE(display);
        Folder f;
        // The shot is taken before Enter dismisses the greeting. The pointer goes to the top left,
        // away from the corner where the desktop's colour is read.
        const auto r = f.Run("move 0 0\nshot greeting.png\nkey Enter\n" + kExit, display);
        EXPECT_EQ(r.status, 0) << r.err;
        const Image shot = f.Shot("greeting.png");
        ASSERT_FALSE(shot.empty());
        const uint32_t desktop = shot.at(shot.width - 1, shot.height - 1);
        // The top row of the title bar, which no shadow reaches (the
        // 2- and 4-colour modes draw it in the desktop's colour), below the
        // pointer in the top-left corner.
        Box box{shot.width, 0, -1, 0};
        // Stops after the first row that differs from the desktop; the pixels of that row alone
        // give the left and right edges.
        for (int y = 20; y < shot.height && box.right < 0; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                if (shot.at(x, y) != desktop) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                }
            }
        }
        // At least one column of desktop must remain on the left, which a box pushed off the edge
        // would not leave.
        EXPECT_GT(box.left, 0);
        EXPECT_LT(box.right, shot.width);
        if (vgaWidth == 0)
            vgaWidth = box.width();
        EXPECT_EQ(box.width(), vgaWidth);
    }
}

TEST(Scenario, TheWholeRoadPrintsTheExampleByteForByte) {
    Folder f;
    f.CopyIn(kData + "main-road/memo.zk");
    const auto r = f.Run(scenario::ReadFile(kData + "main-road/script.txt"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Compared as bytes, so a change in the heading, the line breaks or the order of \n and \r
    // shows up here.
    EXPECT_EQ(f.Printout(), scenario::ReadFile(kData + "main-road/expected.prn"));
}

TEST(Scenario, PrintBeforeAnyMemoShowsTwoMessagesAndPrintsNothing) {
    Folder f;
    f.Write("memo.zk", "Hello.");
    // Enter after p confirms the print; the two Enters after that each close one message. A shot
    // is taken while each message is open and one when both are gone.
    const auto r =
        f.Run(kGreeting + kPointerAway + "shot base.png\nkey p\nkey Enter\n" + kPointerAway +
              "shot first.png\nkey Enter\n" + kPointerAway + "shot second.png\nkey Enter\n" +
              kPointerAway + "shot after.png\n" + kExit);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(f.Printed());
    const Image base = f.Shot("base.png"), first = f.Shot("first.png"),
                second = f.Shot("second.png"), after = f.Shot("after.png");
    ASSERT_FALSE(base.empty());
    // A change more than 100 pixels wide stands for an open message box.
    EXPECT_GT(Difference(base, first).width(), 100);
    EXPECT_GT(Difference(base, second).width(), 100);
    EXPECT_GT(Difference(first, second).width(), 0) << "two different messages";
    // Both messages must put back what they covered, down to the last pixel.
    EXPECT_EQ(Difference(base, after).width(), 0);
}

TEST(Scenario, RandomWithNoTemplateSaysSoAndKeepsTheScreen) {
    Folder f;
    // The folder is not empty, but it holds no file ending in .zk, so there is nothing to pick
    // from.
    f.Write("notes.txt", "not a template");
    const auto r =
        f.Run(kGreeting + kPointerAway + "shot base.png\nkey r\n" + kPointerAway +
              "shot message.png\nkey Enter\n" + kPointerAway + "shot after.png\n" + kExit);
    EXPECT_EQ(r.status, 0) << r.err;
    const Image base = f.Shot("base.png");
    ASSERT_FALSE(base.empty());
    EXPECT_GT(Difference(base, f.Shot("message.png")).width(), 100);
    EXPECT_EQ(Difference(base, f.Shot("after.png")).width(), 0);
}

// The order in which a folder lists its files depends on the system. So the test ties index 0 to
// the file found first, and for the rest asks only that three different indexes load three
// different files.
TEST(Scenario, RandomPicksEachOfThreeTemplates) {
    Folder names;
    const std::vector<std::string> files = {"alpha.zk", "beta.zk", "gamma.zk"};
    for (const auto& name : files) {
        names.Write(name, "This is " + name + " speaking.");
    }
    // The first file find-first reports is index 0 of the pick.
    pc::FindData found;
    ASSERT_EQ(pc::find_first((names.path().string() + "/*.zk").c_str(), 0, &found), 0);
    std::string firstFound = found.name;
    // The name may come back in capitals, while the names in the list are in small letters.
    std::transform(firstFound.begin(), firstFound.end(), firstFound.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    std::set<std::string> picked;
    for (int want = 0; want < 3; ++want) {
        int64_t seconds = 1'700'000'000;
        // Looks for a start time that makes the pick come out as wanted, using the program's own
        // generator; the run then gets that time as its clock.
        while (RandomTemplateIndex(seconds, 3) != want) {
            ++seconds;
        }
        Folder f;
        // Written in the same order as in the first folder, because the check for index 0 expects
        // both folders to list alike.
        for (const auto& name : files) {
            f.Write(name, "This is " + name + " speaking.");
        }
        const auto r = f.Run(kGreeting + RandomLoad("Co") + kPrintAndExit, "vga", seconds);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string body = Body(f.Printout());
        // Each template's text holds its own file name, so the printout tells which one was
        // loaded.
        for (const auto& name : files) {
            if (body.find(name) != std::string::npos) {
                picked.insert(name);
                if (want == 0) {
                    EXPECT_EQ(name, firstFound);
                }
            }
        }
    }
    // A set drops repeats, so 3 here means that no two indexes loaded the same file.
    EXPECT_EQ(picked.size(), 3u);
}

TEST(Scenario, CtrlZInAPromptLeavesAtOnce) {
    Folder f;
    f.Write("memo.zk", "A //noun// here.");
    // The script has no eXit steps. Status 0 therefore shows that Ctrl+Z ended the program; a
    // script that runs dry gives 3, as the random keys test below allows.
    const auto r = f.Run(kGreeting + "key r\ntype Acme\nkey Ctrl+Z\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(f.Printed());
}

TEST(Scenario, ExitCancelledWithEscOrAClickOutsideRestoresTheScreen) {
    Folder f;
    f.Write("memo.zk", "A //noun// in the //place//.");
    // The same pull-down is opened twice, left once with Esc and once with a click at 600, 400,
    // outside it.
    const auto r =
        f.Run(kGreeting + RandomLoad("Acme", {"duck", "pond"}) + kPointerAway +
              "shot base.png\nkey x\n" + kPointerAway + "shot open.png\nkey Esc\n" + kPointerAway +
              "shot esc.png\nkey x\nclick 600 400\n" + kPointerAway + "shot click.png\n" + kExit);
    EXPECT_EQ(r.status, 0) << r.err;
    const Image base = f.Shot("base.png");
    ASSERT_FALSE(base.empty());
    const Box open = Difference(base, f.Shot("open.png"));
    // Shows that something did open; without this, the two checks for no difference would prove
    // nothing.
    EXPECT_GT(open.width(), 20);
    EXPECT_GT(open.height(), 10);
    EXPECT_EQ(Difference(base, f.Shot("esc.png")).width(), 0);
    EXPECT_EQ(Difference(base, f.Shot("click.png")).width(), 0);
}

// The outermost white pixels of the memo window, all four edges inclusive.
struct WindowCase {
    const char* display;
    int left, right, top, bottom;
};

class MemoWindow : public testing::TestWithParam<WindowCase> {};

// Probes the middle of each side: the pixel on the edge is white and its neighbour outside is not.
// The memo is one short word, which leaves the middle of the window free of text.
TEST_P(MemoWindow, StandsWhereTheScreenSizeSays) {
    const WindowCase& c = GetParam();
    Folder f;
    f.Write("memo.zk", "Short.");
    const auto r =
        f.Run(kGreeting + RandomLoad("Acme") + kPointerAway + "shot memo.png\n" + kExit, c.display);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image img = f.Shot("memo.png");
    ASSERT_FALSE(img.empty());
    const int midY = (c.top + c.bottom) / 2;
    const int midX = (c.left + c.right) / 2;
    EXPECT_EQ(img.at(c.left, midY), kWhite);
    EXPECT_EQ(img.at(c.right, midY), kWhite);
    EXPECT_NE(img.at(c.left - 1, midY), kWhite);
    EXPECT_NE(img.at(c.right + 1, midY), kWhite);
    EXPECT_EQ(img.at(midX, c.top), kWhite);
    EXPECT_NE(img.at(midX, c.top - 1), kWhite);
    EXPECT_EQ(img.at(midX, c.bottom), kWhite);
    EXPECT_NE(img.at(midX, c.bottom + 1), kWhite);
}

// The bottom edges come to 447 on vga and 191 on cga2.
INSTANTIATE_TEST_SUITE_P(Screens, MemoWindow,
                         testing::Values(WindowCase{"vga", 169, 469, 40, 479 - 32},
                                         WindowCase{"cga2", 10, 629, 30, 199 - 8}));

// vga: window top 40, cells of 16 rows; the text rows of each line.
constexpr int kCompanyRows = 45, kTitleRows = 61, kBodyRows = 93, kCell = 16;

// Two runs that differ in the company name alone. With an empty name the first heading line must
// stay blank and the lines below it must not move up.
TEST(Scenario, EmptyCompanyNameKeepsTheTitleLineInPlace) {
    Folder named, empty;
    named.Write("memo.zk", "Hello.");
    empty.Write("memo.zk", "Hello.");
    const std::string tail = kPointerAway + "shot memo.png\n" + kExit;
    ASSERT_EQ(named.Run(kGreeting + RandomLoad("Acme") + tail).status, 0);
    ASSERT_EQ(empty.Run(kGreeting + RandomLoad("") + tail).status, 0);
    const Image a = named.Shot("memo.png"), b = empty.Shot("memo.png");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_GT(CountColour(a, 169, kCompanyRows, 469, kCompanyRows + kCell - 1, kBlack), 0);
    // Reaches from y 40, the window's top, to y 60, the last row of the company line.
    EXPECT_EQ(CountColour(b, 169, kCompanyRows - 5, 469, kCompanyRows + kCell - 1, kBlack), 0);
    // Title and body are the same pixels either way.
    for (int y = kTitleRows; y < kBodyRows + kCell; ++y) {
        for (int x = 169; x <= 469; ++x) {
            ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
        }
    }
    // The title has ink in the run without a name, so the comparison above was not between blank
    // rows.
    EXPECT_GT(CountColour(b, 169, kTitleRows, 469, kTitleRows + kCell - 1, kBlack), 0);
}

TEST(Scenario, LongWordRunsPastTheRightMargin) {
    Folder f;
    // 60 letters of 8 pixels are 480 pixels. From x 174 they would end at 653, past the window's
    // right edge at 469 and past the screen's at 639.
    f.Write("memo.zk", "short " + std::string(60, 'W') + " end");
    const auto r = f.Run(kGreeting + RandomLoad("Acme") + kPointerAway + "shot memo.png\n" + kExit);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image img = f.Shot("memo.png");
    ASSERT_FALSE(img.empty());
    // The second body line starts at y 109, that is 93 + 16.
    const int line2 = kBodyRows + kCell;
    // Line 1 holds only "short " from x 174; the long word starts line 2 and
    // is drawn in full, over the desktop to the screen's edge.
    EXPECT_EQ(CountColour(img, 174 + 6 * 8, kBodyRows, 469, kBodyRows + kCell - 1, kBlack), 0);
    EXPECT_GT(CountColour(img, 174, line2, 180, line2 + kCell - 1, kBlack), 0);
    // These columns lie well to the right of the window, where black can only come from the long
    // word.
    EXPECT_GT(CountColour(img, 560, line2, 620, line2 + kCell - 1, kBlack), 0);
    // "end" goes on line 3.
    EXPECT_GT(CountColour(img, 174, line2 + kCell, 200, line2 + 2 * kCell - 1, kBlack), 0);
}

TEST(Scenario, MemoLongerThanTheWindowRunsBelowIt) {
    Folder f;
    std::string text;
    // 3,000 characters in a window about 37 cells wide need more than 80 lines, while some 22 fit
    // between the body's start and the window's bottom.
    for (int i = 0; i < 600; ++i) {
        text += "word ";
    }
    f.Write("memo.zk", text);
    const auto r = f.Run(kGreeting + RandomLoad("Acme") + kPointerAway + "shot memo.png\n" + kExit);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image img = f.Shot("memo.png");
    ASSERT_FALSE(img.empty());
    // Below the window's bottom (447) the text cells still draw white and black.
    EXPECT_GT(CountColour(img, 174, 452, 450, 475, kBlack), 50);
    EXPECT_GT(CountColour(img, 174, 452, 450, 475, kWhite), 50);
}

TEST(Scenario, BadTemplatesNeverBreakTheRoad) {
    struct Case {
        const char* what;
        std::string bytes;
        // How many answers the script must give; with too few, the steps for printing would be
        // typed into a prompt.
        int blanks;
        // The program then shows one more message, which the script has to close with an Enter of
        // its own.
        bool tooLong;
    };
    std::string allBytes;
    for (int b = 0; b < 256; ++b) {
        // Byte 26 is Ctrl+Z, the end-of-file mark of DOS text files, so it is left out.
        if (b != 26) {
            allBytes += static_cast<char>(b);
        }
    }
    // A blank with nothing in it takes four slashes, so 101 of them make 25 blanks and leave one
    // over. The list of every byte has a single slash and thus no blank. The NUL case gives its
    // length, 6, because the string would otherwise end at the first NUL.
    const Case cases[] = {
        {"every byte", allBytes, 0, false},
        {"NUL bytes", std::string("a\0\0b\0c", 6), 0, false},
        {"only slashes", std::string(101, '/'), 25, false},
        {"megabytes without blanks", std::string(3'000'000, 'x') + " y", 0, true},
    };
    for (const Case& c : cases) {
        Folder f;
        f.Write("memo.zk", c.bytes);
        const auto r = f.Run(
            kGreeting +
            RandomLoad("Acme", std::vector<std::string>(static_cast<std::size_t>(c.blanks), "ok")) +
            (c.tooLong ? "key Enter\n" : "") + kPrintAndExit);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        const std::string printout = f.Printout();
        ASSERT_FALSE(printout.empty()) << c.what;
        // The form feed closes the page, so the job was printed to its end.
        EXPECT_EQ(printout.back(), '\f') << c.what;
        if (c.tooLong) {
            const std::string body = Body(printout);
            // Of the 3,000,000 letters typed into the template, 31,960 reach the paper; the rest
            // is cut off.
            EXPECT_EQ(std::count(body.begin(), body.end(), 'x'), 31960) << c.what;
        }
    }
}

TEST(Scenario, AnAnswerLongerThanItsFieldIsCutByTheField) {
    Folder f;
    f.Write("memo.zk", "A //n// b.");
    // The 187 letters beyond the field are dropped, and the Enter that follows still closes the
    // prompt.
    const auto r = f.Run(kGreeting + RandomLoad("Acme", {std::string(200, 'q')}) + kPrintAndExit);
    EXPECT_EQ(r.status, 0) << r.err;
    // The field is the prompt "n" and its 12-character suffix long.
    EXPECT_EQ(Body(f.Printout()), "A " + std::string(13, 'q') + " b. \f");
}

} // namespace

namespace {

// Corners are inclusive and, unlike in CountColour, not clipped, so the rectangle must lie inside
// both pictures.
bool SameRegion(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(Scenario, AChosenTemplateReplacesTheMemoAndItsHeading) {
    // The first folder loads alpha and then beta over it; the second loads beta directly. With one
    // template there, Random has no choice, so both must end with the same memo on the screen.
    Folder twice, once;
    twice.Write("alpha.zk", "Alpha text about the //noun//.");
    twice.Write("beta.zk", "Beta text.");
    once.Write("beta.zk", "Beta text.");
    // The chooser lists the names sorted: alpha first, beta below it.
    const auto r =
        twice.Run(kGreeting + "key c\nkey Enter\n" + Answers({"First Company", "cat"}) +
                  "key c\nkey Down\nkey Enter\n" + kPointerAway + "shot asking.png\n" +
                  Answers({"Second"}) + kPointerAway + "shot memo.png\n" + kPrintAndExit);
    ASSERT_EQ(r.status, 0) << r.err;
    // The old memo is gone before the first question of the new one.
    const Image asking = twice.Shot("asking.png");
    ASSERT_FALSE(asking.empty());
    // Checks the rows from the company line to the first body line while the new company name is
    // still being asked for.
    EXPECT_EQ(CountColour(asking, 169, kCompanyRows, 469, kBodyRows + kCell - 1, kBlack), 0);
    const std::string printout = twice.Printout();
    // The new heading stands at the very start of the printout: 38 blanks, the 6 letters of the
    // name and the 2 characters of the line end.
    EXPECT_EQ(printout.substr(0, 38 + 6 + 2), std::string(38, ' ') + "Second\n\r");
    EXPECT_EQ(Body(printout), "Beta text. \f");

    ASSERT_EQ(once.Run(kGreeting + RandomLoad("Second") + kPointerAway + "shot memo.png\n" + kExit)
                  .status,
              0);
    const Image replaced = twice.Shot("memo.png"), direct = once.Shot("memo.png");
    ASSERT_FALSE(replaced.empty());
    ASSERT_FALSE(direct.empty());
    // Compared from y 35 down, which leaves out the menu bar at the top.
    EXPECT_TRUE(SameRegion(replaced, direct, 0, 35, 639, 479));
}

TEST(Scenario, AConfirmedPrintRunsWithThePullDownGoneAndTheEntryStillHighlighted) {
    Folder f;
    f.Write("memo.zk", "Hello.");
    // The shots follow the print step by step: before it, with the pull-down open, while the
    // printer message waits, and after the message is closed.
    const auto r = f.Run(kGreeting + RandomLoad("Acme") + kPointerAway + "shot base.png\nkey p\n" +
                         kPointerAway + "shot pull.png\nkey Enter\n" + kPointerAway +
                         "shot ready.png\nkey Enter\n" + kPointerAway + "shot after.png\n" + kExit);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Body(f.Printout()), "Hello. \f");
    const Image base = f.Shot("base.png"), pull = f.Shot("pull.png"), ready = f.Shot("ready.png");
    ASSERT_FALSE(base.empty());
    ASSERT_FALSE(pull.empty());
    ASSERT_FALSE(ready.empty());
    // The entry's highlight ends above row 29, where the pull-down begins.
    const Box open = Difference(base, pull);
    // Makes sure the difference covers both the entry above row 29 and the pull-down below it, so
    // that neither comparison that follows runs over an empty area.
    ASSERT_LT(open.top, 29);
    ASSERT_GT(open.bottom, 40);
    // While "Please make printer ready." waits, the entry is still inverted
    // and the pull-down is gone; once printing ends the highlight goes too.
    EXPECT_TRUE(SameRegion(ready, pull, open.left, open.top, open.right, 28));
    // From row 29 down the pull-down's place must look as it did before the menu was opened.
    EXPECT_TRUE(SameRegion(ready, base, open.left, 29, open.right, open.bottom));
    EXPECT_EQ(Difference(base, f.Shot("after.png")).width(), 0);
}

TEST(Scenario, RandomByMouseActsOnceTheButtonIsLetGo) {
    Folder f;
    f.Write("memo.zk", "Hello.");
    // "Random" is the bar's second entry, from x 79 on the bar at y 7 to 28.
    // The load waits for the release; the prompt box shows only after it.
    const auto r = f.Run(kGreeting + "move 100 15\nshot base.png\npress\nwait 200\nrelease\n" +
                         "shot prompt.png\n" + Answers({"Mouse Co"}) + kPrintAndExit);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image base = f.Shot("base.png"), prompt = f.Shot("prompt.png");
    ASSERT_FALSE(base.empty());
    ASSERT_FALSE(prompt.empty());
    // A change below y 100 is more than a highlighted entry in the bar: the prompt box is open.
    EXPECT_GT(Difference(base, prompt).bottom, 100);
    // The company name was taken as the first answer and the memo loaded in full.
    EXPECT_EQ(Body(f.Printout()), "Hello. \f");
}

TEST(Scenario, APrinterThatFailsIsReportedAfterPrinting) {
    struct Case {
        const char* what;
        // Goes to Folder::Run as extra environment, where it replaces the default printer, the
        // file out.prn.
        std::map<std::string, std::string> env;
    };
    const Case cases[] = {
        {"a failing command", {{"ZONKLE_PRINTER", "|exit 3"}}},
        {"no spooler", {{"ZONKLE_PRINTER", ""}, {"PATH", "/nonexistent"}}},
        {"a file in a folder that does not exist, with a long path",
         {{"ZONKLE_PRINTER", "/nonexistent/" + std::string(90, 'p') + "/out.prn"}}},
    };
    for (const Case& c : cases) {
        Folder f;
        f.Write("memo.zk", "Hello.");
        // The printer message, then one more box with the reason.
        const auto r =
            f.Run(kGreeting + RandomLoad("Acme") + kPointerAway +
                      "shot base.png\nkey p\nkey Enter\nkey Enter\n" + kPointerAway +
                      "shot failed.png\nkey Enter\n" + kPointerAway + "shot after.png\n" + kExit,
                  "vga", 1000, c.env);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        const Image base = f.Shot("base.png");
        ASSERT_FALSE(base.empty()) << c.what;
        const Image failed = f.Shot("failed.png");
        EXPECT_GT(Difference(base, failed).width(), 100) << c.what;
        // However long the reason, the box is not pushed off the screen's
        // left edge (its shadow may end at the last column).
        for (int y = 0; y < base.height; ++y) {
            ASSERT_EQ(failed.at(0, y), base.at(0, y)) << c.what << " at y " << y;
        }
        // Once the reason is acknowledged nothing of the box or its shadow may stay behind.
        EXPECT_EQ(Difference(base, f.Shot("after.png")).width(), 0) << c.what;
    }
}

TEST(Scenario, ThousandsOfParagraphsNeverDrawOverTheTopOfTheScreen) {
    Folder f;
    std::string text = "Start.";
    // At 16 pixels a line, 10,000 paragraphs take at least 160,000 pixels. A row number kept in 16
    // bits would wrap at 65,536 and bring later lines back to the top of the screen.
    for (int i = 0; i < 10000; ++i) {
        text += "\n\nx";
    }
    f.Write("memo.zk", text);
    const auto r = f.Run(kGreeting + kPointerAway + "shot base.png\n" + RandomLoad("Acme") +
                         kPointerAway + "shot memo.png\n" + kExit);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image base = f.Shot("base.png"), memo = f.Shot("memo.png");
    ASSERT_FALSE(base.empty());
    ASSERT_FALSE(memo.empty());
    // The bar and the desktop left of the window are untouched; the heading
    // and the first line are where they belong.
    EXPECT_TRUE(SameRegion(base, memo, 0, 0, 639, 39));
    // The window's left edge is at x 169, so this is the desktop beside it.
    EXPECT_TRUE(SameRegion(base, memo, 0, 40, 168, 478));
    // The first word, "Start.", is 6 letters of 8 pixels and ends just before x 222.
    EXPECT_GT(CountColour(memo, 174, kBodyRows, 222, kBodyRows + kCell - 1, kBlack), 0);
    // The five rows between the window's top and the company line must stay blank.
    EXPECT_EQ(CountColour(memo, 169, kCompanyRows - 5, 469, kCompanyRows - 1, kBlack), 0);
}

TEST(Scenario, RandomKeysAndClicksNeverCrashOrHang) {
    // Besides keys for moving and editing, the list has the letters that open the menus and plain
    // characters that can land in a prompt.
    const char* keys[] = {"Enter", "Esc",   "Tab",  "Backspace", "Up",         "Down",
                          "Left",  "Right", "PgUp", "PgDn",      "Home",       "End",
                          "Ins",   "Del",   "c",    "r",         "p",          "?",
                          "|",     "/",     "a",    "Z",         "Ctrl+Enter", "Alt+O"};
    // A fixed seed gives the same steps in each run of the test, so a failure can be repeated.
    std::mt19937 rng(2026);
    for (int round = 0; round < 4; ++round) {
        Folder f;
        f.Write("alpha.zk", "A //noun// and a //verb//.");
        f.Write("beta.zk", "//only a blank//");
        std::string script;
        for (int step = 0; step < 400; ++step) {
            // About one step in five is a click anywhere on the 640 x 480 screen, the others are
            // keys.
            if (rng() % 5 == 0) {
                script += "click " + std::to_string(rng() % 640) + " " +
                          std::to_string(rng() % 480) + "\n";
            } else {
                script += std::string("key ") + keys[rng() % std::size(keys)] + "\n";
            }
        }
        // The clock differs by round, as it also seeds the random pick of a template.
        const auto r = f.Run(script, "vga", 1000 + round);
        // The run ends by eXit, or waits for more input when the keys run out.
        EXPECT_TRUE(r.status == 0 || r.status == 3) << "round " << round << ": " << r.status;
        // In a build with sanitizers, their reports go to the error output and are found here even
        // when the exit status looks normal.
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Runs the same script with and without a template, since both ways must leave the screen and the
// memo as they were.
TEST(Scenario, ChooseCancelledOrWithNothingToChooseChangesNothing) {
    for (const bool withTemplate : {true, false}) {
        Folder f;
        if (withTemplate) {
            f.Write("memo.zk", "Hello.");
        }
        // With a template the chooser opens and Esc cancels it; without one
        // nothing is shown and the Esc goes to the bar.
        const auto r =
            f.Run(kGreeting + kPointerAway + "shot base.png\nkey c\nkey Esc\n" + kPointerAway +
                  "shot after.png\n" + "key p\nkey Enter\nkey Enter\nkey Enter\n" + kExit);
        EXPECT_EQ(r.status, 0) << r.err;
        const Image base = f.Shot("base.png");
        ASSERT_FALSE(base.empty());
        EXPECT_EQ(Difference(base, f.Shot("after.png")).width(), 0) << withTemplate;
        EXPECT_FALSE(f.Printed()) << "no memo was loaded, so Print had nothing";
    }
}

} // namespace
