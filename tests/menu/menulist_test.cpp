// Item lists: allocation, texts, and the key rules every menu shares. These
// need no display: the rules read only the key part of the event.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "vx/core/vx.h"
#include "vx/menu/menulist.h"

namespace {

// A key that yields a character: keyCode2 is 255 here, whereas ext_key leaves keyChar 0 and tells
// the key by its code. The cast keeps characters above 127, such as 0xE3, from turning negative.
InputEvent char_key(char c) {
    InputEvent e;
    e.keyHit = 1;
    e.keyChar = static_cast<uint8_t>(c);
    e.keyCode2 = 255;
    return e;
}

InputEvent ext_key(uint8_t code2, KeyKind kind) {
    InputEvent e;
    e.keyHit = 1;
    e.keyChar = 0;
    e.keyCode2 = code2;
    e.keyKind = kind;
    return e;
}

// Both codes are the same as for a key without a character (keyChar 0, keyCode2 255), so only
// keyKind tells Esc from it.
InputEvent esc_key() {
    InputEvent e = char_key(0);
    e.keyKind = KeyEsc;
    return e;
}

// Owns the item buffers from constructor to destructor. Allocation has to come before the texts,
// because setting the text of an item without a buffer does nothing. Items are numbered from 1,
// and a new list starts with item 1 current.
struct List {
    MenuList list{};
    explicit List(std::initializer_list<std::string_view> items) {
        int16_t status = 1;
        VX_menu_alloc(static_cast<int16_t>(items.size()), &list, &status);
        EXPECT_EQ(status, 0);
        int16_t i = 1;
        for (auto text : items)
            VX_menu_set_text(&list, i++, text);
    }
    ~List() { VX_menu_free(&list); }
};

// Seventy is the largest count accepted. Items use indexes 1 to 70, so the per-item arrays are
// indexed up to 70 itself.
TEST(MenuAlloc, SeventyItemsKeepTheirOwnTextsAndFlags) {
    MenuList list{};
    list.left = 33;
    // Starts as neither 0 nor -1, so the check passes only if the call writes it.
    int16_t status = 1;
    VX_menu_alloc(70, &list, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(list.count, 70);
    EXPECT_EQ(list.buttonCount, 70);
    EXPECT_EQ(list.current, 1);
    EXPECT_EQ(list.shadow, 1);
    EXPECT_EQ(list.endItemA, -1);
    EXPECT_EQ(list.endItemB, -1);
    EXPECT_EQ(list.title[0], '\0');
    EXPECT_EQ(list.highlight, Rect{});
    EXPECT_EQ(list.left, 33) << "geometry is the caller's";
    for (int16_t i = 1; i <= 70; ++i) {
        EXPECT_EQ(list.enabled[i], 1);
        EXPECT_EQ(VX_menu_text(&list, i), "");
        VX_menu_set_text(&list, i, "item " + std::to_string(i));
    }
    // Texts are checked again only after all 70 are written, so that buffers sharing storage would
    // show as an earlier text overwritten by a later one. Likewise, clearing flag 70 must leave
    // flag 69 set.
    list.enabled[70] = 0;
    for (int16_t i = 1; i <= 70; ++i)
        EXPECT_EQ(VX_menu_text(&list, i), "item " + std::to_string(i));
    EXPECT_EQ(list.enabled[69], 1);
    VX_menu_free(&list);
    EXPECT_FALSE(list.itemText[1]);
    EXPECT_FALSE(list.itemText[70]);
}

// The count and current item are set to values a successful allocation would replace (it makes
// current 1), so a partial reset before the refusal would be noticed.
TEST(MenuAlloc, SeventyOneItemsFailAndChangeNothing) {
    MenuList list{};
    list.count = 5;
    list.current = 4;
    int16_t status = 0;
    VX_menu_alloc(71, &list, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(list.current, 4);
    EXPECT_FALSE(list.itemText[1]);
}

TEST(MenuAlloc, ZeroItemsGiveAnEmptyList) {
    MenuList list{};
    int16_t status = 1;
    VX_menu_alloc(0, &list, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list.count, 0);
    // The result is 1 though there is no item 1: a positive result from an arrow key does not
    // prove that the item exists.
    EXPECT_EQ(VX_menu_hotkey(ext_key(80, KeyDown), &list), 1) << "current stays";
    EXPECT_EQ(VX_menu_hotkey(char_key('a'), &list), -1);
    VX_menu_free(&list);
}

// Of 200 characters, 79 are kept, both in an item and in the title.
TEST(MenuText, TextsAndTitlesAreCutAtSeventyNineCharacters) {
    List l({"a"});
    const std::string longText(200, 'Q');
    VX_menu_set_text(&l.list, 1, longText);
    EXPECT_EQ(VX_menu_text(&l.list, 1), std::string(79, 'Q'));
    VX_menu_set_title(&l.list, longText);
    EXPECT_EQ(std::string(l.list.title.data()), std::string(79, 'Q'));
    // Items without a buffer, or outside 1..70, are left alone.
    VX_menu_set_text(&l.list, 2, "x");
    VX_menu_set_text(&l.list, 0, "x");
    VX_menu_set_text(&l.list, 71, "x");
    // Reading is guarded like writing: an item without a buffer and an index past 70 both give an
    // empty text.
    EXPECT_EQ(VX_menu_text(&l.list, 2), "");
    EXPECT_EQ(VX_menu_text(&l.list, 71), "");
}

// Comparison of texts respects case. An item can be picked only if its number lies in 1 to count,
// its flag is set and its text is not the separator "_"; item 2 is refused for its text alone, its
// flag still being 1.
TEST(MenuText, EqualityAndSelectability) {
    EXPECT_EQ(VX_text_equal("eXit", "eXit"), 1);
    EXPECT_EQ(VX_text_equal("eXit", "exit"), 0);
    EXPECT_EQ(VX_text_equal("", ""), 1);
    List l({"Name", "_", "Extension"});
    l.list.enabled[3] = 0;
    EXPECT_EQ(VX_item_selectable(1, &l.list), 1);
    EXPECT_EQ(VX_item_selectable(2, &l.list), 0) << "separator";
    EXPECT_EQ(VX_item_selectable(3, &l.list), 0) << "disabled";
    EXPECT_EQ(VX_item_selectable(0, &l.list), 0);
    EXPECT_EQ(VX_item_selectable(4, &l.list), 0);
}

TEST(MenuHotkey, LettersPickTheItemHoldingTheCapital) {
    struct Case {
        char key;
        int16_t result;
    };
    // Either case of the typed letter finds the capital: x and X both reach "eXit". The o in
    // "Choose" and the i in "eXit" are small, so those keys give -1.
    for (const Case c : {Case{'x', 3}, Case{'X', 3}, Case{'o', -1}, Case{'p', 4}, Case{'c', 1},
                         Case{'R', 2}, Case{'7', -1}, Case{'i', -1}}) {
        List bar({"Choose", "Random", "eXit", "Print"});
        EXPECT_EQ(VX_menu_hotkey(char_key(c.key), &bar.list), c.result) << c.key;
        // A failed match leaves the current item where it was, here at 1.
        EXPECT_EQ(bar.list.current, c.result > 0 ? c.result : 1) << c.key;
    }
}

// A character that is not an ASCII letter (a Greek or Russian letter, or
// none the code page has) matches by the US letter of its key; ASCII letters,
// digits and punctuation match themselves, wherever they are typed.
TEST(MenuHotkey, KeysWhoseCharacterIsNoAsciiLetterMatchByTheirKey) {
    struct Case {
        const char* what;
        uint8_t ch, scan;
        bool keyOnly;
        int16_t result;
    };
    // The last three rows show that the key position is ignored once the character is ASCII: x
    // typed on the Q key still picks "eXit", and 2 typed on the X key does not.
    const Case cases[] = {
        {"Russian c, which 437 lacks, on the C key", 0, 46, true, 1},
        {"Russian r on the R key", 0, 19, true, 2},
        {"Russian x on the X key", 0, 45, true, 3},
        {"Greek p, which 437 holds, on the P key", 0xE3, 25, false, 4},
        {"Russian letter on the ; key", 0, 39, true, -1},
        {"accent on the 2 key", 0x82, 3, false, -1},
        {"a layout's x on the US Q key", 'x', 16, false, 3},
        {"a layout's @ on the Q key", '@', 16, false, -1},
        {"a layout's 2 on the X key", '2', 45, false, -1},
    };
    for (const Case& c : cases) {
        List bar({"Choose", "Random", "eXit", "Print"});
        InputEvent e = char_key(static_cast<char>(c.ch));
        e.keyScan = c.scan;
        e.keyKind = c.keyOnly ? KeyNoChar : KeyNone;
        // Apart from the scan code, a KeyNoChar event with character 0 looks like Esc except for
        // its kind, and it must not cancel the menu.
        EXPECT_EQ(VX_is_cancel_key(e), 0) << c.what;
        EXPECT_EQ(VX_menu_hotkey(e, &bar.list), c.result) << c.what;
    }
}

// The calls build on each other. The refused letter leaves item 1 current, Down passes over item 2
// to reach 3, and Up starts from that 3 to return to 1.
TEST(MenuHotkey, DisabledItemsAreSkippedByLettersAndArrows) {
    List sort({"Name", "Extension", "Date-Time"});
    sort.list.enabled[2] = 0;
    EXPECT_EQ(VX_menu_hotkey(char_key('e'), &sort.list), -1);
    EXPECT_EQ(sort.list.current, 1);
    EXPECT_EQ(VX_menu_hotkey(ext_key(80, KeyDown), &sort.list), 3);
    EXPECT_EQ(VX_menu_hotkey(ext_key(72, KeyUp), &sort.list), 1);
}

// Only items 3 and 4 can be picked. Down from 4 passes 5, wraps to 1, passes 1 and 2 and stops at
// 3; Up from 3 makes the reverse trip to 4. Right acts as Down and Left as Up, and starting on a
// disabled item works too.
TEST(MenuHotkey, ArrowsWrapOverUnselectableItems) {
    List l({"One", "_", "Two", "Three", "Four"});
    l.list.enabled[1] = 0;
    l.list.enabled[5] = 0;
    struct Case {
        int16_t from;
        InputEvent key;
        int16_t to;
    };
    const InputEvent down = ext_key(80, KeyDown), up = ext_key(72, KeyUp),
                     right = ext_key(77, KeyRight), left = ext_key(75, KeyLeft);
    for (const Case c : {Case{4, down, 3}, Case{4, right, 3}, Case{3, up, 4}, Case{3, left, 4},
                         Case{3, down, 4}, Case{1, down, 3}, Case{5, up, 4}}) {
        l.list.current = c.from;
        EXPECT_EQ(VX_menu_hotkey(c.key, &l.list), c.to) << c.from << " kind " << c.key.keyKind;
        EXPECT_EQ(l.list.current, c.to);
    }
}

// Home and End can leave a disabled item current, so code acting on the current item must check
// that it is selectable.
TEST(MenuHotkey, HomeAndEndIgnoreSelectability) {
    List l({"One", "Two", "Three"});
    l.list.enabled[1] = 0;
    l.list.enabled[3] = 0;
    l.list.current = 2;
    EXPECT_EQ(VX_menu_hotkey(ext_key(71, KeyHome), &l.list), 1);
    EXPECT_EQ(VX_menu_hotkey(ext_key(79, KeyEnd), &l.list), 3);
}

// The search must give up when it is back at its start, here item 2; otherwise it would loop
// forever.
TEST(MenuHotkey, ArrowsInAListWithNothingSelectableStopAfterOneRound) {
    List l({"_", "_", "Off"});
    l.list.enabled[3] = 0;
    l.list.current = 2;
    EXPECT_EQ(VX_menu_hotkey(ext_key(80, KeyDown), &l.list), 2);
    EXPECT_EQ(VX_menu_hotkey(ext_key(72, KeyUp), &l.list), 2);
}

TEST(MenuHotkey, CancellingKeys) {
    List bar({"Choose", "Random", "eXit", "Print"});
    std::vector<InputEvent> cancel = {
        esc_key(),           ext_key(73, KeyPgUp), ext_key(81, KeyPgDn),
        ext_key(82, KeyIns), ext_key(83, KeyDel),  ext_key(59, KeyNone)};
    // Control characters 1 to 25 cancel, except 13, which is Enter and is checked separately
    // below.
    for (char c = 1; c <= 25; ++c) {
        if (c != 13)
            cancel.push_back(char_key(c));
    }
    for (const InputEvent& key : cancel) {
        EXPECT_EQ(VX_is_cancel_key(key), 1) << int(key.keyChar) << "/" << int(key.keyCode2);
        EXPECT_EQ(VX_menu_hotkey(key, &bar.list), -1);
    }
    // Enter is not a cancelling key but no text holds it.
    EXPECT_EQ(VX_is_cancel_key(char_key(13)), 0);
    EXPECT_EQ(VX_menu_hotkey(char_key(13), &bar.list), -1);
    // The code is 71 for each of these on purpose: the kind alone keeps them from cancelling.
    for (KeyKind k : {KeyHome, KeyEnd, KeyUp, KeyDown, KeyLeft, KeyRight})
        EXPECT_EQ(VX_is_cancel_key(ext_key(71, k)), 0) << k;
    EXPECT_EQ(VX_is_cancel_key(char_key('a')), 0);
    // 0 means there was no key at all, as distinct from -1 for a key that picks nothing.
    EXPECT_EQ(VX_menu_hotkey(InputEvent{}, &bar.list), 0) << "no key pending";
}

// Item 2's hot key A wins over the capital in "Alpha". Code 59 cancels in a list without hot keys,
// as tested above, so hot keys must be looked up before the cancelling keys.
TEST(MenuHotkey, ExplicitHotKeysComeFirst) {
    List l({"Alpha", "Beta"});
    l.list.hotChar[2] = 'A';
    EXPECT_EQ(VX_menu_hotkey(char_key('A'), &l.list), 2);
    l.list.hotChar[1] = 0;
    l.list.hotScan[1] = 59; // F1
    EXPECT_EQ(VX_menu_hotkey(ext_key(59, KeyNone), &l.list), 1);
}

} // namespace
