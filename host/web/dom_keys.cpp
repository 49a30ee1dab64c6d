/*
 * Turns a browser key press into PC keystrokes by filling a KeyEvent for the shared translator.
 * Presses must arrive in order, because the side of a held Alt is remembered from the last Alt
 * press.
 */
#include "host/web/dom_keys.h"

#include "pc/codepage.h"

namespace host::web {

DomStrokes DomKeyTranslator::strokes(const DomKey& k) {
    DomStrokes out;
    if (k.code == "AltLeft" || k.code == "AltRight") {
        rightAlt_ = k.code == "AltRight";
        return out;
    }
    // The key's own character without Shift, lower case, when it names one.
    const auto one = pc::first_utf8_char(k.key);
    // "Enter" begins with a one-byte character but is five bytes long, so it is a key's name; "é"
    // is two bytes, all one character.
    const bool typesOne = one && one->length == k.key.size();
    KeyEvent e;
    e.code = usage_from_dom_code(k.code).value_or(0);
    if (typesOne && one->cp < 0x80)
        e.symbol = static_cast<char32_t>(one->cp >= 'A' && one->cp <= 'Z' ? one->cp + 32 : one->cp);
    else if (typesOne)
        e.symbol = one->cp;
    e.mods.ctrl = k.ctrl;
    e.mods.shift = k.shift;
    // AltGr rules out left Alt, so a press never carries both sides.
    e.mods.leftAlt = k.alt && !rightAlt_ && !k.altGraph;
    e.mods.rightAlt = k.altGraph || (k.alt && rightAlt_);
    e.mods.numLock = k.numLock;
    e.mods.capsLock = k.capsLock;
    e.repeat = k.repeat;
    const KeyResult r = translator_.key_down(e);
    if (r.action == KeyAction::Keystroke)
        out.strokes.push_back(r.stroke);
    if (typesOne) {
        for (const TextKey& t : translator_.text(k.key)) {
            if (t.stroke)
                out.strokes.push_back(*t.stroke);
            else
                out.missing = true;
        }
    }
    return out;
}

} // namespace host::web
