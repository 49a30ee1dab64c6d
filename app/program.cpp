// The program's entry and its command loop over the menu bar.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/memo.h"
#include "app/program.h"
#include "app/random_pick.h"
#include "gfx/gfx.h"
#include "pc/clock.h"
#include "pc/dosfiles.h"
#include "pc/dosnames.h"
#include "pc/messages.h"
#include "pc/speech.h"
#include "vx/chooser/chooser.h"
#include "vx/core/vx.h"
#include "vx/menu/menu.h"
#include "vx/save/savestack.h"

namespace {

constexpr std::string_view kGreeting = "Zonkle Memo 1.0 (c) 2026 Zonkle Memo";
// The widest message a box shows whole on a 320-pixel screen.
static_assert(kGreeting.size() <= 36);
constexpr const char* kTemplatePattern = "*.zk";

// Zero-initialised for the whole run, as the menu code expects of them.
MenuList menuBar;
MenuList exitMenu;
MenuList printMenu;
bool quitRequested = false;

enum Choice : int16_t { ChooseItem = 1, RandomItem = 2, ExitItem = 3, PrintItem = 4 };

// A press that picked a bar entry acts once the button is let go or the
// pointer has left the entry; a choice made by key passes at once.
void WaitForPointer() {
    for (;;) {
        ReadMouse(&inputEvent.mouseX, &inputEvent.mouseY, &inputEvent.cursorLevel,
                  &inputEvent.mouseButtons);
        const Point pointer{inputEvent.mouseX, inputEvent.mouseY};
        if (inputEvent.mouseButtons != 4 || !PointInRect(pointer, menuBar.highlight)) {
            return;
        }
    }
}

// The one-item pull-down under the picked bar entry: true when its item was
// chosen. The pull-down is gone when this returns; the bar entry stays
// highlighted until the caller removes it.
bool Confirm(MenuList* pulldown) {
    // Said so, the row is told apart from the bar entry of the same name.
    const vx_menu::RowWords words(pulldown, [pulldown](int16_t row) {
        return std::string(VX_menu_text(pulldown, row)) + ": confirm";
    });
    VX_bar_drop(&menuBar, pulldown);
    VX_pull_draw(pulldown, true);
    int16_t result = 0;
    VX_bar_follow(&menuBar, pulldown, &result);
    if (result < 0) {
        VX_pop_rect_replace(&kitStatus);
        return false;
    }
    int16_t choice = 0;
    VX_pull_choose(&choice, pulldown);
    if (choice != 1) {
        VX_pop_rect_replace(&kitStatus);
        return false;
    }
    VX_wait_release(4);
    VX_pop_rect_replace(&kitStatus);
    return true;
}

void LoadAndShow() {
    LoadMemo();
    ShowMemo();
}

} // namespace

std::string DosNameInCurrentFolder(std::string_view hostName) {
    // The folder's regular files in directory order, as the DOS files see
    // them, so that the alias is the one the chooser shows.
    std::vector<std::string> hosts;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (name[0] != '.' && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            hosts.push_back(name);
        }
    }
    std::sort(hosts.begin(), hosts.end());
    const auto at = std::find(hosts.begin(), hosts.end(), hostName);
    if (at == hosts.end()) {
        return {};
    }
    return pc::assign_dos_names(hosts)[static_cast<std::size_t>(at - hosts.begin())];
}

int PickRandomTemplate() {
    pc::FindData found;
    int count = 0;
    for (int r = pc::find_first(kTemplatePattern, 0, &found); r == 0; r = pc::find_next(&found)) {
        ++count;
    }
    if (count == 0) {
        VX_message("No *.ZK files exist");
        return 1;
    }
    const int n = RandomTemplateIndex(pc::calendar_time(), count);
    // A file that went away since the count leaves the last one still found.
    if (pc::find_first(kTemplatePattern, 0, &found) != 0) {
        VX_message("No *.ZK files exist");
        return 1;
    }
    pc::FindData current = found;
    for (int i = 0; i < n && pc::find_next(&found) == 0; ++i) {
        current = found;
    }
    templatePath.fill('\0');
    std::strncpy(templatePath.data(), current.name, templatePath.size() - 1);
    // The pick shows only in the memo that follows; a listener hears it.
    pc::say("Random: " + pc::upper_name(current.name));
    return 0;
}

