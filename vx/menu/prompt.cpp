#include "vx/menu/prompt.h"

#include <algorithm>
#include <array>
#include <string>

#include "pc/speech.h"
#include "vx/core/bounded_text.h"
#include "vx/core/vx.h"
#include "vx/menu/detail.h"
#include "vx/menu/line_buffer.h"
#include "vx/save/savestack.h"

using namespace vx_menu;

namespace {

using TextBuffer = std::array<char, kAnswerSize>;

using vx_core::copy_cut;

void draw_blanks(int count) {
    for (int i = 0; i < count; ++i)
        DrawString(" ");
}

std::string_view view_of(std::span<const char, kAnswerSize> text) {
    return {text.data(), static_cast<std::size_t>(line_length(text))};
}

// The line being edited and the cells that show it. A field that shows fewer
// cells than it holds scrolls to keep the caret in view.
struct Field {
    LineBuffer line;
    int16_t x = 0;
    int16_t baseline = 0;
    int16_t shown = 1; // cells shown
    bool scrolls = false;
    int16_t first = 0; // cells of the text scrolled out to the left
};

// Paints the field's cells and the padding round them in the background colour.
void paint_field(int16_t x, int16_t y, int16_t padX, int16_t padY, int16_t cells,
                 int16_t backColour) {
    Rect field;
    VX_set_rect(&field, i16(x - padX), i16(y - padY), i16(x + padX + cells * charWidth),
                i16(y + padY + lineHeight));
    CursorHidden hidden;
    SetFillPattern(1);
    SetPenColor(backColour);
    PaintRect(field);
}

bool caret_out_of_view(const Field& f) {
    return f.line.pos - 1 < f.first || f.line.pos - f.first > f.shown;
}

// Draws the text from the field's first cell, then blanksAfter blanks (a
// scrolling field blanks the cells after the text instead).
void redraw(Field& f, int blanksAfter) {
    MoveTo(f.x, f.baseline);
    if (!f.scrolls) {
        DrawString(view_of(f.line.text));
        draw_blanks(blanksAfter);
        return;
    }
    // The caret's blink is drawn over the cells, so it goes first.
    VX_caret_off();
    f.first = std::clamp<int16_t>(f.first, i16(f.line.pos - f.shown), i16(f.line.pos - 1));
    const std::string_view all = view_of(f.line.text);
    const std::string_view part =
        all.substr(std::min<std::size_t>(all.size(), static_cast<std::size_t>(f.first)),
                   static_cast<std::size_t>(f.shown));
    DrawString(part);
    draw_blanks(f.shown - static_cast<int>(part.size()));
}

// The keys that edit: Backspace, characters 27 to 255 (accented letters and
// box drawing are typed like any other; letting them end the edit lost the
// character), the caret moves, Del, Ins and Esc.
bool is_edit_key(uint8_t ch, uint16_t kind) {
    const bool printable = ch >= kEscChar;
    const bool editKey = line_edit_for_key(kind).has_value() || kind == KeyEsc || kind == KeyIns;
    return ch == kBackspaceChar || printable || editKey;
}

// A typed character (the first key replaces the text) or a Backspace.
void type_or_erase(Field& f, uint8_t ch, bool firstKey) {
    if (ch >= kEscChar) {
        if (firstKey) {
            if (!f.scrolls)
                draw_blanks(line_length(f.line.text) + 1);
            f.line.text[0] = '\0';
        }
        edit_line_buffer(f.line, LineEdit::Type, static_cast<char>(ch));
        redraw(f, 0);
    } else if (ch == kBackspaceChar && edit_line_buffer(f.line, LineEdit::Backspace)) {
        redraw(f, 1);
    }
}

// A key without a character: a caret move, Del, Ins, or Esc, which puts the
// text back as it was on entry. True when it ends the edit.
bool apply_key_kind(Field& f, uint16_t kind, const TextBuffer& saved, int16_t maxLen) {
    if (const auto edit = line_edit_for_key(kind)) {
        if (edit_line_buffer(f.line, *edit) && *edit == LineEdit::Delete)
            redraw(f, 1);
    } else if (kind == KeyIns) {
        f.line.insert = !f.line.insert;
        VX_caret_off();
        caretStyle = f.line.insert ? 1 : 0;
    } else if (kind == KeyEsc) {
        copy_cut(f.line.text, view_of(saved));
        f.line.pos = 1;
        redraw(f, std::max(0, maxLen - line_length(f.line.text)));
        VX_delay(375);
        return true;
    }
    return false;
}

// One edit key applied with the pointer hidden; true when it ends the edit.
bool apply_edit_key(Field& f, uint8_t ch, uint16_t kind, bool firstKey, const TextBuffer& saved,
                    int16_t maxLen) {
    CursorHidden hidden;
    type_or_erase(f, ch, firstKey);
    return ch == 0 && apply_key_kind(f, kind, saved, maxLen);
}

} // namespace

void VX_place_caret(int16_t x, int16_t baseline, int16_t pos) {
    VX_caret_off();
    caretX = i16(x + (pos - 1) * charWidth);
    caretY = baseline;
    MoveTo(caretX, caretY);
}

