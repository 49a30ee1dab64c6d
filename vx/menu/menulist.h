#pragma once
// The record behind every menu-like thing of the window kit (menu bar,
// pull-downs, the message box's answer, the chooser's menus and button bar),
// its allocation, and the key handling all menus share. Items are numbered
// from 1; index 0 of every per-item array is never used.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "gfx/rect.h"
#include "vx/core/metrics.h" // menuMouseMode

struct InputEvent;

inline constexpr int16_t kMenuMaxItems = 70;    // items 1..70
inline constexpr int16_t kMenuButtonItems = 24; // button items 1..24
inline constexpr int16_t kMenuTextSize = 80;    // bytes of an item text or title
inline constexpr int16_t kMenuTextMax = 79;     // characters an item text or title holds

// The text that makes an item a separator line.
inline constexpr std::string_view kMenuSeparator = "_";

struct MenuList {
    // Text buffers of kMenuTextSize bytes each, zero-terminated, owned by the
    // list from VX_menu_alloc to VX_menu_free; nullptr = not allocated.
    std::array<std::unique_ptr<char[]>, kMenuMaxItems + 1> itemText{};
    std::array<uint8_t, kMenuMaxItems + 1> enabled{};  // 1 = can be chosen
    std::array<Point, kMenuButtonItems + 1> itemPos{}; // relative to (left, top)
    std::array<uint8_t, kMenuButtonItems + 1> pressed{};
    int16_t endItemA = 0; // item whose pressed state ends a button wait; -1 = none
    int16_t endItemB = 0;
    int16_t lastShown = 0;
    int16_t firstShown = 0;
    int16_t layout = 0; // 3 = raised buttons at itemPos
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t dropX = 0; // menu bar: left x of the highlighted entry, -1 = none
    Rect box{};
    Rect titleBar{};
    Rect closeBox{};
    Rect rightBox{};
    Rect highlight{};                        // rectangle currently shown inverted
    std::array<char, kMenuTextSize> title{}; // empty = no title
    int16_t buttonCount = 0;
    int16_t count = 0;
    int16_t current = 0;
    uint8_t shadow = 0; // 1 = casts a drop shadow, saved with it
    std::array<uint8_t, kMenuMaxItems + 1> hotChar{};
    std::array<uint8_t, kMenuMaxItems + 1> hotScan{};
};

// Prepares list for n items: 80-byte empty texts, all enabled, current 1, no
// title, no highlight. status 0, or -1 for n > 70 (nothing changed) or no
// memory (the buffers taken so far stay).
void VX_menu_alloc(int16_t n, MenuList* list, int16_t* status);
// Frees the item buffers of items 1 to count.
void VX_menu_free(MenuList* list);

// Safe setters: the text is cut at 79 characters. An item outside 1..70 or
// without a buffer is left alone.
void VX_menu_set_text(MenuList* list, int16_t item, std::string_view text);
void VX_menu_set_title(MenuList* list, std::string_view text);
// The text of an item; "" for an item outside 1..70 or without a buffer.
std::string_view VX_menu_text(const MenuList* list, int16_t item);

// 1 when the texts are equal, else 0.
int16_t VX_text_equal(std::string_view a, std::string_view b);
// 1 when item i exists, is not a separator and is enabled.
int16_t VX_item_selectable(int16_t i, const MenuList* list);
// 1 for a key that closes a menu: Esc, PgUp, PgDn, Ins, Del, other extended
// keys but Home, End and the arrows, and the control characters 1 to 26 but
// Enter.
int16_t VX_is_cancel_key(const struct InputEvent& key);
// The item chosen by the key (explicit hot key, or a capital letter contained
// in an enabled item's text) or moved to (arrows, Home, End): >= 1, with
// current set to it; -1 = a cancelling key or no item holds the letter;
// 0 = any other key or none pending.
int16_t VX_menu_hotkey(const struct InputEvent& key, MenuList* list);
// Inverts the list's highlight rectangle once more, which removes it.
void VX_menu_unhighlight(MenuList* list);
