// Pop-ups near the screen's right edge in every display mode. A box that
// fits is drawn exactly where it always was: the frame hashes below were
// taken from the placement before boxes were fitted to small screens.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "support/poll_shot.h"

namespace {

using namespace menu_test;
using zk::test::PollShot;

// Letters and blanks, so a cut shows where it falls.
std::string text_of(std::size_t n, char first = 'a') {
    // The blank takes the place of its letter instead of pushing it on: ten characters from 'a'
    // give "abcde ghij", without the f. The text is therefore fixed by its length and first
    // letter, which the stored hashes depend on.
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += (i % 6 == 5) ? ' ' : static_cast<char>(first + i % 26);
    return s;
}

// What is on the screen when the shot is taken. Prompt varies the length of the question,
// LongInitial keeps a short question and varies the initial answer. The failure trace prints these
// as numbers, with Prompt as 0 and Pulldown as 3.
enum class Box { Prompt, LongInitial, Message, Pulldown };

// One expected picture. length counts the characters of the text that varies: the question, the
// initial answer, the message or the first pull-down row.
struct Shot {
    const char* display;
    Box box;
    int length;
    // Taken over the whole captured frame, so a change to the bar, the font or a colour alters it
    // as much as a moved box does.
    uint64_t hash;
};

// Lets the poll conditions, which are lambdas without captures, see the answer while the prompt is
// still running. It points at a local array of the caller, so it has to be set before each prompt
// and not read once that array is gone.
const char* answerSeen = nullptr;

// The screen the dialog shows while it waits, with the memo program's bar
// under it.
uint64_t shot_of(const Shot& s) {
    // A message is ended by Enter and a pull-down by Esc. The two prompts need text first, and the
    // five letters of "Wordy" are what their poll conditions wait for.
    std::string script = s.box == Box::Message ? "key Enter\n" : "key Esc\n";
    if (s.box == Box::Prompt || s.box == Box::LongInitial)
        script = "type Wordy\nkey Enter\n";
    Kit kit(script, s.display);
    MemoMenus m;
    VX_bar_draw(&m.bar, false);
    // Zeroed, so the length read by the poll condition is 0 until the prompt writes to it.
    std::array<char, kAnswerSize> answer{};
    answerSeen = answer.data();
    switch (s.box) {
    case Box::Prompt:
        // Waits for the whole word and for one fixed blink phase. A shot at some other poll could
        // catch half the word or the other phase, and the hash would differ from run to run.
        PollShot::arm([] { return blinkOn != 0 && std::strlen(answerSeen) == 5; });
        VX_prompt(text_of(static_cast<std::size_t>(s.length)), answer, "");
        break;
    case Box::LongInitial:
        // The box is sized for the long initial text, yet the condition wants an answer of five
        // characters. The typed word must therefore replace the initial text: added to 20
        // characters it would make 25, and no shot would be taken.
        PollShot::arm([] { return blinkOn != 0 && std::strlen(answerSeen) == 5; });
        VX_prompt("Path:", answer, text_of(static_cast<std::size_t>(s.length), 'A'));
        break;
    case Box::Message:
        PollShot::arm();
        VX_message(text_of(static_cast<std::size_t>(s.length)));
        break;
    case Box::Pulldown: {
        // Hung near the right edge, as from the last entry of a bar.
        MenuList pull{};
        // The second row is a fixed six characters, so with a length of 5 it is "Second" that is
        // the longest row.
        fill_list(&pull, {text_of(static_cast<std::size_t>(s.length), 'A'), "Second"});
        // Even the short list does not fit to the right of this place: at 8 pixels a character
        // "Second" takes 48 pixels before any margin. Each pull-down shot thus covers a box that
        // has to move left.
        pull.left = static_cast<int16_t>(screenRect.right - 40);
        pull.top = 20;
        pull.shadow = 1;
        PollShot::arm();
        // Drawing with true saves the screen underneath, running the menu gives the polls at which
        // the shot is taken, and the pop then puts the screen back. Without the pop the depth
        // check at the end would find 2 instead of 1.
        VX_pull_draw(&pull, true);
        int16_t choice = 0;
        VX_pull_run(&pull, &choice, false);
        VX_pop_rect(&kitStatus);
        VX_menu_free(&pull);
        break;
    }
    }
    PollShot::disarm();
    // If the condition was never met, the hash below would be that of pixels which do not belong
    // to this box.
    EXPECT_TRUE(PollShot::taken);
    EXPECT_EQ(saveDepth, 1);
    // Hashes the picture kept from the poll, since the dialog has already left the screen by now.
    return zk::test::frame_hash(PollShot::pixels);
}

TEST(BoxesThatFit, AreDrawnWhereTheyWere) {
    // The longer texts appear just for the displays that have room for them: cga4 and mcga stop at
    // 36 characters, svga goes up to 79. The vga and vga256 rows hold equal hashes box for box, so
    // a change that parts the two modes shows up here.
    const Shot shots[] = {
        {"cga2", Box::Prompt, 10, 0x14319f74fd13221aull},
        {"cga2", Box::Prompt, 23, 0xd48bb3dab43ebc55ull},
        {"cga2", Box::Prompt, 40, 0x21f8166dcd724ad2ull},
        {"cga2", Box::Prompt, 50, 0x960145ab5f26c461ull},
        {"cga2", Box::LongInitial, 20, 0x67c8bde6487a15fbull},
        {"cga2", Box::LongInitial, 40, 0x626f35916fe1c8bbull},
        {"cga2", Box::Message, 10, 0x5ffafa4b9a063678ull},
        {"cga2", Box::Message, 23, 0x7069d4156f8a2d44ull},
        {"cga2", Box::Message, 36, 0x33055f7d01ff1960ull},
        {"cga2", Box::Message, 37, 0x57059dc8f1aee807ull},
        {"cga2", Box::Message, 40, 0x2308643792e7879bull},
        {"cga2", Box::Message, 60, 0xdc1e03e988ccbfd5ull},
        {"cga2", Box::Pulldown, 5, 0x2c698952885109deull},
        {"cga2", Box::Pulldown, 30, 0xb421057266840e7eull},
        {"cga2", Box::Pulldown, 36, 0xece36030169fe99aull},
        {"cga2", Box::Pulldown, 60, 0x9af86adf23d485ffull},
        {"cga4", Box::Prompt, 10, 0xd39bf81d674886e7ull},
        {"cga4", Box::Prompt, 23, 0x4c559895aed1b68aull},
        {"cga4", Box::LongInitial, 20, 0x6d9e80ccec88a5b4ull},
        {"cga4", Box::Message, 10, 0x81ae6f5726695d27ull},
        {"cga4", Box::Message, 23, 0x72e6650f04985e5bull},
        {"cga4", Box::Message, 36, 0x4b9d82f278c711cfull},
        {"cga4", Box::Pulldown, 5, 0xc802a4bbb32e4a50ull},
        {"cga4", Box::Pulldown, 30, 0x5f56eebea4a4c750ull},
        {"cga4", Box::Pulldown, 36, 0xf3b54f04ad8a8c94ull},
        {"ega", Box::Prompt, 10, 0xca75f88abd62f66bull},
        {"ega", Box::Prompt, 23, 0x73588ba1936a5499ull},
        {"ega", Box::Prompt, 40, 0xaa58a5162fb65321ull},
        {"ega", Box::Prompt, 50, 0x7831c024b04d7a4full},
        {"ega", Box::LongInitial, 20, 0xd9c5be873122959dull},
        {"ega", Box::LongInitial, 40, 0x462247265abbaafdull},
        {"ega", Box::Message, 10, 0xa2c0e07e7b636dfdull},
        {"ega", Box::Message, 23, 0xec65645dcae77c3eull},
        {"ega", Box::Message, 36, 0x90139b5cb198695eull},
        {"ega", Box::Message, 37, 0x3caaab5a1fcb57c8ull},
        {"ega", Box::Message, 40, 0xb56fb3462a612802ull},
        {"ega", Box::Message, 60, 0xddb0ef71500e5c77ull},
        {"ega", Box::Pulldown, 5, 0xa2d741c687032b1dull},
        {"ega", Box::Pulldown, 30, 0x99a839189d548ec3ull},
        {"ega", Box::Pulldown, 36, 0x1c620cc2865b73f5ull},
        {"ega", Box::Pulldown, 60, 0xecd5c42edaa88039ull},
        {"vga", Box::Prompt, 10, 0x8a5f4f7d7f49975bull},
        {"vga", Box::Prompt, 23, 0xb170c8957ffbe659ull},
        {"vga", Box::Prompt, 40, 0xc60d8e1b16e00809ull},
        {"vga", Box::Prompt, 50, 0x9ecf6f136378f61full},
        {"vga", Box::LongInitial, 20, 0xefcc73773eb7547dull},
        {"vga", Box::LongInitial, 40, 0x7d956bb0eade1fddull},
        {"vga", Box::Message, 10, 0x47254ac1a91bbf97ull},
        {"vga", Box::Message, 23, 0x0b090e22be67e798ull},
        {"vga", Box::Message, 36, 0xb19a0e4a622068b0ull},
        {"vga", Box::Message, 37, 0x38b548a1368cac1eull},
        {"vga", Box::Message, 40, 0x8ee4189834970ec0ull},
        {"vga", Box::Message, 60, 0x27df9690eb7e0891ull},
        {"vga", Box::Pulldown, 5, 0xa461753b95ea93abull},
        {"vga", Box::Pulldown, 30, 0x8260e8f84feb8811ull},
        {"vga", Box::Pulldown, 36, 0x0985bd97e0047d19ull},
        {"vga", Box::Pulldown, 60, 0xbdcee1d495f889bfull},
        {"mcga", Box::Prompt, 10, 0x425fb3035c51b3edull},
        {"mcga", Box::Prompt, 23, 0xa8eb8c6079f4eb33ull},
        {"mcga", Box::LongInitial, 20, 0xadaa63aaec937441ull},
        {"mcga", Box::Message, 10, 0x617ad5dc694711feull},
        {"mcga", Box::Message, 23, 0xebcb2f8073d688d2ull},
        {"mcga", Box::Message, 36, 0xa21e3d7883ee1602ull},
        {"mcga", Box::Pulldown, 5, 0xdb0f8060badb57dfull},
        {"mcga", Box::Pulldown, 30, 0x00e3b0fcc8595bafull},
        {"mcga", Box::Pulldown, 36, 0x47a4065ceff73bafull},
        {"vga256", Box::Prompt, 10, 0x8a5f4f7d7f49975bull},
        {"vga256", Box::Prompt, 23, 0xb170c8957ffbe659ull},
        {"vga256", Box::Prompt, 40, 0xc60d8e1b16e00809ull},
        {"vga256", Box::Prompt, 50, 0x9ecf6f136378f61full},
        {"vga256", Box::LongInitial, 20, 0xefcc73773eb7547dull},
        {"vga256", Box::LongInitial, 40, 0x7d956bb0eade1fddull},
        {"vga256", Box::Message, 10, 0x47254ac1a91bbf97ull},
        {"vga256", Box::Message, 23, 0x0b090e22be67e798ull},
        {"vga256", Box::Message, 36, 0xb19a0e4a622068b0ull},
        {"vga256", Box::Message, 37, 0x38b548a1368cac1eull},
        {"vga256", Box::Message, 40, 0x8ee4189834970ec0ull},
        {"vga256", Box::Message, 60, 0x27df9690eb7e0891ull},
        {"vga256", Box::Pulldown, 5, 0xa461753b95ea93abull},
        {"vga256", Box::Pulldown, 30, 0x8260e8f84feb8811ull},
        {"vga256", Box::Pulldown, 36, 0x0985bd97e0047d19ull},
        {"vga256", Box::Pulldown, 60, 0xbdcee1d495f889bfull},
        {"svga", Box::Prompt, 10, 0x2bd77bc4e345bf0dull},
        {"svga", Box::Prompt, 23, 0x901a31d6c90c5dbfull},
        {"svga", Box::Prompt, 40, 0x602e1ddeebdf777full},
        {"svga", Box::Prompt, 50, 0x993bf5b487e6e4e1ull},
        {"svga", Box::Prompt, 51, 0x20f1dac99b5caba7ull},
        {"svga", Box::Prompt, 63, 0x51ac3878c28b49d5ull},
        {"svga", Box::LongInitial, 20, 0x2f105294eb6bb207ull},
        {"svga", Box::LongInitial, 40, 0xc4b7acff28f72867ull},
        {"svga", Box::LongInitial, 60, 0xaed6d4ff748aaec7ull},
        {"svga", Box::Message, 10, 0xd40f51892693bb57ull},
        {"svga", Box::Message, 23, 0x8657c2736bca3cb8ull},
        {"svga", Box::Message, 36, 0x085aa82550a1dd50ull},
        {"svga", Box::Message, 37, 0x3c8a27dd05bed77eull},
        {"svga", Box::Message, 40, 0x8aeeeeb37c3b5520ull},
        {"svga", Box::Message, 60, 0xb4908712a1f59e11ull},
        {"svga", Box::Message, 79, 0x4a10648824995d64ull},
        {"svga", Box::Pulldown, 5, 0x593b8069a88fe48bull},
        {"svga", Box::Pulldown, 30, 0xa723cc686eb0aef1ull},
        {"svga", Box::Pulldown, 36, 0x017235fef7aed0f9ull},
        {"svga", Box::Pulldown, 60, 0xa865d7ecd9d3dd05ull},
        {"svga", Box::Pulldown, 79, 0x126ee4c03acb1551ull},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(std::string(s.display) + " box " + std::to_string(static_cast<int>(s.box)) +
                     " length " + std::to_string(s.length));
        // Each shot sets up its own kit and menus, so one row leaves no screen or input behind for
        // the next.
        EXPECT_EQ(shot_of(s), s.hash);
    }
}

// Where a box that did not fit is drawn: moved left until its shadow ends at
// the screen's last column, and when wider than the screen from the first
// column, cut there.
Rect fitted(int left, int width) {
    // The column of the box's right frame when its shadow just reaches the edge of the screen.
    const int last = screenRect.right - shadowDX;
    // If last were 314, a box 200 wide wanted at 210 would move to 114 and end at 314. One 400
    // wide would come out at -86, is held at 0 and gets cut at 314. A box that already fits keeps
    // its left.
    const int l = std::max(0, std::min(left, last - width));
    // Top and bottom stay 0 because the callers use just the left and right columns.
    return Rect{static_cast<int16_t>(l), 0, static_cast<int16_t>(std::min(last, l + width)), 0};
}

// The pixels of text drawn at (x, baseline) in the pop-up's colours, on the
// screen as it is now (the caller puts the screen back).
std::vector<uint8_t> drawn(Kit& kit, std::string_view text, int x, int baseline,
                           int16_t pen = colours.popupText, int16_t back = colours.popupBack) {
    // Sets the whole drawing state used here, so the result does not depend on what the pop-up
    // drew last.
    SetTextAlign(0, 1);
    SetRasterOp(0);
    SetPenColor(pen);
    SetBackColor(back);
    MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(baseline));
    DrawString(text);
    // The rectangle includes its last column and row, hence the - 1: ten 8-pixel characters at x
    // 100 end at 179. The rows run from baseline - lineHeight to baseline - 1, the same block that
    // seen() reads.
    const int right = x + StringWidth(text) - 1;
    return kit.run().pixels(Rect{static_cast<int16_t>(x),
                                 static_cast<int16_t>(baseline - lineHeight),
                                 static_cast<int16_t>(right), static_cast<int16_t>(baseline - 1)});
}

