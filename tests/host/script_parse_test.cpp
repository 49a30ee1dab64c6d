// The script format: every step kind, click and drag expansion, and every
// error with its line number.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/script_parse.h"

namespace {

using host::ScriptStep;
using K = ScriptStep::Kind;

// A refused script is recorded as a failure with the parser's own message, but the test goes on
// with an empty list, so the missing steps are not read. A caller that indexes the result must
// check its size first.
std::vector<ScriptStep> parse_ok(std::string_view text) {
    auto r = host::parse_script(text);
    EXPECT_TRUE(r.steps) << r.error;
    return r.steps ? *r.steps : std::vector<ScriptStep>{};
}

// A compact picture of a step, to compare whole sequences at once.
std::string show(const ScriptStep& s) {
    // A key shows its character code, then its scan code, both in decimal: Enter is 13/28, and Up,
    // which has no character, is 0/72. The step's line number is left out, so equal pictures do
    // not prove equal lines; StepsCarryTheirLineNumbers checks those.
    switch (s.kind) {
    case K::Key:
        return "key " + std::to_string(s.key.ch) + "/" + std::to_string(s.key.scan) +
               (s.key.keyOnly ? " alone" : "");
    case K::Move:
        return "move " + std::to_string(s.x) + "," + std::to_string(s.y);
    case K::Press:
        return "press " + std::to_string(s.button);
    case K::Release:
        return "release " + std::to_string(s.button);
    case K::Wait:
        return "wait " + std::to_string(s.ms);
    case K::Shot:
        return "shot [" + s.file + "]";
    }
    // Reached only when kind holds none of the values above. No expected sequence contains this
    // text, so such a step fails the comparison.
    return "?";
}

std::vector<std::string> shown(std::string_view text) {
    std::vector<std::string> out;
    for (const auto& s : parse_ok(text))
        out.push_back(show(s));
    return out;
}

TEST(ScriptParse, EveryStepKind) {
    struct Case {
        const char* text;
        std::vector<std::string> steps;
    };
    // One space ends the word type and the rest is text, so the case with two spaces types a space
    // before x and one after it; shot drops blanks at the end but keeps those inside the name. In
    // ==x the first = is the key and the second the separator. The drag's points are whole-number
    // thirds: 20*1/3 is 6, 20*2/3 is 13, then the exact end 20, while 4 gives 1, 2 and 4. A drag
    // of no length still makes one move between press and release.
    const Case cases[] = {
        {"key a", {"key 97/30"}},
        {"key Enter Esc Tab Backspace Space",
         {"key 13/28", "key 27/1", "key 9/15", "key 8/14", "key 32/57"}},
        {"key Up Down F1 F10 Del", {"key 0/72", "key 0/80", "key 0/59", "key 0/68", "key 0/83"}},
        {"key Ctrl+Z Alt+O Ctrl+Enter X ?",
         {"key 26/44", "key 0/24", "key 10/28", "key 88/45", "key 63/53"}},
        {"type ab c", {"key 97/30", "key 98/48", "key 32/57", "key 99/46"}},
        {"type  x ", {"key 32/57", "key 120/45", "key 32/57"}},
        {"type é", {"key 130/0"}},
        // A physical key with the character the layout types on it; one the
        // code page lacks is the key alone.
        {"key C=с P=π Q=a ==x", {"key 0/46 alone", "key 227/25", "key 97/16", "key 120/13"}},
        {"key ;=ж 1=é", {"key 0/39 alone", "key 130/2"}},
        {"type #1", {"key 35/4", "key 49/2"}},
        {"move 10 20", {"move 10,20"}},
        {"press", {"press 4"}},
        {"press right", {"press 1"}},
        {"release middle", {"release 2"}},
        {"click 5 6", {"move 5,6", "press 4", "release 4"}},
        {"click 5 6 right", {"move 5,6", "press 1", "release 1"}},
        {"drag 0 0 20 4",
         {"move 0,0", "press 4", "move 6,1", "move 13,2", "move 20,4", "release 4"}},
        {"drag 3 3 3 3", {"move 3,3", "press 4", "move 3,3", "release 4"}},
        {"wait 250", {"wait 250"}},
        {"wait 4294967295", {"wait 4294967295"}},
        {"shot out/a b.png  ", {"shot [out/a b.png]"}},
        {"  # comment\n\n \t\nkey a\r\n", {"key 97/30"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.text), c.steps) << c.text;
}

TEST(ScriptParse, StepsCarryTheirLineNumbers) {
    auto steps = parse_ok("# greeting\nkey Enter\n\ntype hi\nclick 1 2\n");
    // Must stop the test on a mismatch, because the loop below uses the step's index in the
    // six-entry array.
    ASSERT_EQ(steps.size(), 6u);
    const int lines[] = {2, 4, 4, 5, 5, 5};
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].line, lines[i]);
}

