// Host key events and host text to PC keystrokes, as the window backends
// deliver them: a key down, then the text the host composed for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/keys.h"

namespace {

using host::KeyAction;
using host::KeyEvent;
using host::KeyMods;
namespace u = host::usage;

constexpr KeyMods kPlain{};
constexpr KeyMods kShift{.shift = true};
constexpr KeyMods kCtrl{.ctrl = true};
constexpr KeyMods kAlt{.leftAlt = true};
// Both kAltGr and kCtrlAlt stand for AltGr in the rows, because a host may report that key as
// right Alt or as Ctrl with left Alt. Either must let the composed character through: @ on the Q
// key, é on the E key. They part on Enter, which kAltGr types and kCtrlAlt does not.
constexpr KeyMods kAltGr{.rightAlt = true};
constexpr KeyMods kCtrlAlt{.ctrl = true, .leftAlt = true};
constexpr KeyMods kNum{.numLock = true};
constexpr KeyMods kCaps{.capsLock = true};
constexpr uint16_t kSemicolon = 0x33;

// Takes a lowercase letter from a to z and counts from kA, so 'c' gives kA + 2. Nothing checks the
// range, and another character would name some other key.
constexpr uint16_t letter(char c) {
    return static_cast<uint16_t>(u::kA + (c - 'a'));
}

struct Case {
    const char* what;
    // The usage code of the physical key, the character the layout gives it without modifiers (0
    // for the arrows and the keypad), the modifiers, and in one row a fourth value for a key being
    // held.
    KeyEvent key;
    std::string text; // what the host sends as text after the key
    std::vector<pc::Keystroke> strokes;
    int tones = 0; // characters code page 437 lacks with no key, each a tone
    KeyAction action = KeyAction::None;
};

std::vector<Case> cases() {
    using S = pc::Keystroke;
    constexpr auto K = pc::key_only;
    return {
        {"letter", {letter('a'), U'a', kPlain}, "a", {S{'a', 30}}},
        {"shifted letter", {letter('q'), U'q', kShift}, "Q", {S{'Q', 16}}},
        {"digit", {u::k1 + 6, U'7', kPlain}, "7", {S{'7', 8}}},
        {"zero", {u::k0, U'0', kPlain}, "0", {S{'0', 11}}},
        {"shifted symbol", {u::k1, U'1', kShift}, "!", {S{'!', 2}}},
        {"shifted symbol on another layout", {u::k1 + 2, U'3', kShift}, "£", {S{0x9C, 4}}},
        {"space", {u::kSpace, U' ', kPlain}, " ", {S{' ', 57}}},
        {"AltGr character", {letter('q'), U'q', kAltGr}, "@", {S{'@', 16}}},
        {"AltGr as Ctrl+Alt", {letter('e'), U'e', kCtrlAlt}, "é", {S{0x82, 18}}},
        {"AltGr character code page 437 lacks", {letter('e'), U'e', kAltGr}, "€", {K(18)}},
        {"AltGr character 437 lacks, Russian", {letter('e'), U'у', kAltGr}, "€", {K(18)}},
        {"dead key then letter", {letter('e'), U'e', kPlain}, "ê", {S{0x88, 18}}},
        {"dead key then space", {u::kSpace, U' ', kPlain}, "^", {S{'^', 57}}},
        {"two characters at once", {letter('a'), U'a', kPlain}, "ab", {S{'a', 30}, S{'b', 48}}},
        {"dead key composing what 437 lacks", {letter('a'), U'a', kPlain}, "ǎ", {K(30)}},
        {"malformed text stops", {letter('a'), U'a', kPlain}, "a\xC3", {S{'a', 30}}},
        // A letter the code page lacks is its key alone, never another letter.
        {"Russian letter 437 lacks", {letter('c'), U'с', kPlain}, "с", {K(46)}},
        {"Russian shifted letter", {letter('r'), U'к', kShift}, "К", {K(19)}},
        {"Russian letter, Caps Lock", {letter('x'), U'ч', kCaps}, "Ч", {K(45)}},
        {"Hebrew letter", {letter('c'), U'ב', kPlain}, "ב", {K(46)}},
        {"Greek letter 437 holds, on its key", {letter('p'), U'π', kPlain}, "π", {S{0xE3, 25}}},
        {"Russian key off the letters", {kSemicolon, U'ж', kPlain}, "ж", {K(39)}},
        {"key the PC lacks, text 437 lacks", {0xE8, 0, kPlain}, "ж", {}, 1},
        {"Russian text from an input method", {0, 0, kPlain}, "с", {}, 1},
        {"German umlaut", {kSemicolon, U'ö', kShift}, "Ö", {S{0x99, 39}}},
        {"French letter on the US Q key", {letter('q'), U'a', kPlain}, "a", {S{'a', 16}}},
        {"keypad digit, Num Lock on", {u::kKp1 + 7, 0, kNum}, "8", {S{'8', 72}}},
        {"keypad point, Num Lock on", {u::kKpPeriod, 0, kNum}, ".", {S{'.', 83}}},
        {"keypad 8, Num Lock off", {u::kKp1 + 7, 0, kPlain}, "", {S{0, 72}}},
        {"keypad 2, Num Lock off", {u::kKp1 + 1, 0, kPlain}, "", {S{0, 80}}},
        {"keypad 4, Num Lock off", {u::kKp1 + 3, 0, kPlain}, "", {S{0, 75}}},
        {"keypad 6, Num Lock off", {u::kKp1 + 5, 0, kPlain}, "", {S{0, 77}}},
        {"keypad 7, Num Lock off", {u::kKp1 + 6, 0, kPlain}, "", {S{0, 71}}},
        {"keypad 1, Num Lock off", {u::kKp1, 0, kPlain}, "", {S{0, 79}}},
        {"keypad 9, Num Lock off", {u::kKp1 + 8, 0, kPlain}, "", {S{0, 73}}},
        {"keypad 3, Num Lock off", {u::kKp1 + 2, 0, kPlain}, "", {S{0, 81}}},
        {"keypad 0, Num Lock off", {u::kKp0, 0, kPlain}, "", {S{0, 82}}},
        {"keypad point, Num Lock off", {u::kKpPeriod, 0, kPlain}, "", {S{0, 83}}},
        {"keypad 5, Num Lock off", {u::kKp1 + 4, 0, kPlain}, "", {}},
        {"keypad Enter", {u::kKpEnter, 0, kNum}, "", {S{13, 28}}},
        {"Ctrl+A", {letter('a'), U'a', kCtrl}, "a", {S{1, 30}}},
        {"Ctrl+Z", {letter('z'), U'z', kCtrl}, "z", {S{26, 44}}},
        {"Ctrl+Shift+Z", {letter('z'), U'z', {.ctrl = true, .shift = true}}, "Z", {S{26, 44}}},
        {"Ctrl+Z, Russian", {letter('z'), U'я', kCtrl}, "я", {S{26, 44}}},
        {"Ctrl+C, Greek", {letter('c'), U'ψ', kCtrl}, "", {S{3, 46}}},
        {"Ctrl+P, Greek π that 437 holds", {letter('p'), U'π', kCtrl}, "", {S{16, 25}}},
        {"Ctrl+Z where the layout has z, physical Y", {letter('y'), U'z', kCtrl}, "", {S{26, 21}}},
        {"Ctrl on a Latin punctuation letter key", {letter('m'), U',', kCtrl}, "", {}},
        {"Alt+P, Greek", {letter('p'), U'π', kAlt}, "π", {S{0, 25}}},
        {"Alt+Z where the layout has z", {letter('y'), U'z', kAlt}, "", {S{0, 44}}},
        {"Ctrl on a German umlaut", {kSemicolon, U'ö', kCtrl}, "", {}},
        {"Ctrl+Space", {u::kSpace, U' ', kCtrl}, " ", {S{' ', 57}}},
        {"Alt+C", {letter('c'), U'c', kAlt}, "c", {S{0, 46}}},
        {"Alt+X", {letter('x'), U'x', kAlt}, "", {S{0, 45}}},
        {"Alt+X, Russian", {letter('x'), U'ч', kAlt}, "ч", {S{0, 45}}},
        {"Alt+Space", {u::kSpace, U' ', kAlt}, " ", {}},
        {"F1", {u::kF1, 0, kPlain}, "", {S{0, 59}}},
        {"F5", {u::kF1 + 4, 0, kPlain}, "", {S{0, 63}}},
        {"F10", {u::kF10, 0, kPlain}, "", {S{0, 68}}},
        {"Shift+F1", {u::kF1, 0, kShift}, "", {S{0, 84}}},
        {"Ctrl+F2", {u::kF1 + 1, 0, kCtrl}, "", {S{0, 95}}},
        {"Alt+F10", {u::kF10, 0, kAlt}, "", {S{0, 113}}},
        {"F11", {u::kF11, 0, kPlain}, "", {}},
        {"F12, the window's own", {u::kF12, 0, kPlain}, "", {}, 0, KeyAction::Screenshot},
        {"Shift+F12, the window's too", {u::kF12, 0, kShift}, "", {}, 0, KeyAction::RepeatSpeech},
        {"Ctrl+F12 saves", {u::kF12, 0, kCtrl}, "", {}, 0, KeyAction::Screenshot},
        {"Up", {u::kUp, 0, kPlain}, "", {S{0, 72}}},
        {"Down", {u::kDown, 0, kPlain}, "", {S{0, 80}}},
        {"Left", {u::kLeft, 0, kPlain}, "", {S{0, 75}}},
        {"Right", {u::kRight, 0, kPlain}, "", {S{0, 77}}},
        {"Ctrl+Left", {u::kLeft, 0, kCtrl}, "", {S{0, 115}}},
        {"PgUp", {u::kPageUp, 0, kPlain}, "", {S{0, 73}}},
        {"PgDn", {u::kPageDown, 0, kPlain}, "", {S{0, 81}}},
        {"Home", {u::kHome, 0, kPlain}, "", {S{0, 71}}},
        {"End", {u::kEnd, 0, kPlain}, "", {S{0, 79}}},
        {"Ins", {u::kInsert, 0, kPlain}, "", {S{0, 82}}},
        {"Del", {u::kDelete, 0, kPlain}, "", {S{0, 83}}},
        {"Delete eats its text", {u::kDelete, 0x7F, kPlain}, "\x7F", {S{0, 83}}},
        {"Enter", {u::kEnter, U'\r', kPlain}, "", {S{13, 28}}},
        {"Ctrl+Enter", {u::kEnter, U'\r', kCtrl}, "", {S{10, 28}}},
        {"Esc", {u::kEscape, 0x1B, kPlain}, "", {S{27, 1}}},
        {"Tab", {u::kTab, U'\t', kPlain}, "", {S{9, 15}}},
        {"Shift+Tab", {u::kTab, U'\t', kShift}, "", {S{0, 15}}},
        {"Backspace", {u::kBackspace, U'\b', kPlain}, "", {S{8, 14}}},
        {"Alt+Esc, no PC keystroke", {u::kEscape, 0x1B, kAlt}, "", {}},
        {"Alt+Enter is full screen",
         {u::kEnter, U'\r', kAlt},
         "",
         {},
         0,
         KeyAction::ToggleFullScreen},
        {"Alt+keypad Enter is full screen",
         {u::kKpEnter, 0, kAlt},
         "",
         {},
         0,
         KeyAction::ToggleFullScreen},
        {"Alt+Enter held does not toggle again", {u::kEnter, U'\r', kAlt, true}, "", {}},
        {"Ctrl+Alt+Enter", {u::kEnter, U'\r', kCtrlAlt}, "", {}},
        {"AltGr+Enter is Enter", {u::kEnter, U'\r', kAltGr}, "", {S{13, 28}}},
    };
}

// Plays each row the way a backend does, key_down first and text second, and gathers both results
// in one list. A plain letter arrives twice, as the key and as its text, yet its row wants a
// single stroke, so a translator that answered both times would fail here.
TEST(HostKeys, KeyThenItsTextGiveTheKeystrokes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // A new translator for each row, because it remembers the last key until its text comes; a
        // shared one could drop or relabel the first text of the next row.
        host::KeyTranslator keys;
        const host::KeyResult r = keys.key_down(c.key);
        std::vector<pc::Keystroke> got;
        if (r.action == KeyAction::Keystroke)
            got.push_back(r.stroke);
        else
            EXPECT_EQ(r.action, c.action);
        int tones = 0;
        // The text is handed over even when it is empty or belongs to a key already taken, as
        // after Delete, where it must add nothing. The row with a cut-off UTF-8 sequence gives the
        // a before it and no tone for the broken byte.
        for (const host::TextKey& t : keys.text(c.text)) {
            if (t.stroke)
                got.push_back(*t.stroke);
            else
                ++tones;
        }
        EXPECT_EQ(got, c.strokes);
        EXPECT_EQ(tones, c.tones);
    }
}

