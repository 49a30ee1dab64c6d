/*
 * Shows a message as the title of a pull-down with a single item and waits until the user answers
 * it. VX_message builds a temporary list, draws it, runs it and then restores the screen;
 * VX_message_with only joins two texts and passes them on.
 */
#include "vx/menu/message.h"

#include <algorithm>
#include <string>

#include "vx/core/vx.h"
#include "vx/menu/detail.h"
#include "vx/menu/menulist.h"
#include "vx/menu/pulldown.h"
#include "vx/save/savestack.h"

using namespace vx_menu;

namespace {
constexpr std::string_view kAnswerLine = "(enter or mouse button)";
}

void VX_message(std::string_view text) {
    PortGuard port;
    VirtualOff();
    Rect sr;
    ScreenRect(&sr);

    const std::string_view message =
        text.substr(0, std::min<std::size_t>(text.size(), kMenuTextMax));
    MenuList list{};
    VX_menu_alloc(1, &list, &kitStatus);
    // Centred under the part of the message a screen-wide box shows, so a
    // message cut at the screen's edge keeps its answer line in view.
    const std::size_t shown =
        vx_core::fitting_text(message, sr.right - sr.left - shadowDX - 2 * colours.hMargin).size();
    std::string answer;
    // The test also keeps the unsigned subtraction from wrapping. A shown message of 43 characters
    // puts 10 blanks before the 23 of the answer line.
    if (shown > kAnswerLine.size())
        answer.assign((shown - kAnswerLine.size()) / 2, ' ');
    answer += kAnswerLine;
    VX_menu_set_text(&list, 1, answer);
    VX_menu_set_title(&list, message);

    if (message.size() > VX_menu_text(&list, 1).size())
        list.left = i16((sr.right - StringWidth(message) + 2 * charWidth) / 2);
    else
        list.left = i16((sr.right - StringWidth(VX_menu_text(&list, 1))) / 2);
    list.top = i16(sr.bottom / 2);

    VX_pull_draw(&list, true);
    VX_pull_title(&list, true);

    // A button still held from before must come up first, or it could answer the box at once.
    do {
        ReadMouse(&inputEvent.mouseX, &inputEvent.mouseY, &inputEvent.cursorLevel,
                  &inputEvent.mouseButtons);
    } while (inputEvent.mouseButtons != 0);

    inputEvent.keyHit = 0;
    int16_t choice = 0;
    VX_pull_run(&list, &choice, true);

    inputEvent.keyHit = 0;
    // One pop for each of the two drawing calls made with true; keep the numbers equal.
    VX_pop_rect(&kitStatus);
    VX_pop_rect(&kitStatus);
    VX_wait_release(4);
    VX_menu_free(&list);
}

void VX_message_with(std::string_view prefix, std::string_view suffix) {
    std::string joined(prefix);
    joined += suffix;
    // Tested first because resize would pad a shorter text with zero characters.
    if (joined.size() > static_cast<std::size_t>(kMenuTextMax))
        joined.resize(kMenuTextMax);
    VX_message(joined);
}
