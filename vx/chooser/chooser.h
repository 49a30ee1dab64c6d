#pragma once
// The file chooser: a modal dialog over a listing of plain files, with a
// list box of at most eight names, a scroll bar, a button bar and, when the
// caller allows it, an options menu.
#include <cstddef>
#include <cstdint>

#include "gfx/rect.h"
#include "vx/chooser/buttonbar.h"
#include "vx/chooser/filelist.h"
#include "vx/chooser/listbox.h"
#include "vx/chooser/options.h"
#include "vx/chooser/scrollbar.h"

struct MenuList;

inline constexpr std::size_t kChosenNameSize = 13; // an 8.3 name and its terminator
inline constexpr int16_t kChooserPageRows = 8;

// Lets the user pick one file matching pattern (in the current directory).
// status 0: result (kChosenNameSize bytes) holds the lower-case name;
// status -1: result is empty (nothing matches, cancelled, nothing marked).
void VX_choose_file(const char* title, const char* pattern, char* result, int16_t* status);

// The dialog with all its settings. filespec and path are 80-byte buffers the
// options menu may rewrite. count = number of marked entries (0 after a
// cancel); index = code of the last list event (in single-select mode with
// count >= 1 the entry marked). list stays allocated for the caller to free,
// except when the work text matches nothing (index -1, nothing allocated).
void VX_file_dialog(const char* title, const char* subtitle, int16_t x, int16_t y, char* filespec,
                    char* path, const char* filter, uint8_t multiSelect, uint8_t allowFilespec,
                    uint8_t allowPath, uint8_t allowSort, uint8_t allowOptions, FileList* list,
                    int16_t* index, int16_t* count);

// Builds and draws the button bar under listRect: "enter" (or "^ent " in
// multi-select mode), "esc", "move " and, with allowOptions, "Opt".
void VX_key_bar(const Rect& listRect, MenuList* bar, uint8_t multiSelect, uint8_t allowOptions,
                uint8_t save);