bool BuildMenus() {
    int16_t status = 0;
    bool ok = true;
    VX_menu_alloc(4, &menuBar, &status);
    ok = ok && status == 0;
    VX_menu_set_title(&menuBar, "");
    VX_menu_set_text(&menuBar, ChooseItem, "Choose");
    VX_menu_set_text(&menuBar, RandomItem, "Random");
    VX_menu_set_text(&menuBar, ExitItem, "eXit");
    VX_menu_set_text(&menuBar, PrintItem, "Print");
    menuBar.left = shadowDX;
    menuBar.top = shadowDY;
    menuBar.right = screenRect.right;

    VX_menu_alloc(1, &exitMenu, &status);
    ok = ok && status == 0;
    VX_menu_set_text(&exitMenu, 1, "eXit");
    VX_menu_alloc(1, &printMenu, &status);
    ok = ok && status == 0;
    VX_menu_set_text(&printMenu, 1, "Print");
    return ok;
}

void CommandLoop() {
    VX_bar_draw(&menuBar, false);
    quitRequested = false;
    while (!quitRequested) {
        int16_t choice = -1;
        VX_bar_choose(&choice, &menuBar);
        switch (choice) {
        case ChooseItem:
            WaitForPointer();
            VX_menu_unhighlight(&menuBar);
            VX_choose_file("Zonkle Memo Files", kTemplatePattern, templatePath.data(), &kitStatus);
            if (kitStatus == 0) {
                LoadAndShow();
            }
            break;
        case RandomItem:
            WaitForPointer();
            VX_menu_unhighlight(&menuBar);
            if (PickRandomTemplate() == 0) {
                LoadAndShow();
            }
            break;
        case ExitItem:
            if (Confirm(&exitMenu)) {
                quitRequested = true;
            }
            VX_menu_unhighlight(&menuBar);
            break;
        case PrintItem:
            if (Confirm(&printMenu)) {
                PrintMemo();
            }
            VX_menu_unhighlight(&menuBar);
            break;
        default:
            break;
        }
    }
}

bool greetAtStart = true;

int ProgramMain(int argc, char** argv, std::string_view startFile, const pc::SharedLink* link) {
    VX_open(argc, argv);
    if (!BuildMenus()) {
        VX_close();
        std::fprintf(stderr, "%s\n", pc::tr("zonkle: not enough memory for the menus"));
        return EXIT_FAILURE;
    }
    // A memo someone shared is what its link is for: it is shown at once.
    if (greetAtStart && (link == nullptr || link->kind != pc::SharedLink::Kind::Memo)) {
        VX_message(kGreeting);
    }
    if (link != nullptr) {
        VX_bar_draw(&menuBar, false);
        LoadSharedMemo(*link);
        ShowMemo();
    } else if (!startFile.empty()) {
        // As if chosen: the bar is up, then the template loads under it. A
        // hidden file has no DOS name; its own name serves when it fits.
        std::string name = DosNameInCurrentFolder(startFile);
        if (name.empty()) {
            name = startFile;
        }
        VX_bar_draw(&menuBar, false);
        if (name.size() < templatePath.size()) {
            templatePath.fill('\0');
            name.copy(templatePath.data(), templatePath.size() - 1);
            LoadAndShow();
        } else {
            VX_message(pc::fill(pc::screen_text("Cannot open %s"), {startFile}));
        }
    }
    CommandLoop();
    VX_close();
    return EXIT_SUCCESS;
}