// The counterpart of drawn(), read from the last shot instead of the live screen, so it still
// works after the dialog has closed. Pixels go in row by row from the left; the comparison with
// drawn() relies on both having that order and on characters of equal width.
std::vector<uint8_t> seen(int x, int baseline, std::size_t cells) {
    std::vector<uint8_t> out;
    for (int y = baseline - lineHeight; y < baseline; ++y)
        for (int i = x; i < x + static_cast<int>(cells) * charWidth; ++i)
            out.push_back(PollShot::at(i, y));
    return out;
}

// What the caret's place and the answer must be at the poll to take.
int16_t caretWanted = -1; // -1: anywhere
// The answer length to wait for, outside the test for the same reason as the caret's place: the
// poll condition captures nothing.
std::size_t lengthWanted = 0;

// The memo program's prompts of 40, 60 and 67 characters (each with its
// colon and eleven blanks) on screens of 640, 320 and 800 pixels: the box
// and its shadow end on the screen, its right frame is drawn, the prompt's
// beginning and the field's text are there to read. A field wider than its
// box scrolls: with the caret at the end it shows the end of the text, after
// Home its beginning, and the whole text is the answer.
TEST(BoxesThatDidNotFit, PromptShowsItsFrameItsPromptAndItsField) {
    // Has to hold at least 78 characters: the prompt of 67 grows to 79 with its colon and blanks,
    // and the answer is one shorter.
    const std::string typed =
        "the quick brown fox jumps over the lazy dog, then sleeps in the barn all day long";
    for (const char* display : {"vga", "cga4", "svga"}) {
        for (const std::size_t n : {40u, 60u, 67u}) {
            const std::string prompt = text_of(n) + ":" + std::string(11, ' ');
            // One cell short of the field: the caret stands after the text.
            const std::string answer = typed.substr(0, prompt.size() - 1);
            for (const bool home : {false, true}) {
                SCOPED_TRACE(std::string(display) + " prompt of " + std::to_string(n) +
                             (home ? " after Home" : ""));
                Kit kit("type " + answer + (home ? "\nkey Home" : "") + "\nkey Enter\n", display);
                const Frame before = frame();
                const int h = colours.hMargin;
                // The place and size are worked out here from the margins and the font, not asked
                // of the prompt, so the pixel checks below compare the drawing with an independent
                // layout.
                const Rect box = fitted(screenRect.right / 3 - h,
                                        charWidth * static_cast<int>(prompt.size()) + 3 * h);
                const int x0 = box.left + h;
                const int top = screenRect.bottom / 3;
                const int bottom = top + 2 * lineHeight + 2 * colours.vMargin;
                // Whole characters between the margins, rounded down: 620 pixels at 8 each give
                // 77. In a box that was not cut the space is the prompt plus one margin, so this
                // can exceed the prompt's length and is limited again where it is used.
                const auto cells = static_cast<std::size_t>((box.right - h - x0) / charWidth);

                std::array<char, kAnswerSize> got{};
                answerSeen = got.data();
                // Home leaves the length as it was, so the length alone would already be met
                // before that key is handled. The caret standing in the first cell is what tells
                // the two states apart.
                caretWanted = home ? static_cast<int16_t>(x0) : int16_t{-1};
                lengthWanted = answer.size();
                // Waits for a poll with the caret not shown, because the pixels are compared with
                // plain text further down.
                PollShot::arm([] {
                    return caretShown == 0 && (caretWanted < 0 || caretX == caretWanted) &&
                           std::strlen(answerSeen) == lengthWanted;
                });
                VX_prompt(prompt, got, "");
                PollShot::disarm();
                // An assertion that stops the test, since the pixel checks after it mean nothing
                // without a shot.
                ASSERT_TRUE(PollShot::taken);
                EXPECT_EQ(std::string(got.data()), answer);
                // Compared before the first call of drawn(), which writes over the live screen.
                EXPECT_EQ(frame(), before);

                EXPECT_LE(box.right + shadowDX, screenRect.right);
                for (int y = top; y <= bottom; ++y)
                    EXPECT_EQ(PollShot::at(box.right, y), colours.frameColour) << y;
                // The lower right corner of the shadow, the point of the pop-up nearest the edge
                // of the screen.
                EXPECT_EQ(PollShot::at(box.right + shadowDX, bottom + shadowDY),
                          colours.shadowColour);

                // The text rows are then top + 1 to top + lineHeight, directly under the frame's
                // top line.
                const int questionBaseline = top + lineHeight + 1;
                const std::string question = prompt.substr(0, std::min(prompt.size(), cells));
                EXPECT_EQ(seen(x0, questionBaseline, question.size()),
                          drawn(kit, question, x0, questionBaseline));

                const std::size_t shown = std::min(prompt.size(), cells);
                const int fieldBaseline = top + 2 * lineHeight + colours.vMargin + 2;
                // With the caret at the end, one shown cell belongs to the caret. For a prompt of
                // 79, an answer of 78 and 77 cells, the view starts at index 2 and holds 76
                // characters. When the whole field fits, the start comes out as 0.
                const std::string inView =
                    home ? answer.substr(0, shown) : answer.substr(answer.size() + 1 - shown);
                EXPECT_EQ(seen(x0, fieldBaseline, inView.size()),
                          drawn(kit, inView, x0, fieldBaseline))
                    << inView;
            }
        }
    }
}

