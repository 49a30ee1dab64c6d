#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include "fake_link.h"

namespace {

using pc::HostKey;
using pc::Keystroke;
using pc::Modifiers;

TEST(KeyNames, GiveThePcKeystrokes) {
    struct Case {
        const char* name;
        int ch, scan;
    };
    const Case cases[] = {
        {"a", 'a', 30},       {"X", 'X', 45},       {"?", '?', 53},         {"1", '1', 2},
        {" ", ' ', 57},       {"Space", ' ', 57},   {"Enter", 13, 28},      {"Esc", 27, 1},
        {"Backspace", 8, 14}, {"Tab", 9, 15},       {"Ctrl+Enter", 10, 28}, {"Ctrl+A", 1, 30},
        {"Ctrl+z", 26, 44},   {"Ctrl+Z", 26, 44},   {"Up", 0, 72},          {"Down", 0, 80},
        {"Left", 0, 75},      {"Right", 0, 77},     {"PgUp", 0, 73},        {"PgDn", 0, 81},
        {"Home", 0, 71},      {"End", 0, 79},       {"Ins", 0, 82},         {"Del", 0, 83},
        {"F1", 0, 59},        {"F10", 0, 68},       {"Alt+O", 0, 24},       {"Alt+o", 0, 24},
        {"Alt+Q", 0, 16},     {"Alt+A", 0, 30},     {"Alt+Z", 0, 44},       {"Alt+M", 0, 50},
        {"Alt+F4", 0, 107},   {"Shift+Tab", 0, 15},
    };
    for (const Case& c : cases) {
        auto k = pc::keystroke_by_name(c.name);
        ASSERT_TRUE(k.has_value()) << c.name;
        EXPECT_EQ(*k, (Keystroke{static_cast<uint8_t>(c.ch), static_cast<uint8_t>(c.scan)}))
            << c.name;
    }
    for (const char* bad : {"", "Bogus", "Ctrl+", "F11", "Ctrl+Up+"})
        EXPECT_FALSE(pc::keystroke_by_name(bad).has_value()) << bad;
    // Control bytes and lone bytes above 7Fh are no single-character names.
    for (std::string_view bad :
         {std::string_view("\0", 1), std::string_view("\x01"), std::string_view("\x1b"),
          std::string_view("\x7f"), std::string_view("\xe4")})
        EXPECT_FALSE(pc::keystroke_by_name(bad).has_value()) << int(uint8_t(bad[0]));
}

TEST(KeyTranslation, HostKeysWithModifiers) {
    const Modifiers none{}, ctrl{true, false, false}, alt{false, true, false},
        shift{false, false, true};
    EXPECT_EQ(pc::translate_key(HostKey::Char, ctrl, 'q'), (Keystroke{17, 16}));
    EXPECT_EQ(pc::translate_key(HostKey::Char, ctrl, 'Q'), (Keystroke{17, 16}));
    EXPECT_EQ(pc::translate_key(HostKey::Char, alt, 'x'), (Keystroke{0, 45}));
    EXPECT_EQ(pc::translate_key(HostKey::Char, none, '%'), (Keystroke{'%', 6}));
    // A code page 437 character no US key types: its character and scan code 0.
    EXPECT_EQ(pc::translate_key(HostKey::Char, none, 0x82), (Keystroke{0x82, 0}));
    EXPECT_EQ(pc::translate_key(HostKey::F2, shift), (Keystroke{0, 85}));
    EXPECT_EQ(pc::translate_key(HostKey::F2, ctrl), (Keystroke{0, 95}));
    EXPECT_EQ(pc::translate_key(HostKey::Left, ctrl), (Keystroke{0, 115}));
    EXPECT_EQ(pc::translate_key(HostKey::Enter, ctrl), (Keystroke{10, 28}));
    EXPECT_FALSE(pc::translate_key(HostKey::Up, alt).has_value());
    EXPECT_FALSE(pc::translate_key(HostKey::Char, Modifiers{true, true, false}, 'a').has_value());
    // The physical key's scan code when the host knows it: a layout's a on
    // the US Q key, a Greek p on the P key; Alt names the letter's US key.
    EXPECT_EQ(pc::translate_key(HostKey::Char, none, 'a', 16), (Keystroke{'a', 16}));
    EXPECT_EQ(pc::translate_key(HostKey::Char, none, 0xE3, 25), (Keystroke{0xE3, 25}));
    EXPECT_EQ(pc::translate_key(HostKey::Char, ctrl, 'z', 21), (Keystroke{26, 21}));
    EXPECT_EQ(pc::translate_key(HostKey::Char, alt, 'z', 21), (Keystroke{0, 44}));
}

TEST(KeyTranslation, UsLettersOfScanCodes) {
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_EQ(pc::us_letter_of(pc::us_scan_of(static_cast<uint8_t>(c))), c) << c;
    for (const int scan : {0, 1, 2, 14, 28, 39, 57, 72, 255})
        EXPECT_EQ(pc::us_letter_of(static_cast<uint8_t>(scan)), 0) << scan;
}

class KeyboardBuffer : public ::testing::Test {
  protected:
    void SetUp() override { pc::kbd_clear(); }
    void TearDown() override { pc::kbd_clear(); }
    pc_test::FakeLink link;
};

TEST_F(KeyboardBuffer, HoldsSixteenKeysAndDropsTheRest) {
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(pc::kbd_push(Keystroke{static_cast<uint8_t>('a' + i), 0}));
    EXPECT_FALSE(pc::kbd_push(Keystroke{'!', 0}));
    EXPECT_EQ(pc::kbd_count(), 16);
    EXPECT_EQ(pc::kbd_read(), 'a');
    EXPECT_TRUE(pc::kbd_push(Keystroke{'#', 0})); // room again, at the end
    std::string rest;
    while (pc::kbd_hit())
        rest += static_cast<char>(pc::kbd_read());
    EXPECT_EQ(rest, "bcdefghijklmnop#");
}

TEST_F(KeyboardBuffer, ExtendedKeyReadsAsZeroThenItsScanCode) {
    pc::kbd_push(Keystroke{0, 72});
    pc::kbd_push(Keystroke{'z', 44});
    EXPECT_EQ(pc::kbd_read(), 0);
    EXPECT_TRUE(pc::kbd_hit());
    EXPECT_EQ(pc::kbd_count(), 1); // the pending scan code is not a keystroke
    EXPECT_EQ(pc::kbd_read(), 72);
    EXPECT_EQ(pc::kbd_read(), 'z');
    EXPECT_FALSE(pc::kbd_hit());
}

TEST_F(KeyboardBuffer, WholeKeystrokesAndTheKeyAlone) {
    pc::kbd_push(Keystroke{'c', 46});
    pc::kbd_push(pc::key_only(46));
    pc::kbd_push(pc::key_only(19));
    pc::kbd_push(Keystroke{0, 80});
    EXPECT_EQ(pc::kbd_read_key(), (Keystroke{'c', 46}));
    EXPECT_EQ(pc::kbd_read_key(), pc::key_only(46));
    // A reader of bytes sees the key alone as an extended key.
    EXPECT_EQ(pc::kbd_read(), 0);
    EXPECT_EQ(pc::kbd_read(), 19);
    // After a byte read of an extended key's 0, the rest of that key.
    EXPECT_EQ(pc::kbd_read(), 0);
    EXPECT_EQ(pc::kbd_read_key(), (Keystroke{0, 80}));
    EXPECT_FALSE(pc::kbd_hit());
}

TEST_F(KeyboardBuffer, TestsAndReadsLetTheHostDeliverKeys) {
    EXPECT_FALSE(pc::kbd_hit());
    EXPECT_EQ(link.key_tests, 1);
    // A blocking read keeps asking the host until a key arrives.
    link.on_test = [&] {
        if (link.key_tests == 5)
            pc::kbd_push(Keystroke{13, 28});
    };
    EXPECT_EQ(pc::kbd_read(), 13);
    EXPECT_EQ(link.key_tests, 5);
}

} // namespace