TEST(HostKeys, TextWithoutAKeyIsTypedAndCharactersCodePage437LacksAreNamed) {
    host::KeyTranslator keys;
    const auto typed = keys.text("Zoë€Ж");
    ASSERT_EQ(typed.size(), 5u);
    EXPECT_EQ(typed[0].stroke, (pc::Keystroke{'Z', 44}));
    EXPECT_EQ(typed[2].stroke, (pc::Keystroke{0x89, 0}));
    EXPECT_EQ(typed[3].cp, U'€');
    EXPECT_FALSE(typed[3].stroke);
    EXPECT_EQ(typed[4].cp, U'Ж');
    EXPECT_FALSE(typed[4].stroke);
    // Only the text right after a key taken whole is dropped.
    keys.key_down({letter('z'), U'z', kCtrl});
    // Ctrl+Z was answered whole by key_down, so the z composed for the same press must go. This
    // call uses up that one drop, which is why the next z is typed.
    EXPECT_TRUE(keys.text("z").empty());
    EXPECT_EQ(keys.text("z").size(), 1u);
    // Once the key is over, text is no longer its own: an input method's
    // commit after Enter is typed, without Enter's key.
    keys.key_down({u::kEnter, U'\r', kPlain});
    keys.end_key();
    const auto commit = keys.text("é");
    ASSERT_EQ(commit.size(), 1u);
    // The scan code is 0 because no key is down; the table has the same é with scan 18 when the E
    // key brought it.
    EXPECT_EQ(commit[0].stroke, (pc::Keystroke{0x82, 0}));
    keys.key_down({letter('c'), U'с', kPlain});
    keys.end_key();
    // With the C key still down this letter would give that key alone, scan 46, as in the table;
    // after end_key it is only a character the code page lacks.
    EXPECT_FALSE(keys.text("с")[0].stroke);
}