// A message or a pull-down row wider than the screen: the box keeps the
// screen's width with its shadow, the message shows its beginning centred in
// the title bar and the whole answer line under it, a row shows its
// beginning and nothing of it passes the box's margin.
TEST(BoxesThatDidNotFit, WideMessagesAndRowsAreCutAtTheEdge) {
    struct Case {
        const char* display;
        std::size_t length;
    };
    for (const Case c : {Case{"cga4", 40}, Case{"mcga", 79}, Case{"vga", 79}}) {
        SCOPED_TRACE(std::string(c.display) + " " + std::to_string(c.length));
        // Enter closes the message and Esc the pull-down, in the order the two are opened below.
        Kit kit("key Enter\nkey Esc\n", c.display);
        const Frame before = frame();
        const std::string message = text_of(c.length);
        const int16_t h = colours.hMargin;
        const int last = screenRect.right - shadowDX;
        const auto cells = static_cast<std::size_t>((last - 2 * h) / charWidth);
        const int top = screenRect.bottom / 2;
        PollShot::arm();
        VX_message(message);
        PollShot::disarm();
        ASSERT_TRUE(PollShot::taken);
        EXPECT_EQ(frame(), before);
        // These rows cover the title bar and the answer line together. Frame colour in column 0
        // and in column last shows that the box was cut to the screen and still closed on both
        // sides.
        for (int y = top - lineHeight - colours.vMargin;
             y <= top + lineHeight + 2 * colours.vMargin; ++y) {
            EXPECT_EQ(PollShot::at(0, y), colours.frameColour) << y;
            EXPECT_EQ(PollShot::at(last, y), colours.frameColour) << y;
        }
        const std::string title = message.substr(0, cells);
        // The title is centred by pixels: with last at 314 and a title 240 wide it starts at 38.
        // The answer line further down is centred by whole cells instead.
        const int titleX = (last - StringWidth(title)) / 2 + 1;
        const int titleBaseline = top - colours.vMargin;
        // The bar's top line is drawn over the title's top row.
        auto below_top_row = [&](std::vector<uint8_t> rows) {
            // The pixels lie row after row, so the first StringWidth(title) of them are the top
            // row. It is dropped from both sides of the comparison.
            rows.erase(rows.begin(), rows.begin() + StringWidth(title));
            return rows;
        };
        EXPECT_EQ(below_top_row(seen(titleX, titleBaseline, title.size())),
                  below_top_row(drawn(kit, title, titleX, titleBaseline, colours.titleText,
                                      colours.titleBack)));
        const std::string_view answerLine = "(enter or mouse button)";
        // The line has 23 characters, so 36 cells put it 6 cells in. The subtraction is unsigned
        // and needs at least 23 cells.
        const int answerX = h + charWidth * static_cast<int>((cells - answerLine.size()) / 2);
        const int answerBaseline = top + lineHeight + colours.vMargin;
        EXPECT_EQ(seen(answerX, answerBaseline, answerLine.size()),
                  drawn(kit, answerLine, answerX, answerBaseline));

        // A new reference picture is needed, as drawn() has left its text on the screen and the
        // earlier one no longer matches.
        const Frame underPull = frame();
        MenuList pull{};
        fill_list(&pull, {std::string(79, 'W'), "_", "Short"});
        pull.enabled[1] = 0;
        // Hung from the middle of the screen, so the box has to move all the way to column 0
        // before it is cut.
        pull.left = static_cast<int16_t>(screenRect.right / 2);
        pull.top = 40;
        pull.shadow = 1;
        menuMouseMode = 1; // no row highlighted
        PollShot::arm();
        VX_pull_draw(&pull, true);
        int16_t choice = 0;
        VX_pull_run(&pull, &choice, false);
        VX_pop_rect(&kitStatus);
        PollShot::disarm();
        ASSERT_TRUE(PollShot::taken);
        EXPECT_EQ(pull.box.left, 0);
        EXPECT_EQ(pull.box.right, last);
        // The greyed first row stops at the right margin.
        const Rect margin{static_cast<int16_t>(last - h + 1),
                          static_cast<int16_t>(pull.top + colours.vMargin),
                          static_cast<int16_t>(last - 1),
                          static_cast<int16_t>(pull.top + colours.vMargin + lineHeight - 1)};
        // Covers the columns between the row's text and the right frame, which itself stands in
        // column last.
        for (int y = margin.top; y <= margin.bottom; ++y)
            for (int x = margin.left; x <= margin.right; ++x)
                ASSERT_EQ(PollShot::at(x, y), colours.popupBack) << x << "," << y;
        // Counts the pixels that differ from the background left of the margin. Without this, a
        // row that was not drawn at all would pass the check above.
        int ink = 0;
        for (int y = margin.top; y <= margin.bottom; ++y)
            for (int x = h; x < margin.left; ++x)
                ink += PollShot::at(x, y) != colours.popupBack ? 1 : 0;
        EXPECT_GT(ink, 0) << "the row's text";
        VX_menu_free(&pull);
        EXPECT_EQ(frame(), underPull);
        EXPECT_EQ(saveDepth, 1);
    }
}

