/*
 * Lets the user pick files from a list box with a bar of buttons joined below it. VX_file_dialog
 * runs a small state machine: scan the files, lay out and sort the list, draw, then handle events
 * until the user accepts or cancels. Moving the dialog goes back to drawing, and the options menu
 * goes back to scanning or layout. The steps share one FileDialog object, the global input event
 * and the stack of saved screen areas, which is popped to its starting depth to take the dialog
 * down. VX_choose_file wraps this for picking a single name.
 */
#include "vx/chooser/chooser.h"

#include <array>
#include <cstring>
#include <string_view>

#include "gfx/gfx.h"
#include "vx/core/bounded_text.h"
#include "vx/core/int16.h"
#include "vx/core/vx.h"
#include "vx/menu/menulist.h"
#include "vx/menu/message.h"
#include "vx/menu/pulldown.h"
#include "vx/save/savestack.h"

using vx_core::copy_cut;
using vx_core::i16;

namespace {

constexpr std::size_t kWorkSize = 64; // path and file pattern together
constexpr std::size_t kSettingSize = 80;

enum class Button { Enter = 1, Esc = 2, Move = 3, Options = 4 };

// Stops at size when the buffer has no terminator, so the view never reaches past it.
std::string_view text_of(const char* buffer, std::size_t size) {
    return std::string_view(buffer, strnlen(buffer, size));
}

// Path followed by file pattern; false when together they do not fit
// the work text (the work text then holds what fits).
bool make_work_text(const char* path, const char* filespec, char (&work)[kWorkSize]) {
    const std::string_view p = text_of(path, kSettingSize);
    const std::string_view f = text_of(filespec, kSettingSize);
    copy_cut(std::span<char>(work, kWorkSize), p);
    const std::size_t used = std::strlen(work);
    copy_cut(std::span<char>(work + used, kWorkSize - used), f);
    // One byte is kept for the terminator: a path of 40 characters and a pattern of 23 make 63 and
    // fit, while a pattern of 24 does not.
    return p.size() + f.size() <= kWorkSize - 1;
}

bool pattern_matches(const char* path, const char* filespec, char (&work)[kWorkSize]) {
    return make_work_text(path, filespec, work) && VX_file_exists(work);
}

Point pointer() {
    return Point{inputEvent.mouseX, inputEvent.mouseY};
}

// The count check comes first because a bar without options has only three items, and slot 4 then
// says nothing about a button.
bool pressed(const MenuList& bar, Button b) {
    const int i = static_cast<int>(b);
    return i <= bar.buttonCount && bar.pressed[i] != 0;
}

// Entries are numbered from 1, so slot 0 is skipped here and in the other loops over the list.
int16_t marked_count(const FileList* list) {
    int16_t n = 0;
    for (int i = 1; i <= list->entryCount; ++i) {
        n = i16(n + (list->marked[i] != 0 ? 1 : 0));
    }
    return n;
}

} // namespace

// Places the buttons in two rows of two, with move under enter and Opt under esc. The second
// column depends on the first label's width: with hMargin 8 and a label 40 wide it starts at 8 +
// 24 + 40 = 72.
void VX_key_bar(const Rect& listRect, MenuList* bar, uint8_t multiSelect, uint8_t allowOptions,
                uint8_t save) {
    const int16_t items = allowOptions != 0 ? 4 : 3;
    VX_menu_alloc(items, bar, &kitStatus);
    const char* first = multiSelect != 0 ? "^ent " : "enter";
    VX_menu_set_text(bar, 1, first);
    VX_menu_set_text(bar, 2, "esc");
    VX_menu_set_text(bar, 3, "move ");
    const int16_t hMargin = colours.hMargin;
    const int16_t vMargin = colours.vMargin;
    bar->itemPos[1] = Point{hMargin, vMargin};
    bar->itemPos[2] =
        Point{i16(bar->itemPos[1].x + 3 * hMargin + StringWidth(first)), bar->itemPos[1].y};
    bar->itemPos[3] =
        Point{bar->itemPos[1].x, i16(bar->itemPos[1].y + lineHeight + 2 * vMargin + 1)};
    if (allowOptions != 0) {
        VX_menu_set_text(bar, 4, "Opt");
        bar->itemPos[4] = Point{bar->itemPos[2].x, bar->itemPos[3].y};
    }
    // The event step acts on these flags, so a rebuilt bar must start with none set, or the button
    // that caused the rebuild would fire again.
    for (auto& p : bar->pressed) {
        p = 0;
    }
    bar->layout = 3;
    bar->left = listRect.left;
    // The bar starts on the list box's bottom edge, so the two share that line.
    bar->top = listRect.bottom;
    bar->shadow = 0;
    VX_button_bar_draw(bar, save);

    const Rect box = bar->box;
    // A bar narrower than the list is widened to match it. If the bar ends at 200 and the list at
    // 300, the strip covers 201 to 300, as both edges belong to a rectangle.
    if (box.right < listRect.right) {
        const Rect strip{i16(box.right + 1), box.top, listRect.right, box.bottom};
        HideCursor();
        // The strip lies outside the bar's own box, so it is saved separately for the later pop to
        // restore.
        if (save != 0) {
            VX_push_rect(strip, &kitStatus);
        }
        SetRasterOp(0);
        SetFillPattern(1);
        SetPenSize(1, 1);
        SetPenColor(colours.popupBack);
        PaintRect(strip);
        SetPenColor(colours.frameColour);
        FrameRect(Rect{box.left, box.top, listRect.right, box.bottom});
        // The bar joins the list box: its frame has no top edge.
        SetPenColor(colours.popupBack);
        MoveTo(i16(box.left + 1), box.top);
        LineTo(i16(listRect.right - 1), box.top);
        ShowCursor();
    }
}