// The physical keys: the scan code of each, and the key of every printable
// ASCII character is the one whose scan code the US layout gives it.
TEST(HostKeys, PhysicalKeysHaveTheirPcScanCodes) {
    const std::pair<uint16_t, int> table[] = {
        {letter('a'), 30}, {letter('c'), 46}, {letter('p'), 25}, {letter('z'), 44},
        {u::k1, 2},        {u::k0, 11},       {u::kSpace, 57},   {kSemicolon, 39},
        {0x64, 86},        {u::kKp1 + 7, 72}, {u::kF12, 88},     {0xE8, 0},
    };
    for (const auto& [code, scan] : table)
        EXPECT_EQ(host::scan_of_usage(code), scan) << code;
    // Runs from space to ~, 95 characters, each taken to a key and then to a scan code, which must
    // agree with the one pc::us_scan_of gives the character directly.
    for (char c = ' '; c < 0x7F; ++c) {
        const auto code = host::usage_of_us_char(c);
        ASSERT_TRUE(code) << c;
        EXPECT_EQ(host::scan_of_usage(*code), pc::us_scan_of(static_cast<uint8_t>(c))) << c;
    }
    EXPECT_FALSE(host::usage_of_us_char('\t'));
    // Where char is signed this value is negative, and it must be refused as well.
    EXPECT_FALSE(host::usage_of_us_char(static_cast<char>(0xE9)));
}

TEST(HostKeys, DomCodesNameTheSamePhysicalKeys) {
    // The last rows are near misses that must give nothing: F0 and F13 lie just outside F1 to F12,
    // Keya has the wrong case and KeyAB a letter too many.
    const std::pair<const char*, std::optional<uint16_t>> table[] = {
        {"KeyA", u::kA},
        {"KeyZ", u::kZ},
        {"Digit1", u::k1},
        {"Digit0", u::k0},
        {"Numpad1", u::kKp1},
        {"Numpad0", u::kKp0},
        {"NumpadEnter", u::kKpEnter},
        {"F1", u::kF1},
        {"F10", u::kF10},
        {"F12", u::kF12},
        {"Enter", u::kEnter},
        {"ArrowUp", u::kUp},
        {"Delete", u::kDelete},
        {"Space", u::kSpace},
        {"F0", std::nullopt},
        {"F13", std::nullopt},
        {"Keya", std::nullopt},
        {"", std::nullopt},
        {"KeyAB", std::nullopt},
    };
    for (const auto& [code, want] : table) {
        SCOPED_TRACE(code);
        EXPECT_EQ(host::usage_from_dom_code(code), want);
    }
}

} // namespace