void VX_edit_line(int16_t x, int16_t y, int16_t padX, int16_t padY, int16_t maxLen, bool insertMode,
                  std::span<char, kAnswerSize> text, int16_t backColour, int16_t textColour,
                  int16_t shownCells) {
    maxLen = std::clamp<int16_t>(maxLen, 0, kAnswerMax);
    const int16_t shown = std::clamp<int16_t>(shownCells, 1, std::max<int16_t>(maxLen, 1));
    text[static_cast<std::size_t>(line_length(text))] = '\0';
    SetRasterOp(0);
    SetTextAlign(0, 1);
    VX_caret_off();
    caretStyle = insertMode ? 1 : 0;
    TextBuffer saved{};
    copy_cut(saved, view_of(text));

    paint_field(x, y, padX, padY, std::min(shown, maxLen), backColour);
    SetPenColor(textColour);
    SetBackColor(backColour);
    Field field{LineBuffer{text, maxLen, 1, insertMode}, x, i16(y + lineHeight), shown,
                shown < maxLen};
    {
        CursorHidden hidden;
        redraw(field, 0);
    }

    blinkOn = 1;
    bool firstKey = true;
    for (;;) {
        if (field.scrolls && caret_out_of_view(field)) {
            CursorHidden hidden;
            redraw(field, 0);
        }
        VX_place_caret(x, field.baseline, i16(field.line.pos - field.first));
        inputEvent.keyHit = 0;
        inputEvent.keyKind = 0;
        VX_wait_event(4);
        if (inputEvent.mouseButtons != 0)
            break;

        const uint8_t ch = inputEvent.keyChar;
        const uint16_t kind = inputEvent.keyKind;
        // A character the code page lacks is not typed, and the edit goes on.
        if (kind == KeyNoChar) {
            VX_missing_character_tone();
            continue;
        }
        if (!is_edit_key(ch, kind) || apply_edit_key(field, ch, kind, firstKey, saved, maxLen))
            break;
        firstKey = false;
    }
    blinkOn = 0;
    VX_caret_off();
}

PromptPlace VX_prompt_place(int16_t boxWidth, const Rect& screen, int16_t cellHeight,
                            int16_t hMargin, int16_t vMargin) {
    const int16_t y0 = i16(screen.bottom / 3);
    Rect box;
    VX_set_rect(&box, i16(screen.right / 3 - hMargin), y0, i16(screen.right / 3 + boxWidth),
                i16(y0 + 2 * cellHeight + 2 * vMargin));
    box = vx_core::fit_across(box, shadowDX, screen);
    const int16_t x0 = i16(box.left + hMargin);
    return {box, x0, i16(box.right - hMargin - x0)};
}

void VX_prompt(std::string_view prompt, std::span<char, kAnswerSize> answer,
               std::string_view initial) {
    // initial may lie in answer itself: take it before answer is written.
    TextBuffer start{};
    copy_cut(start, initial);
    const std::string_view initialText = view_of(start);

    PortGuard port;
    VirtualOff();
    SetTextAlign(0, 1);
    SetRasterOp(0);
    SetPenColor(colours.popupText);
    SetBackColor(colours.popupBack);

    const int16_t h = colours.hMargin;
    const int16_t v = colours.vMargin;
    const int16_t w = prompt.size() > initialText.size() ? i16(StringWidth(prompt) + 2 * h)
                                                         : i16(StringWidth(initialText) + h);
    const int16_t y0 = i16(screenRect.bottom / 3);
    const PromptPlace place = VX_prompt_place(w, screenRect, lineHeight, h, v);
    const Rect box = place.box;
    const int16_t x0 = place.x0;
    // A box cut at the screen's edge shows the prompt's beginning and a field
    // as wide as the box, which scrolls to keep the caret in view.
    const int room = place.room;
    const std::string_view question = vx_core::fitting_text(prompt, room);

    VX_save_under(box);
    {
        CursorHidden hidden;
        VX_draw_shadow(box);
        SetFillPattern(1);
        SetPenColor(colours.popupBack);
        PaintRect(box);
        SetPenColor(colours.frameColour);
        FrameRect(box);
        MoveTo(x0, i16(y0 + lineHeight + 1));
        SetPenColor(colours.popupText);
        SetBackColor(colours.popupBack);
        DrawString(question);
        SetBackColor(colours.popupBack);
        SetPenColor(colours.popupText);
    }

    pc::say(prompt);
    copy_cut(answer, initialText);
    const auto promptLen = static_cast<int16_t>(std::min<std::size_t>(prompt.size(), kAnswerMax));
    const int16_t maxLen = std::max(line_length(answer), promptLen);
    VX_wait_release(4);
    VX_edit_line(x0, i16(y0 + lineHeight + v + 2), 2, 0, maxLen, true, answer, colours.popupBack,
                 colours.popupText, i16(room / charWidth));
    pc::say(view_of(answer));

    inputEvent.keyHit = 0;
    VX_pop_rect(&kitStatus);
    VX_wait_release(4);
}