namespace {

// The first four index the dialog's step functions (kSteps below).
enum class Step { Scan, Layout, Draw, Loop, Finish, Failed };

// One run of the file dialog: its settings, what it shows, and a function for
// each step, each returning the step that follows.
struct FileDialog {
    const char* title;
    const char* subtitle;
    int16_t x;
    int16_t y;
    char* filespec;
    char* path;
    const char* filter;
    uint8_t multiSelect;
    uint8_t allowFilespec;
    uint8_t allowPath;
    uint8_t allowSort;
    uint8_t allowOptions;
    FileList* list;
    int16_t* count;

    // Taken before anything is drawn; popping back to this depth removes the whole dialog and
    // leaves earlier saved areas alone.
    int16_t depth = saveDepth;
    int16_t sortKey = kSortByName;
    uint8_t ascending = 1;
    uint8_t filterActive = 0;
    uint8_t scrollable = 0;
    // Last result of VX_list_event, handed to the caller as the index at the end.
    int16_t code = 0;
    bool done = false;
    MenuList rowMenu{};
    MenuList keyBar{};
    ScrollBar bar{};
    Rect listRect{};
    char work[kWorkSize] = {};
    char filterScratch[kSettingSize] = {};

    void free_menus() {
        VX_menu_free(&rowMenu);
        VX_menu_free(&keyBar);
    }

    // Runs the options menu until path and file pattern match a file, then
    // takes the dialog down for its rebuild.
    Step options() {
        uint8_t rescan = 0;
        int16_t listChoice = 0;
        for (;;) {
            VX_wait_release(4);
            // The menu opens from the Opt button, so the key bar's box and item positions must
            // still be there; the bar is freed only after the loop.
            const int16_t ox = i16(keyBar.box.left + keyBar.itemPos[4].x + StringWidth("XXX"));
            const int16_t oy = i16(keyBar.box.top + keyBar.itemPos[4].y + lineHeight);
            VX_chooser_options(ox, oy, allowFilespec, allowPath, 0, allowSort, &ascending, filespec,
                               path, filterScratch, &sortKey, &listChoice, &rescan);
            if (pattern_matches(path, filespec, work)) {
                break;
            }
            VX_message_with(work, " not valid");
        }
        VX_pop_to(depth);
        free_menus();
        // Only a rescan drops the list. Otherwise the entries are kept and layout() sorts them by
        // the key and direction just chosen.
        if (rescan != 0) {
            VX_filelist_free(list);
            return Step::Scan;
        }
        return Step::Layout;
    }

    Step scan() {
        // Starting at -1 sends a pattern without a match and a failed scan down the same path.
        // Nothing is on screen at this point, either because nothing was drawn yet or because
        // options() took it down, so Failed needs no pop.
        int16_t status = -1;
        if (pattern_matches(path, filespec, work)) {
            VX_scan_files(work, list, &status);
        }
        if (status != 0) {
            inputEvent.keyHit = 0;
            VX_message_with(work, " not valid.");
            return Step::Failed;
        }
        filterActive = 0;
        if (filter != nullptr && filter[0] != '\0') {
            VX_mark_by_filter(filter, list);
            filterActive = 1;
        }
        // Keeps the marks as they stand right after the filter, apart from those that change later
        // while the user works in the list.
        for (int i = 1; i <= list->entryCount; ++i) {
            list->filterMarked[i] = list->marked[i] != 0 ? 1 : 0;
        }
        return Step::Layout;
    }

    Step layout() {
        // A list of exactly kChooserPageRows entries still fits on one page and does not scroll.
        if (list->entryCount <= kChooserPageRows) {
            list->pageRows = list->entryCount;
            scrollable = 0;
        } else {
            list->pageRows = kChooserPageRows;
            scrollable = 1;
        }
        if (sortKey == kSortByName) {
            VX_sort_by_name(list, ascending);
        } else if (sortKey == kSortByDateTime) {
            VX_sort_by_datetime(list, path, ascending);
        }
        return Step::Draw;
    }

