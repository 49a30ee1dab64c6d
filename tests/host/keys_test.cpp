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
constexpr KeyMods kAltGr{.rightAlt = true};
constexpr KeyMods kCtrlAlt{.ctrl = true, .leftAlt = true};
constexpr KeyMods kNum{.numLock = true};
constexpr KeyMods kCaps{.capsLock = true};
constexpr uint16_t kSemicolon = 0x33;

constexpr uint16_t letter(char c) {
    return static_cast<uint16_t>(u::kA + (c - 'a'));
}

struct Case {
    const char* what;
    KeyEvent key;
    std::string text; // what the host sends as text after the key
    std::vector<pc::Keystroke> strokes;
    int tones = 0; // characters code page 437 lacks, each a tone
    KeyAction action = KeyAction::None;
};

std::vector<Case> cases() {
    using S = pc::Keystroke;
    return {
        {"letter", {letter('a'), U'a', kPlain}, "a", {S{'a', 30}}},
        {"shifted letter", {letter('q'), U'q', kShift}, "Q", {S{'Q', 16}}},
        {"digit", {u::k1 + 6, U'7', kPlain}, "7", {S{'7', 8}}},
        {"zero", {u::k0, U'0', kPlain}, "0", {S{'0', 11}}},
        {"shifted symbol", {u::k1, U'1', kShift}, "!", {S{'!', 2}}},
        {"shifted symbol on another layout", {u::k1 + 2, U'3', kShift}, "£", {S{0x9C, 0}}},
        {"space", {u::kSpace, U' ', kPlain}, " ", {S{' ', 57}}},
        {"AltGr character", {letter('q'), U'q', kAltGr}, "@", {S{'@', 3}}},
        {"AltGr as Ctrl+Alt", {letter('e'), U'e', kCtrlAlt}, "é", {S{0x82, 0}}},
        {"AltGr character code page 437 lacks", {letter('e'), U'e', kAltGr}, "€", {}, 1},
        {"AltGr character 437 lacks, Russian", {letter('e'), U'у', kAltGr}, "€", {}, 1},
        {"dead key then letter", {letter('e'), U'e', kPlain}, "ê", {S{0x88, 0}}},
        {"dead key then space", {u::kSpace, U' ', kPlain}, "^", {S{'^', 7}}},
        {"two characters at once", {letter('a'), U'a', kPlain}, "ab", {S{'a', 30}, S{'b', 48}}},
        {"dead key composing what 437 lacks", {letter('a'), U'a', kPlain}, "ǎ", {}, 1},
        {"malformed text stops", {letter('a'), U'a', kPlain}, "a\xC3", {S{'a', 30}}},
        {"Russian letter is the US letter", {letter('c'), U'с', kPlain}, "с", {S{'c', 46}}},
        {"Russian shifted letter", {letter('r'), U'к', kShift}, "К", {S{'R', 19}}},
        {"Russian letter, Caps Lock", {letter('x'), U'ч', kCaps}, "Ч", {S{'X', 45}}},
        {"Russian letter, Caps Lock and Shift",
         {letter('p'), U'з', {.shift = true, .capsLock = true}},
         "з",
         {S{'p', 25}}},
        {"Hebrew letter is the US letter", {letter('c'), U'ב', kPlain}, "ב", {S{'c', 46}}},
        {"Greek letter 437 holds is kept", {letter('a'), U'α', kPlain}, "α", {S{0xE0, 0}}},
        {"Russian key off the letters", {kSemicolon, U'ж', kPlain}, "ж", {}, 1},
        {"Russian text from an input method", {0, 0, kPlain}, "с", {}, 1},
        {"German umlaut", {kSemicolon, U'ö', kShift}, "Ö", {S{0x99, 0}}},
        {"keypad digit, Num Lock on", {u::kKp1 + 7, 0, kNum}, "8", {S{'8', 9}}},
        {"keypad point, Num Lock on", {u::kKpPeriod, 0, kNum}, ".", {S{'.', 52}}},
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
        {"Ctrl+Z where the layout has z", {letter('y'), U'z', kCtrl}, "", {S{26, 44}}},
        {"Ctrl+Z, Russian", {letter('z'), U'я', kCtrl}, "я", {S{26, 44}}},
        {"Ctrl+C, Greek", {letter('c'), U'ψ', kCtrl}, "", {S{3, 46}}},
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

TEST(HostKeys, KeyThenItsTextGiveTheKeystrokes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        host::KeyTranslator keys;
        const host::KeyResult r = keys.key_down(c.key);
        std::vector<pc::Keystroke> got;
        if (r.action == KeyAction::Keystroke)
            got.push_back(r.stroke);
        else
            EXPECT_EQ(r.action, c.action);
        int tones = 0;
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
    EXPECT_EQ(typed[2].stroke, (pc::Keystroke{0x89, 0}));
    EXPECT_EQ(typed[3].cp, U'€');
    EXPECT_FALSE(typed[3].stroke);
    EXPECT_EQ(typed[4].cp, U'Ж');
    EXPECT_FALSE(typed[4].stroke);
    // Only the text right after a key taken whole is dropped.
    keys.key_down({letter('z'), U'z', kCtrl});
    EXPECT_TRUE(keys.text("z").empty());
    EXPECT_EQ(keys.text("z").size(), 1u);
}

TEST(HostKeys, DomCodesNameTheSamePhysicalKeys) {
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
