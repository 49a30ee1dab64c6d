/*
 * Turns host key presses and key names into pairs of a character and a scan code, and queues such
 * pairs for the program to read. Translation only returns a keystroke; it reaches the one shared
 * queue when somebody passes it to kbd_push. Tests and waiting reads first call the host link's
 * on_key_test, which gives the host its chance to push keys. A reader may take whole keystrokes or
 * single bytes, and an extended key half read as bytes is remembered between calls.
 */
#include "pc/keyboard.h"

#include <array>
#include <cctype>
#include <string>

#include "pc/host_link.h"

namespace pc {
namespace {

constexpr int kBufferSize = 16;

// Ring buffer: keys[head] is the oldest keystroke and the count entries from there on, wrapping at
// the end, are waiting. pendingScan is -1 when no second byte is owed.
struct Buffer {
    std::array<Keystroke, kBufferSize> keys{};
    int head = 0;
    int count = 0;
    int pendingScan = -1; // second code of an extended key whose 0 was read
};
Buffer g_kbd;

// Leaves k untouched when the queue is empty.
bool take(Keystroke& k) {
    if (g_kbd.count == 0)
        return false;
    k = g_kbd.keys[g_kbd.head];
    g_kbd.head = (g_kbd.head + 1) % kBufferSize;
    --g_kbd.count;
    return true;
}

// Scan codes of the US keyboard for the printable ASCII characters (shifted
// or not); 0 where no key types the character.
constexpr std::array<uint8_t, 128> make_char_scans() {
    std::array<uint8_t, 128> t{};
    constexpr const char* rows[] = {
        "1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)", "-_", "=+",
    };
    // Both characters of a key share its code, counted up from 2: '1' and '!' get 2, '=' and '+'
    // get 13.
    for (int i = 0; i < 12; ++i) {
        t[static_cast<unsigned char>(rows[i][0])] = static_cast<uint8_t>(2 + i);
        t[static_cast<unsigned char>(rows[i][1])] = static_cast<uint8_t>(2 + i);
    }
    constexpr const char* letters[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // Scan code of the first key in each letter row; the rest follow in sequence, so 'd', at index
    // 2 of the second row, gets 30 + 2 = 32.
    constexpr uint8_t first[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; letters[r][i] != '\0'; ++i) {
            char c = letters[r][i];
            t[static_cast<unsigned char>(c)] = static_cast<uint8_t>(first[r] + i);
            t[static_cast<unsigned char>(c - 'a' + 'A')] = static_cast<uint8_t>(first[r] + i);
        }
    }
    constexpr std::pair<const char*, uint8_t> others[] = {
        {"[{", 26},  {"]}", 27}, {";:", 39}, {"'\"", 40}, {"`~", 41},
        {"\\|", 43}, {",<", 51}, {".>", 52}, {"/?", 53},
    };
    for (const auto& [chars, scan] : others) {
        t[static_cast<unsigned char>(chars[0])] = scan;
        t[static_cast<unsigned char>(chars[1])] = scan;
    }
    t[' '] = 57;
    return t;
}
constexpr std::array<uint8_t, 128> kCharScan = make_char_scans();

// Character 0 marks an extended key, which only its scan code identifies; kbd_read hands it out as
// two bytes.
constexpr Keystroke ext(int scan) {
    return Keystroke{0, static_cast<uint8_t>(scan)};
}
constexpr Keystroke key(int ch, int scan) {
    return Keystroke{static_cast<uint8_t>(ch), static_cast<uint8_t>(scan)};
}

// A keyScan of 0 means the key is not known, and the US layout supplies the code. Shift is not
// looked at, since ch is already the shifted character.
std::optional<Keystroke> translate_char(Modifiers mods, uint8_t ch, uint8_t keyScan = 0) {
    const uint8_t usScan = us_scan_of(ch);
    const uint8_t scan = keyScan != 0 ? keyScan : usScan;
    // isalpha depends on the locale and may accept bytes above 127, for which the Ctrl+letter
    // arithmetic below would be meaningless.
    bool letter = std::isalpha(ch) != 0 && ch < 128;
    bool digit = ch >= '0' && ch <= '9';
    if (mods.ctrl && mods.alt)
        return std::nullopt;
    if (mods.alt) {
        if (letter)
            return ext(usScan); // Alt+letter: 0 and the letter key's scan code
        // Alt+1 to Alt+9 give 120 to 128, and Alt+0 follows with 129, as 0 sits after 9 on the
        // keyboard.
        if (digit)
            return ext(ch == '0' ? 129 : 120 + (ch - '1'));
        if (ch == '-' || ch == '_')
            return ext(130);
        if (ch == '=' || ch == '+')
            return ext(131);
        return std::nullopt;
    }
    if (mods.ctrl) {
        // Either case gives the control codes 1 to 26: for 'c', 67 - 65 + 1 = 3.
        if (letter)
            return key(std::toupper(ch) - 'A' + 1, scan);
        switch (ch) {
        case ' ':
            return key(' ', scan);
        case '[':
        case '{':
            return key(27, scan);
        case '\\':
        case '|':
            return key(28, scan);
        case ']':
        case '}':
            return key(29, scan);
        case '6':
        case '^':
            return key(30, scan);
        case '-':
        case '_':
            return key(31, scan);
        // The control code here would be 0, which already marks extended keys, so the key is sent
        // as one, with the scan code of the 2 key.
        case '2':
        case '@':
            return ext(3);
        default:
            return std::nullopt;
        }
    }
    return key(ch, scan);
}

} // namespace

// A full queue refuses the new keystroke and keeps the older ones. The free slot wraps: with head
// 14 and count 3 it is 17 % 16 = 1.
bool kbd_push(Keystroke k) {
    if (g_kbd.count == kBufferSize)
        return false;
    g_kbd.keys[(g_kbd.head + g_kbd.count) % kBufferSize] = k;
    ++g_kbd.count;
    return true;
}

// The host goes first, so a key it pushes during this call is already reported. An owed second
// byte counts as a hit too.
bool kbd_hit() {
    host_link().on_key_test();
    return g_kbd.pendingScan >= 0 || g_kbd.count > 0;
}

// If kbd_read has handed out only the 0 of an extended key, that key is returned whole, without
// asking the host.
Keystroke kbd_read_key() {
    if (g_kbd.pendingScan >= 0) {
        const Keystroke rest{0, static_cast<uint8_t>(g_kbd.pendingScan)};
        g_kbd.pendingScan = -1;
        return rest;
    }
    Keystroke k;
    // Waits for as long as nothing is queued; keys pushed from within on_key_test end the loop.
    for (;;) {
        host_link().on_key_test();
        if (take(k))
            return k;
    }
}

// One byte at a time: Up arrives as 0, then 72 on the next call.
uint8_t kbd_read() {
    if (g_kbd.pendingScan >= 0)
        return kbd_read_key().scan;
    const Keystroke k = kbd_read_key();
    if (k.ch == 0)
        g_kbd.pendingScan = k.scan;
    return k.ch;
}

uint8_t us_scan_of(uint8_t ch) {
    return ch < 128 ? kCharScan[ch] : 0;
}

// Searches the capitals only, as both cases share a code: 30 gives 'A'. The result is 0 when no
// letter has the code.
char us_letter_of(uint8_t scan) {
    for (unsigned char c = 'A'; c <= 'Z'; ++c) {
        if (kCharScan[c] == scan)
            return static_cast<char>(c);
    }
    return 0;
}

// Neither polls the host nor counts an owed second byte, so it can be 0 while kbd_hit is true.
int kbd_count() {
    return g_kbd.count;
}

// Also drops an owed second byte, so the next read starts on a fresh key.
void kbd_clear() {
    g_kbd = Buffer{};
}

// No value means that the combination types nothing. Where several modifiers are held on a
// function key, Alt wins over Ctrl and Ctrl over Shift.
std::optional<Keystroke> translate_key(HostKey hk, Modifiers mods, uint8_t ch, uint8_t scan) {
    const bool c = mods.ctrl, a = mods.alt, s = mods.shift;
    if (hk >= HostKey::F1 && hk <= HostKey::F10) {
        // Needs F1 to F10 to be consecutive in HostKey. Ctrl+F3 has n = 2 and gives 94 + 2 = 96.
        int n = static_cast<int>(hk) - static_cast<int>(HostKey::F1);
        if (a)
            return ext(104 + n);
        if (c)
            return ext(94 + n);
        if (s)
            return ext(84 + n);
        return ext(59 + n);
    }
    switch (hk) {
    case HostKey::Char:
        return translate_char(mods, ch, scan);
    case HostKey::Space:
        return translate_char(mods, ' ');
    case HostKey::Enter:
        if (a)
            return std::nullopt;
        return c ? key(10, 28) : key(13, 28);
    case HostKey::Esc:
        if (a)
            return std::nullopt;
        return key(27, 1);
    case HostKey::Tab:
        if (c || a)
            return std::nullopt;
        return s ? ext(15) : key(9, 15);
    case HostKey::Backspace:
        if (a)
            return std::nullopt;
        return c ? key(127, 14) : key(8, 14);
    default:
        break;
    }
    if (a)
        return std::nullopt;
    // Navigation keys: the plain scan code, or the BIOS's Ctrl variant.
    struct Nav {
        HostKey k;
        int plain;
        int ctrl; // 0 = no Ctrl keystroke
    };
    constexpr Nav nav[] = {
        {HostKey::Up, 72, 0},      {HostKey::Down, 80, 0},   {HostKey::Left, 75, 115},
        {HostKey::Right, 77, 116}, {HostKey::PgUp, 73, 132}, {HostKey::PgDn, 81, 118},
        {HostKey::Home, 71, 119},  {HostKey::End, 79, 117},  {HostKey::Ins, 82, 0},
        {HostKey::Del, 83, 0},
    };
    // Shift makes no difference here. Ctrl+Left gives 115, while Ctrl+Up, with 0 in its column,
    // gives nothing.
    for (const Nav& n : nav) {
        if (n.k == hk) {
            if (!c)
                return ext(n.plain);
            if (n.ctrl == 0)
                return std::nullopt;
            return ext(n.ctrl);
        }
    }
    return std::nullopt;
}

std::optional<Keystroke> keystroke_by_name(std::string_view name) {
    if (name.size() == 1) {
        // A character names its key only when it is printable: a control
        // byte (NUL would read as an extended key of scan code 0) or a lone
        // byte above 7Fh is no key name.
        const auto ch = static_cast<uint8_t>(name[0]);
        if (ch < 0x20 || ch > 0x7E)
            return std::nullopt;
        return translate_char(Modifiers{}, ch);
    }
    Modifiers mods;
    auto strip = [&](std::string_view prefix, bool& flag) {
        // The name must be longer than the prefix, so something is left to name the key; a bare
        // "ctrl+" stays whole and matches nothing.
        if (name.size() > prefix.size()) {
            bool same = true;
            for (size_t i = 0; i < prefix.size(); ++i)
                same = same && std::tolower(static_cast<unsigned char>(name[i])) == prefix[i];
            if (same) {
                name.remove_prefix(prefix.size());
                flag = true;
                return true;
            }
        }
        return false;
    };
    // Prefixes may come in any order and case, one taken per round: "Shift+Ctrl+F1" sets both
    // flags and leaves "F1".
    while (strip("ctrl+", mods.ctrl) || strip("alt+", mods.alt) || strip("shift+", mods.shift)) {
    }
    if (name.size() == 1) {
        auto ch = static_cast<uint8_t>(name[0]);
        // Ctrl+x and Alt+x name the letter key, whatever the case written.
        if (!mods.ctrl && !mods.alt && mods.shift)
            return std::nullopt;
        return translate_char(mods, ch);
    }
    struct Named {
        const char* name;
        HostKey key;
    };
    constexpr Named names[] = {
        {"enter", HostKey::Enter}, {"esc", HostKey::Esc},
        {"tab", HostKey::Tab},     {"backspace", HostKey::Backspace},
        {"space", HostKey::Space}, {"up", HostKey::Up},
        {"down", HostKey::Down},   {"left", HostKey::Left},
        {"right", HostKey::Right}, {"pgup", HostKey::PgUp},
        {"pgdn", HostKey::PgDn},   {"home", HostKey::Home},
        {"end", HostKey::End},     {"ins", HostKey::Ins},
        {"del", HostKey::Del},     {"f1", HostKey::F1},
        {"f2", HostKey::F2},       {"f3", HostKey::F3},
        {"f4", HostKey::F4},       {"f5", HostKey::F5},
        {"f6", HostKey::F6},       {"f7", HostKey::F7},
        {"f8", HostKey::F8},       {"f9", HostKey::F9},
        {"f10", HostKey::F10},
    };
    std::string lower(name);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // A known name can still give nothing, as "alt+up" does, because translate_key has the last
    // word.
    for (const Named& n : names) {
        if (lower == n.name)
            return translate_key(n.key, mods);
    }
    return std::nullopt;
}

} // namespace pc
