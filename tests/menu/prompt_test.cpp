// The text prompt and its line editor, driven by typed keys and clicks.
#include <array>
#include <string>

#include "menu_fixture.h"
#include "support/tone_log.h"

namespace {

using namespace menu_test;

using Answer = std::array<char, kAnswerSize>;

// One prompt run: what VX_prompt is given, the input it gets and the text it must return. The
// field holds as many characters as the longer of prompt and initial text, so trailing blanks in a
// prompt count.
struct Case {
    std::string prompt;
    std::string initial;
    std::string script;
    std::string answer;
    // Set where a left click ends the prompt: steps of the script may still be unread then, so
    // run_case skips the script_done check.
    bool endsOnClick = false;
};

void run_case(const Case& c) {
    SCOPED_TRACE(c.prompt + " | " + c.initial + " | " + c.script);
    Kit kit(c.script + "\n");
    Answer answer{};
    // Leaves no NUL in the buffer, so the text compared below, its terminator included, has to
    // come from VX_prompt even when the answer is empty.
    answer.fill('#');
    const Frame before = frame();
    VX_prompt(c.prompt, answer, c.initial);
    EXPECT_EQ(std::string(answer.data()), c.answer);
    EXPECT_EQ(saveDepth, 1);
    // Unlike a pull-down's choice, the prompt uses up the key that closes it.
    EXPECT_EQ(inputEvent.keyHit, 0);
    EXPECT_EQ(caretShown, 0);
    EXPECT_EQ(blinkOn, 0);
    EXPECT_EQ(frame(), before);
    if (!c.endsOnClick) {
        EXPECT_TRUE(kit.script_done());
    }
}

// A character as the first key replaces the initial text, while an editing key keeps it: x on
// "old" gives "x", but Home and x give "xold". The cursor starts on the first cell, so Backspace
// finds nothing to remove and Del takes the o. "Ab" with the 11 characters of "longer text" makes
// a field of 11, which cuts the typed digits to 12345678901.
TEST(Prompt, FieldLengthAndTheFirstKey) {
    const Case cases[] = {
        {"Name:", "", "type abcdefg\nkey Enter", "abcde"},
        {"Name:   ", "", "type abcdefghij\nkey Enter", "abcdefgh"},
        {"Ab", "longer text", "type 123456789012345\nkey Enter", "12345678901"},
        {"Word", "old", "type x\nkey Enter", "x"},
        {"Word", "old", "key Home\ntype x\nkey Enter", "xold"},
        {"Word", "old", "key End\ntype x\nkey Enter", "oldx"},
        {"Word", "old", "key Right\ntype x\nkey Enter", "oxld"},
        {"Word", "old", "key Backspace\ntype x\nkey Enter", "xold"},
        {"Word", "old", "key Del\nkey Enter", "ld"},
        {"Word", "old", "key Ins\ntype x\nkey Enter", "xld"},
        {"Word", "", "key Enter", ""},
        {"Word", "old", "key Enter", "old"},
    };
    for (const Case& c : cases)
        run_case(c);
}

// In overwrite mode a three-cell field takes w, x and y, then z replaces the y: "wxz". In insert
// mode "abcd" leaves one cell free after wxy, so z goes in at Home and q is dropped. Right stops
// behind the last character, and an empty prompt with no initial text makes a field of no cells.
TEST(Prompt, Editing) {
    const Case cases[] = {
        {"Word", "abc", "key End\nkey Backspace\nkey Enter", "ab"},
        {"Word", "abc", "key Right\nkey Right\nkey Backspace\nkey Backspace\nkey Enter", "c"},
        {"Word", "abc", "key Right\nkey Del\nkey Del\nkey Del\nkey Enter", "a"},
        {"Word", "abc", "key End\nkey Del\nkey Left\nkey Del\nkey Enter", "ab"},
        {"Word", "ab", "key Right\nkey Right\nkey Right\nkey Right\ntype x\nkey Enter", "abx"},
        // Overwrite mode keeps replacing the last cell of a full field.
        {"abc", "", "key Ins\ntype wxyz\nkey Enter", "wxz"},
        {"abc", "", "key Ins\ntype uvwxyz\nkey Home\ntype Q\nkey Enter", "Qvz"},
        // Insert mode: a full field drops further characters.
        {"abc", "", "type wxyz\nkey Enter", "wxy"},
        {"abc", "", "type wxy\nkey Home\ntype z\nkey Enter", "wxy"},
        {"abcd", "", "type wxy\nkey Home\ntype z\ntype q\nkey Enter", "zwxy"},
        {"Word", "abc", "key Right\nkey Del\ntype xy\nkey Esc", "abc"},
        {"Word", "abc", "type longer\nkey Esc", "abc"},
        {"", "", "type abc\nkey End\nkey Enter", ""},
    };
    for (const Case& c : cases)
        run_case(c);
}

// Keys that neither type nor edit accept the text as Enter does. Of the buttons only the left one
// accepts; after the others c still joins the text.
TEST(Prompt, AcceptingInputs) {
    const Case cases[] = {
        {"Word", "", "type ab\nkey Up", "ab"},
        {"Word", "", "type ab\nkey Down", "ab"},
        {"Word", "", "type ab\nkey PgUp", "ab"},
        {"Word", "", "type ab\nkey PgDn", "ab"},
        {"Word", "", "type ab\nkey Tab", "ab"},
        {"Word", "", "type ab\nkey Ctrl+A", "ab"},
        {"Word", "", "type ab\nkey F1", "ab"},
        {"Word", "", "type ab\nclick 500 400", "ab", true},
        {"Word", "", "type ab\nclick 500 400 right\ntype c\nkey Enter", "abc"},
        {"Word", "", "type ab\nclick 500 400 middle\ntype c\nkey Enter", "abc"},
    };
    for (const Case& c : cases)
        run_case(c);
}

// A key whose character the code page lacks types nothing, leaves the
// first-key rule alone and sounds a low tone; the edit goes on. Keys that
// come while the tone sounds sound no more, and none waits for it.
TEST(Prompt, CharactersTheCodePageLacksAreNotTypedAndARunSoundsOnce) {
    // The second member is the whole tone log expected. Two refused keys in a row give one line,
    // but with a wait of 200 between them they give two; π has a byte in the code page, so it is
    // typed without a tone.
    const std::pair<Case, const char*> cases[] = {
        {{"Word", "old", "key C=с\nkey Enter", "old"}, "220 60\n"},
        {{"Word", "", "type ab\nkey C=с ;=ж\ntype c\nkey Enter", "abc"}, "220 60\n"},
        {{"Word", "", "key C=с\nwait 200\nkey ;=ж\nkey Enter", ""}, "220 60\n220 60\n"},
        {{"Word", "old", "key C=с\ntype x\nkey Enter", "x"}, "220 60\n"},
        {{"Word", "", "key P=π\nkey Enter", "\xE3"}, ""},
    };
    for (const auto& [c, tones] : cases) {
        // New for each case, so that tones do not add up, and made before run_case because the
        // prompt sounds them in there.
        zk::test::ToneLog log;
        run_case(c);
        EXPECT_EQ(log.text(), tones) << c.script;
    }
}

TEST(Prompt, EscPausesAndGivesBackTheInitialText) {
    Kit kit("type new text\nkey Esc\n");
    Answer answer{};
    // Six characters: the five letters and the terminating NUL.
    std::copy_n("start", 6, answer.begin());
    // The same buffer as answer and initial, as the chooser passes it.
    uint64_t start = 0;
    FirstPollFrame::arm();
    start = kit.run().clock_ms();
    VX_prompt("Path:", answer, answer.data());
    pollHookAfter = nullptr;
    EXPECT_EQ(std::string(answer.data()), "start");
    // Only a lower bound, since the typing ahead of Esc falls within the measured time too.
    EXPECT_GE(kit.run().clock_ms() - start, 375u);
}

TEST(Prompt, BoxAndBlinkingCaret) {
    // The box a third of the way across and down; the insert caret is a bar
    // just left of the first cell.
    Kit kit("wait 1000\nkey Enter\n");
    Answer answer{};
    // The caret blinks, so the frame is taken at a poll that finds it showing.
    FirstPollFrame::arm([] { return caretShown == 1; });
    VX_prompt("Company name:", answer, "");
    pollHookAfter = nullptr;
    ASSERT_TRUE(FirstPollFrame::taken);
    EXPECT_EQ(FirstPollFrame::pixel(203, 170), colours.frameColour);
    // The prompt's 13 characters at 8 pixels each put the right edge at 213 + 104 + 20 = 337.
    EXPECT_EQ(FirstPollFrame::pixel(213 + 13 * 8 + 20, 170), colours.frameColour);
    EXPECT_EQ(FirstPollFrame::pixel(203, 199), colours.frameColour);
    EXPECT_EQ(FirstPollFrame::pixel(208, 204), colours.shadowColour);
    // The caret is XORed onto the background, so the pixel shows both colours combined and not
    // caretColour itself.
    EXPECT_EQ(FirstPollFrame::pixel(212, 190), colours.popupBack ^ colours.caretColour);
}

TEST(Prompt, LongTextsNeverOverflowTheAnswer) {
    const std::string longText(120, 'p');
    // One script for both prompts: the first keeps 79 of the 100 z and drops the rest. In the
    // second, End keeps the initial text, cut to 79, and q finds the field full.
    Kit kit("type " + std::string(100, 'z') + "\nkey Enter\nkey End\ntype q\nkey Enter\n");
    Answer answer{};
    VX_prompt(longText, answer, "");
    EXPECT_EQ(std::string(answer.data()), std::string(79, 'z'));
    VX_prompt("short", answer, std::string(100, 'i'));
    EXPECT_EQ(std::string(answer.data()), std::string(79, 'i'));
    EXPECT_EQ(saveDepth, 1);
}

} // namespace
