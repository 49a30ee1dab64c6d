#include "click_places.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/frame.h"
#include "gfx/gfx.h"
#include "support/headless_run.h"
#include "vx/core/vx.h"
#include "vx/menu/menu.h"
#include "vx/save/savestack.h"

namespace scenario {
namespace {

void fill(MenuList* list, std::initializer_list<std::string_view> items) {
    int16_t status = 0;
    VX_menu_alloc(static_cast<int16_t>(items.size()), list, &status);
    int16_t i = 1;
    for (const auto text : items)
        VX_menu_set_text(list, i++, text);
}

// The row's band of a drawn pull-down.
Rect row_band(const MenuList& list, int16_t row) {
    const auto top = static_cast<int16_t>(list.top + colours.vMargin + (row - 1) * lineHeight);
    return Rect{list.box.left, top, list.box.right, static_cast<int16_t>(top + lineHeight)};
}

// Picks the entry the pending key names, hangs the pull-down under it and
// takes both down again.
void probe_entry(MenuList* bar, MenuList* pulldown, Rect* entry, Rect* row) {
    int16_t choice = 0;
    VX_bar_choose(&choice, bar);
    *entry = bar->highlight;
    VX_bar_drop(bar, pulldown);
    VX_pull_draw(pulldown, true);
    *row = row_band(*pulldown, 1);
    VX_pop_rect(&kitStatus);
    VX_menu_unhighlight(bar);
}

std::vector<uint8_t> screen_now() {
    const auto f = gfx::frame_pixels();
    return {f.begin(), f.end()};
}

std::vector<uint8_t> boxFrame;
bool boxTaken = false;

} // namespace

ClickPlaces ProbeClickPlaces(std::string_view display, std::string_view message) {
    zk::test::HeadlessRun run(display, "key x\nkey p\nkey Enter\n");
    VX_open(run.argc(), run.argv());
    ClickPlaces p;
    p.screen = screenRect;
    // The bar as the memo program builds it.
    MenuList bar{}, exitMenu{}, printMenu{};
    fill(&bar, {"Choose", "Random", "eXit", "Print"});
    bar.left = shadowDX;
    bar.top = shadowDY;
    bar.right = screenRect.right;
    fill(&exitMenu, {"eXit"});
    fill(&printMenu, {"Print"});
    VX_bar_draw(&bar, false);
    probe_entry(&bar, &exitMenu, &p.exitEntry, &p.exitRow);
    probe_entry(&bar, &printMenu, &p.printEntry, &p.printRow);

    // The message box: the pixels it draws in the frame colour, from the
    // title bar's top to the box's bottom edge (its shadow has its own).
    const std::vector<uint8_t> before = screen_now();
    boxTaken = false;
    pollHookAfter = [] {
        if (!boxTaken) {
            boxTaken = true;
            boxFrame = screen_now();
        }
    };
    VX_message(message);
    pollHookAfter = nullptr;
    const int w = screenRect.right + 1;
    Rect box{static_cast<int16_t>(w), static_cast<int16_t>(screenRect.bottom + 1), -1, -1};
    for (std::size_t i = 0; i < boxFrame.size() && i < before.size(); ++i) {
        if (boxFrame[i] != before[i] && boxFrame[i] == colours.frameColour) {
            const auto x = static_cast<int16_t>(static_cast<int>(i) % w);
            const auto y = static_cast<int16_t>(static_cast<int>(i) / w);
            box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
        }
    }
    // Below the title bar: one row between two margins.
    box.top = static_cast<int16_t>(box.bottom - lineHeight - 2 * colours.vMargin);
    p.messageBox = box;
    p.answerLine = Rect{box.left, static_cast<int16_t>(box.top + colours.vMargin), box.right,
                        static_cast<int16_t>(box.top + colours.vMargin + lineHeight)};
    VX_menu_free(&bar);
    VX_menu_free(&exitMenu);
    VX_menu_free(&printMenu);
    VX_close();
    return p;
}

} // namespace scenario
