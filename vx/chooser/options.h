#pragma once
// The chooser's " OPTIONS " menu: a new file pattern or path, and the
// sort key and order. Values the user does not choose stay as they were;
// rescan is always set (1 after "Filespec" or "Path").
#include <cstdint>

// The sort keys, numbered as the Sort submenu's items; "Extension" is shown
// but can never be chosen.
inline constexpr int16_t kSortByName = 1;
inline constexpr int16_t kSortByExtension = 2;
inline constexpr int16_t kSortByDateTime = 3;

// filespec, path and filter are buffers of 80 bytes, edited in place.
void VX_chooser_options(int16_t x, int16_t y, uint8_t allowFilespec, uint8_t allowPath,
                        uint8_t allowList, uint8_t allowSort, uint8_t* ascending, char* filespec,
                        char* path, char* filter, int16_t* sortKey, int16_t* listChoice,
                        uint8_t* rescan);
