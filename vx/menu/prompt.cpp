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
    const bool scrolls = shown < maxLen;
    text[static_cast<std::size_t>(line_length(text))] = '\0';
    SetRasterOp(0);
    SetTextAlign(0, 1);
    VX_caret_off();
    caretStyle = insertMode ? 1 : 0;
    TextBuffer saved{};
    copy_cut(saved, view_of(text));

    Rect field;
    VX_set_rect(&field, i16(x - padX), i16(y - padY),
                i16(x + padX + std::min(shown, maxLen) * charWidth), i16(y + padY + lineHeight));
    {
        CursorHidden hidden;
        SetFillPattern(1);
        SetPenColor(backColour);
        PaintRect(field);
    }
    const int16_t baseline = i16(y + lineHeight);
    SetPenColor(textColour);
    SetBackColor(backColour);
    LineBuffer line{text, maxLen, 1, insertMode};
    int16_t first = 0; // cells of the text scrolled out to the left
    auto follow_caret = [&] {
        first = std::clamp<int16_t>(first, i16(line.pos - shown), i16(line.pos - 1));
    };
    auto redraw = [&](int blanksAfter) {
        MoveTo(x, baseline);
        if (!scrolls) {
            DrawString(view_of(text));
            draw_blanks(blanksAfter);
            return;
        }
        // The caret's blink is drawn over the cells, so it goes first.
        VX_caret_off();
        follow_caret();
        const std::string_view all = view_of(text);
        const std::string_view part =
            all.substr(std::min<std::size_t>(all.size(), static_cast<std::size_t>(first)),
                       static_cast<std::size_t>(shown));
        DrawString(part);
        draw_blanks(shown - static_cast<int>(part.size()));
    };
    {
        CursorHidden hidden;
        redraw(0);
    }

    blinkOn = 1;
    bool firstKey = true;
    for (;;) {
        if (scrolls && (line.pos - 1 < first || line.pos - first > shown)) {
            CursorHidden hidden;
            redraw(0);
        }
        VX_place_caret(x, baseline, i16(line.pos - first));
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
        // Characters 128 to 255 (accented letters, box drawing) are typed
        // like any other; letting them end the edit lost the character.
        const bool printable = ch >= kEscChar;
        const bool editKey =
            line_edit_for_key(kind).has_value() || kind == KeyEsc || kind == KeyIns;
        if (!(ch == kBackspaceChar || printable || editKey))
            break;

        CursorHidden hidden;
        if (printable) {
            if (firstKey) {
                if (!scrolls)
                    draw_blanks(line_length(text) + 1);
                text[0] = '\0';
            }
            edit_line_buffer(line, LineEdit::Type, static_cast<char>(ch));
            redraw(0);
        } else if (ch == kBackspaceChar && edit_line_buffer(line, LineEdit::Backspace)) {
            redraw(1);
        }
        firstKey = false;
        if (ch != 0) {
            continue;
        }
        if (const auto edit = line_edit_for_key(kind)) {
            if (edit_line_buffer(line, *edit) && *edit == LineEdit::Delete)
                redraw(1);
        } else if (kind == KeyIns) {
            line.insert = !line.insert;
            VX_caret_off();
            caretStyle = line.insert ? 1 : 0;
        } else if (kind == KeyEsc) {
            copy_cut(text, view_of(saved));
            line.pos = 1;
            redraw(std::max(0, maxLen - line_length(text)));
            VX_delay(375);
            break;
        }
    }
    blinkOn = 0;
    VX_caret_off();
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
    Rect box;
    VX_set_rect(&box, i16(screenRect.right / 3 - h), y0, i16(screenRect.right / 3 + w),
                i16(y0 + 2 * lineHeight + 2 * v));
    box = vx_core::fit_across(box, shadowDX);
    const int16_t x0 = i16(box.left + h);
    // A box cut at the screen's edge shows the prompt's beginning and a field
    // as wide as the box, which scrolls to keep the caret in view.
    const int room = box.right - h - x0;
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
