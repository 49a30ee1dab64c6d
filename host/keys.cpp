#include "host/keys.h"

#include <array>
#include <utility>

#include "pc/codepage.h"

namespace host {
namespace {

using K = pc::HostKey;

std::optional<pc::HostKey> named_key(uint16_t code, bool numLock) {
    // With Num Lock off the keypad digits are the cursor keys, as on a PC;
    // with it on they come as text.
    if (!numLock) {
        // Keypad 1 to 9; 5 has no cursor key.
        constexpr std::array<std::optional<K>, 9> kKeypad = {
            K::End, K::Down, K::PgDn, K::Left, std::nullopt, K::Right, K::Home, K::Up, K::PgUp};
        if (code >= usage::kKp1 && code <= usage::kKp9)
            return kKeypad[code - usage::kKp1];
        if (code == usage::kKp0)
            return K::Ins;
        if (code == usage::kKpPeriod)
            return K::Del;
    }
    switch (code) {
    case usage::kEnter:
    case usage::kKpEnter:
        return K::Enter;
    case usage::kEscape:
        return K::Esc;
    case usage::kTab:
        return K::Tab;
    case usage::kBackspace:
        return K::Backspace;
    case usage::kUp:
        return K::Up;
    case usage::kDown:
        return K::Down;
    case usage::kLeft:
        return K::Left;
    case usage::kRight:
        return K::Right;
    case usage::kPageUp:
        return K::PgUp;
    case usage::kPageDown:
        return K::PgDn;
    case usage::kHome:
        return K::Home;
    case usage::kEnd:
        return K::End;
    case usage::kInsert:
        return K::Ins;
    case usage::kDelete:
        return K::Del;
    default:
        break;
    }
    if (code >= usage::kF1 && code <= usage::kF10)
        return static_cast<K>(static_cast<int>(K::F1) + (code - usage::kF1));
    return std::nullopt;
}

KeyResult stroke_of(std::optional<pc::Keystroke> k) {
    // A key the PC has no keystroke for is still taken whole.
    if (!k)
        return {KeyAction::None, {}, true};
    return {KeyAction::Keystroke, *k, true};
}

// PC scan codes by HID usage, 0x00 to 0x64 (IntlBackslash).
constexpr std::array<uint8_t, 0x65> kUsageScans = {
    0,  0,  0,  0,                                                  // 0x00: no key
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, // A .. P
    16, 19, 31, 20, 22, 47, 17, 45, 21, 44,                         // Q .. Z
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11,                         // 1 .. 0
    28, 1,  14, 15, 57,                                             // Enter Esc BS Tab Space
    12, 13, 26, 27, 43, 43, 39, 40, 41, 51, 52, 53,                 // - = [ ] \ # ; ' ` , . /
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88,             // Caps Lock, F1 .. F12
    0,  70, 0,                                      // Print Screen, Scroll Lock, Pause
    82, 71, 73, 83, 79, 81, 77, 75, 80, 72,         // Ins Home PgUp Del End PgDn Right Left Down Up
    69, 53, 55, 74, 78, 28,                         // Num Lock, keypad / * - + Enter
    79, 80, 81, 75, 76, 77, 71, 72, 73, 82, 83, 86, // keypad 1 .. 9, 0, point; IntlBackslash
};

} // namespace

uint8_t scan_of_usage(uint16_t code) {
    return code < kUsageScans.size() ? kUsageScans[code] : 0;
}

std::optional<uint16_t> usage_of_us_char(char c) {
    const uint8_t scan = pc::us_scan_of(static_cast<uint8_t>(c));
    if (scan == 0)
        return std::nullopt;
    // The typing keys run from A to /; the first with the scan code is it.
    for (uint16_t u = usage::kA; u <= 0x38; ++u) {
        if (kUsageScans[u] == scan)
            return u;
    }
    return std::nullopt;
}

KeyResult translate_key_down(const KeyEvent& e) {
    const pc::Modifiers mods{e.mods.ctrl, e.mods.leftAlt, e.mods.shift};
    if ((e.code == usage::kEnter || e.code == usage::kKpEnter) && mods.alt && !mods.ctrl)
        return {e.repeat ? KeyAction::None : KeyAction::ToggleFullScreen, {}, true};
    if (e.code == usage::kF12 && !e.repeat)
        return {e.mods.shift ? KeyAction::RepeatSpeech : KeyAction::Screenshot, {}, true};
    if (e.code == usage::kF12)
        return {KeyAction::None, {}, true};
    if (auto k = named_key(e.code, e.mods.numLock))
        return stroke_of(pc::translate_key(*k, mods));
    // With Ctrl or Alt (not both, which is AltGr) a letter or Space is a key
    // of its own; otherwise the character comes as text. A letter key whose
    // layout character is not ASCII is its US letter.
    if (mods.ctrl != mods.alt) {
        const uint8_t scan = scan_of_usage(e.code);
        if (e.symbol >= U'a' && e.symbol <= U'z')
            return stroke_of(
                pc::translate_key(K::Char, mods, static_cast<uint8_t>(e.symbol), scan));
        if (e.code >= usage::kA && e.code <= usage::kZ && (e.symbol == 0 || e.symbol >= 0x80)) {
            const auto us = static_cast<uint8_t>('a' + (e.code - usage::kA));
            return stroke_of(pc::translate_key(K::Char, mods, us, scan));
        }
        if (e.symbol == U' ')
            return stroke_of(pc::translate_key(K::Space, mods));
    }
    return {};
}

namespace {

// One character typed on the key of scan code scan (0: no known key): its
// keystroke; where the page lacks it, the key alone, or nothing without a key.
std::optional<pc::Keystroke> typed_on(char32_t cp, uint8_t scan) {
    const auto ch = pc::printable_to_page(cp);
    if (!ch)
        return scan != 0 ? std::optional(pc::key_only(scan)) : std::nullopt;
    if (*ch == ' ')
        return pc::translate_key(K::Space, {});
    return pc::translate_key(K::Char, {}, *ch, scan);
}

} // namespace

std::vector<TextKey> translate_text(std::string_view utf8) {
    std::vector<TextKey> out;
    while (!utf8.empty()) {
        auto d = pc::first_utf8_char(utf8);
        if (!d)
            break;
        utf8.remove_prefix(d->length);
        out.push_back({d->cp, typed_on(d->cp, 0)});
    }
    return out;
}

KeyResult KeyTranslator::key_down(const KeyEvent& e) {
    KeyResult r = translate_key_down(e);
    eatText_ = r.eatsText;
    last_ = e;
    return r;
}

std::vector<TextKey> KeyTranslator::text(std::string_view utf8) {
    const std::optional<KeyEvent> key = std::exchange(last_, std::nullopt);
    if (std::exchange(eatText_, false))
        return {};
    std::vector<TextKey> out = translate_text(utf8);
    // One character is the key's own: it keeps the key's scan code.
    if (key && out.size() == 1)
        out[0].stroke = typed_on(out[0].cp, scan_of_usage(key->code));
    return out;
}

void KeyTranslator::end_key() {
    last_.reset();
    eatText_ = false;
}

std::optional<uint16_t> usage_from_dom_code(std::string_view code) {
    auto suffix = [&](std::string_view prefix) -> std::optional<char> {
        if (code.size() == prefix.size() + 1 && code.substr(0, prefix.size()) == prefix)
            return code.back();
        return std::nullopt;
    };
    if (auto c = suffix("Key"); c && *c >= 'A' && *c <= 'Z')
        return static_cast<uint16_t>(usage::kA + (*c - 'A'));
    if (auto c = suffix("Digit"); c && *c >= '0' && *c <= '9')
        return static_cast<uint16_t>(*c == '0' ? usage::k0 : usage::k1 + (*c - '1'));
    if (auto c = suffix("Numpad"); c && *c >= '0' && *c <= '9')
        return static_cast<uint16_t>(*c == '0' ? usage::kKp0 : usage::kKp1 + (*c - '1'));
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        const int n = code.size() == 2 ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0');
        if (n >= 1 && n <= 12 && code[1] != '0')
            return static_cast<uint16_t>(usage::kF1 + n - 1);
    }
    static constexpr std::pair<std::string_view, uint16_t> kNamed[] = {
        {"Enter", usage::kEnter},
        {"Escape", usage::kEscape},
        {"Backspace", usage::kBackspace},
        {"Tab", usage::kTab},
        {"Space", usage::kSpace},
        {"Minus", 0x2D},
        {"Equal", 0x2E},
        {"BracketLeft", 0x2F},
        {"BracketRight", 0x30},
        {"Backslash", 0x31},
        {"Semicolon", 0x33},
        {"Quote", 0x34},
        {"Backquote", 0x35},
        {"Comma", 0x36},
        {"Period", 0x37},
        {"Slash", 0x38},
        {"CapsLock", 0x39},
        {"PrintScreen", 0x46},
        {"ScrollLock", 0x47},
        {"Pause", 0x48},
        {"Insert", usage::kInsert},
        {"Home", usage::kHome},
        {"PageUp", usage::kPageUp},
        {"Delete", usage::kDelete},
        {"End", usage::kEnd},
        {"PageDown", usage::kPageDown},
        {"ArrowRight", usage::kRight},
        {"ArrowLeft", usage::kLeft},
        {"ArrowDown", usage::kDown},
        {"ArrowUp", usage::kUp},
        {"NumLock", 0x53},
        {"NumpadDivide", 0x54},
        {"NumpadMultiply", 0x55},
        {"NumpadSubtract", 0x56},
        {"NumpadAdd", 0x57},
        {"NumpadEnter", usage::kKpEnter},
        {"NumpadDecimal", usage::kKpPeriod},
        {"IntlBackslash", 0x64},
        {"ControlLeft", 0xE0},
        {"ShiftLeft", 0xE1},
        {"AltLeft", 0xE2},
        {"MetaLeft", 0xE3},
        {"ControlRight", 0xE4},
        {"ShiftRight", 0xE5},
        {"AltRight", 0xE6},
        {"MetaRight", 0xE7},
    };
    for (const auto& [name, u] : kNamed) {
        if (name == code)
            return u;
    }
    return std::nullopt;
}

} // namespace host
