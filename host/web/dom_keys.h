#pragma once
// A DOM key press (KeyboardEvent.code, .key and the modifiers) as PC
// keystrokes, through the host key table every backend shares.
#include <string_view>
#include <vector>

#include "host/keys.h"
#include "pc/keyboard.h"

namespace host::web {

struct DomKey {
    std::string_view code; // the physical key: "KeyA", "Enter", "Numpad8", "AltLeft"
    std::string_view key;  // what it types or names: "a", "A", "Enter", "ArrowUp"
    bool ctrl = false;
    bool alt = false;      // Alt held; its side comes from the last Alt key pressed
    bool altGraph = false; // AltGr held (the layout's third level)
    bool shift = false;
    bool numLock = false;
    bool capsLock = false;
    bool repeat = false;
};

struct DomStrokes {
    std::vector<pc::Keystroke> strokes; // none for a lone Shift, one for most keys
    bool missing = false;               // it typed a character code page 437 does not have
};

class DomKeyTranslator {
  public:
    DomStrokes strokes(const DomKey& k);

  private:
    KeyTranslator translator_;
    bool rightAlt_ = false; // the Alt held is AltRight (AltGr on many layouts)
};

} // namespace host::web