// A field of 20 cells that shows 8: the caret always stands in the cells
// shown, the text scrolls under it, nothing is drawn past the field, and
// the text is edited as in a field that shows it all.
TEST(BoxesThatDidNotFit, NarrowFieldScrollsWithTheCaret) {
    // answer is the whole text after the edit; inView is what the 8 cells show, filled up with
    // blanks.
    struct Case {
        std::string script;
        std::string answer;
        std::string inView;
    };
    const std::string typed = "type abcdefghijklmno\n";
    // The view moves just far enough to keep the caret in it. After 15 letters it starts at i,
    // with a blank for the caret. Ten Lefts put the caret on f, which becomes the first cell. Nine
    // Rights from Home put it on j, so the view is c to j. Backspace leaves the start at i. Typing
    // replaces "old", stops at 20 characters, and Esc brings "old" back.
    const Case cases[] = {
        {typed, "abcdefghijklmno", "ijklmno "},
        {typed + "key Home", "abcdefghijklmno", "abcdefgh"},
        {typed + "key Home\nkey End", "abcdefghijklmno", "ijklmno "},
        {typed + "key Left Left Left Left Left Left Left Left Left Left", "abcdefghijklmno",
         "fghijklm"},
        {typed + "key Backspace Backspace Backspace", "abcdefghijkl", "ijkl    "},
        {typed + "key Home\nkey Right Right Right Right Right Right Right Right Right",
         "abcdefghijklmno", "cdefghij"},
        {typed + "key Home\nkey Del Del", "cdefghijklmno", "cdefghij"},
        {"type abcdefghijklmnopqrstuvwxyz\n", "abcdefghijklmnopqrst", "mnopqrst"},
        {typed + "key Esc", "old", "old     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Kit kit(c.script + "\nkey Enter\n");
        std::array<char, kAnswerSize> text{'o', 'l', 'd'};
        const int16_t x = 100, y = 100;
        // With 8-pixel characters the field covers columns 100 to 163 and this area starts at 167,
        // over the full height of the screen. The three columns in between are not checked.
        const Rect beyond{static_cast<int16_t>(x + 2 + 8 * charWidth + 1), 0, screenRect.right,
                          screenRect.bottom};
        const auto untouched = kit.run().pixels(beyond);
        VX_edit_line(x, y, 2, 0, 20, true, text, colours.popupBack, colours.popupText, 8);
        EXPECT_EQ(std::string(text.data()), c.answer);
        EXPECT_EQ(kit.run().pixels(beyond), untouched);
        // Read from the live screen, where the edit leaves the field drawn, and kept before
        // drawn() writes over the same place. The baseline y + lineHeight makes drawn() return the
        // same rows, y to y + lineHeight - 1.
        const auto field = kit.run().pixels(Rect{x, y, static_cast<int16_t>(x + 8 * charWidth - 1),
                                                 static_cast<int16_t>(y + lineHeight - 1)});
        EXPECT_EQ(field, drawn(kit, c.inView, x, y + lineHeight)) << c.inView;
    }
}

} // namespace