    // Builds both menus anew, which is why move() and options() free the old ones before coming
    // back here.
    Step draw() {
        VX_draw_file_list(x, y, &rowMenu, list, title, subtitle, 1, list->pageRows, &listRect,
                          &bar);
        VX_key_bar(listRect, &keyBar, multiSelect, allowOptions, 1);
        done = false;
        code = 0;
        return Step::Loop;
    }

    // Drags the dialog's outline and draws it again where it is dropped.
    Step move() {
        // The dialog leaves the screen before the drag, so only its outline moves. The outline
        // runs from the top of the list to the bottom of the key bar. Returning to Draw skips scan
        // and layout, which keeps the order of the entries.
        VX_pop_to(depth);
        VX_wait_event(4);
        Rect outline{listRect.left, listRect.top, listRect.right, keyBar.box.bottom};
        VX_drag_outline(&outline, inputEvent.mouseX, inputEvent.mouseY);
        x = outline.left;
        y = outline.top;
        free_menus();
        return Step::Draw;
    }

    // One event: the key bar's buttons first, then the list.
    Step event() {
        inputEvent.keyHit = 0;
        VX_wait_event(4);
        if (inputEvent.keyHit == 0 && PointInRect(pointer(), keyBar.box)) {
            VX_button_bar_click(&keyBar);
        }
        // Unlike esc, enter does not return at once: the marked entries must still be counted
        // below.
        if (pressed(keyBar, Button::Enter)) {
            done = true;
        }
        if (pressed(keyBar, Button::Esc)) {
            *count = 0;
            return Step::Finish;
        }
        if (pressed(keyBar, Button::Move)) {
            return move();
        }
        if (allowOptions != 0 && pressed(keyBar, Button::Options)) {
            return options();
        }
        if ((!done && inputEvent.keyHit != 0) || PointInRect(pointer(), listRect)) {
            VX_list_event(&rowMenu, list, &bar, scrollable, filterActive, &code);
        }
        if (code == kListUnhandled) {
            if (inputEvent.keyKind == KeyEsc) {
                *count = 0;
                return Step::Finish;
            }
            if (inputEvent.keyChar == kCtrlEnterChar) {
                done = true;
            } else if (allowOptions != 0 &&
                       (inputEvent.keyChar == kCtrlOChar ||
                        (inputEvent.keyChar == 0 && inputEvent.keyCode2 == kAltOCode2))) {
                return options();
            }
        }
        *count = marked_count(list);
        // In single choice the first mark ends the dialog; with multiSelect the user goes on
        // marking until enter or Ctrl+Enter.
        if (multiSelect == 0 && *count >= 1) {
            done = true;
        }
        return done ? Step::Finish : Step::Loop;
    }
};

} // namespace

// A count of 0 means that nothing was chosen, whatever the index holds; a failed scan also sets
// the index to -1. The list stays with the caller, who frees it after use.
void VX_file_dialog(const char* title, const char* subtitle, int16_t x, int16_t y, char* filespec,
                    char* path, const char* filter, uint8_t multiSelect, uint8_t allowFilespec,
                    uint8_t allowPath, uint8_t allowSort, uint8_t allowOptions, FileList* list,
                    int16_t* index, int16_t* count) {
    *count = 0;
    FileDialog d{title,       subtitle,      x,         y,         filespec,     path, filter,
                 multiSelect, allowFilespec, allowPath, allowSort, allowOptions, list, count};
    // The steps in the order of Step.
    static constexpr std::array<Step (FileDialog::*)(), 4> kSteps{
        &FileDialog::scan, &FileDialog::layout, &FileDialog::draw, &FileDialog::event};
    Step step = Step::Scan;
    // Finish and Failed have no entry in kSteps, so both must be caught before the lookup. Loop
    // has the value 3 and selects event().
    while (step != Step::Finish) {
        if (step == Step::Failed) {
            *count = 0;
            *index = -1;
            return;
        }
        step = (d.*kSteps[static_cast<std::size_t>(step)])();
    }
    *index = d.code;
    VX_pop_to(d.depth);
    d.free_menus();
}

void VX_choose_file(const char* title, const char* pattern, char* result, int16_t* status) {
    *status = 0;
    result[0] = '\0';
    if (!VX_file_exists(pattern)) {
        *status = -1;
        return;
    }
    FileList list;
    char filespec[kSettingSize] = {};
    char path[kSettingSize] = {};
    copy_cut(filespec, pattern);
    int16_t index = -1;
    int16_t count = 0;
    // The empty filter marks nothing beforehand. With allowOptions 0 there is no Opt button and
    // its keys are ignored, so the flags for pattern, path and sorting have no effect here.
    VX_file_dialog(title, "", screenCentreX, i16(screenRect.top + 3 * lineHeight), filespec, path,
                   "", 0, 1, 1, 1, 0, &list, &index, &count);
    // Both tests are needed, since after a cancel the index may still hold the result of an
    // earlier list event.
    if (count > 0 && index >= 1 && index <= list.entryCount) {
        copy_cut(std::span<char>(result, kChosenNameSize), list.name(index));
    } else {
        *status = -1;
    }
    VX_filelist_free(&list);
}