TEST(ScriptParse, ErrorsNameTheLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Bytes that cannot be shown appear as one question mark each, so the three-byte character in
    // the type case gives three. They are written as \x3f because two question marks followed by
    // an apostrophe form a trigraph, which some language modes would replace with another
    // character.
    const Case cases[] = {
        {"jump 1 2", "1: unknown step 'jump'"},
        {"Key a", "1: unknown step 'Key'"},
        {"key a\nkey Enterr", "2: unknown key name 'Enterr'"},
        {"key", "1: key needs one or more key names"},
        {"key Shift+a", "1: unknown key name 'Shift+a'"},
        {"key \x01", "1: unknown key name '?'"},
        {"key Enter \xe4", "1: unknown key name '?'"},
        {"key C=", "1: unknown key name 'C='"},
        {"key C=ab", "1: unknown key name 'C=ab'"},
        {"key C=\x01", "1: unknown key name 'C=?'"},
        {"key C=\xd1", "1: unknown key name 'C=?'"},
        {"key \x01=a", "1: unknown key name '?=a'"},
        {"type", "1: type needs the text to type"},
        {"type ", "1: type needs the text to type"},
        {"type \x01", "1: type: '?' cannot be typed"},
        {"type \xff", "1: type: the text is not valid UTF-8"},
        {"type \xe2\x82", "1: type: the text is not valid UTF-8"},
        {"type \xe2\x82\xac", "1: type: '\x3f\x3f\x3f' cannot be typed"},
        {"\n\nmove 1", "3: move needs X Y"},
        {"move 1 2 3", "1: too much on the line: move takes X Y"},
        {"move -1 2", "1: '-1' is not a coordinate (0 to 32767)"},
        {"move 1 32768", "1: '32768' is not a coordinate (0 to 32767)"},
        {"move 1x 2", "1: '1x' is not a coordinate (0 to 32767)"},
        {"press left right",
         "1: too much on the line: press takes an optional button (left, middle or right)"},
        {"release up", "1: unknown button 'up' (left, middle or right)"},
        {"click 1", "1: click needs X Y and an optional button"},
        {"click 1 2 Left", "1: unknown button 'Left' (left, middle or right)"},
        {"drag 1 2 3", "1: drag needs X1 Y1 X2 Y2"},
        {"wait", "1: wait needs a number of milliseconds"},
        {"wait 1.5", "1: '1.5' is not a number of milliseconds"},
        {"wait 4294967296", "1: '4294967296' is not a number of milliseconds"},
        {"shot", "1: shot needs a file name"},
        {"shot   ", "1: shot needs a file name"},
    };
    for (const auto& c : cases) {
        auto r = host::parse_script(c.text);
        EXPECT_FALSE(r.steps) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

// Arbitrary bytes never crash or read past the end (run under ASan in CI);
// the result is either steps or a numbered error.
TEST(ScriptParse, ArbitraryBytesAreSafe) {
    // The seed is fixed and the generator's sequence is set by the standard, so a failing round
    // comes back the same on the next run.
    std::mt19937 rng(2024);
    const std::string alphabet = "key type move press release click drag wait shot 0123456789 "
                                 "\n\r\t#+-EnterCtrl+Alt+\xc3\xa9\xff\x80";
    // Odd rounds use raw random bytes, which seldom spell a step. Even rounds draw from the
    // alphabet, made of the format's own words and signs plus some non-ASCII bytes, to reach
    // deeper into the parser.
    for (int round = 0; round < 3000; ++round) {
        // From 0 to 63 bytes, so empty input is tried too. The vector holds exactly n bytes with
        // no terminator after them; a std::string would add one and could hide a read one past the
        // end.
        const std::size_t n = rng() % 64;
        std::vector<char> bytes(n);
        for (auto& b : bytes)
            b = round % 2 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
        auto r = host::parse_script(std::span<const char>(bytes.data(), bytes.size()));
        if (!r.steps) {
            // Stops the test on an empty message, since the next line looks at its first
            // character. Lines count from 1, so that character is never 0.
            ASSERT_FALSE(r.error.empty());
            EXPECT_TRUE(r.error[0] >= '1' && r.error[0] <= '9') << r.error;
        }
    }
}

} // namespace
