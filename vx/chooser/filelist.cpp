/*
 * Fills, marks, sorts and releases a caller-owned FileList. A scan counts the matches, allocates
 * that many name buffers, then searches again to copy the names and trims entryCount to what was
 * really filled. Marking and sorting then work in place on entries 1..entryCount, the sorts
 * swapping whole entries while a notice is up. The notice lives on the shared save stack, so
 * whoever shows it must also take it off.
 */
#include "vx/chooser/filelist.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "gfx/gfx.h"
#include "pc/dosfiles.h"
#include "pc/dosnames.h"
#include "vx/chooser/scrollbar.h"
#include "vx/core/vx.h"
#include "vx/menu/message.h"
#include "vx/save/savestack.h"

namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Byte-by-byte comparison of the upper-cased names, as unsigned values.
int compare_names(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(upper(*a));
        const auto cb = static_cast<unsigned char>(upper(*b));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        // Both names ended together. A shorter name has already lost on its terminator, so "read"
        // sorts before "readme".
        if (ca == 0) {
            return 0;
        }
    }
}

void exchange(FileList* list, int i, int j) {
    // Swaps buffer ownership, not characters; a pointer from name(i) taken earlier now belongs to
    // slot j.
    std::swap(list->names[i], list->names[j]);
    std::swap(list->marked[i], list->marked[j]);
    std::swap(list->filterMarked[i], list->filterMarked[j]);
}

// Date word then time word as one ordered key; a file that cannot be found
// any more sorts as date 0, time 0.
uint32_t datetime_key(const char* directory, const char* name) {
    char spec[128];
    std::snprintf(spec, sizeof spec, "%s%s", directory, name);
    pc::FindData found;
    if (pc::find_first(spec, 0, &found) != 0) {
        return 0;
    }
    // The date fills the high 16 bits, so a later date outranks any time of day.
    return static_cast<uint32_t>(found.date) << 16 | found.time;
}

// The exchange sort both orders share: slot i's key is re-read after every
// exchange, slot j's for every comparison; equal keys are never exchanged.
template <typename Key, typename Before>
void exchange_sort(FileList* list, Key key, Before before) {
    const int n = list->entryCount;
    // Slot i ends up with the first key of slots i..n. For c, b, a ascending, i = 1 and j = 3
    // exchange to a, b, c, and nothing moves after that. Entries with equal keys may still change
    // their relative order, as an exchange can carry one past another. Lists of 0 or 1 entries
    // skip the loop.
    for (int i = 1; i <= n - 1; ++i) {
        auto keyI = key(i);
        for (int j = n; j >= i + 1; --j) {
            auto keyJ = key(j);
            if (before(keyJ, keyI)) {
                exchange(list, i, j);
                // Needed because the exchange put another entry in slot i; the old key would
                // describe the one now in slot j.
                keyI = key(i);
            }
        }
    }
}

// Runs body under the stand-by notice; pops it only when it was saved.
template <typename Body> void with_notice(const char* message, Body body) {
    // The notice may fail to get its box and then saves nothing; popping regardless would remove
    // an entry that belongs to someone else.
    const int16_t depth = saveDepth;
    VX_stand_by(message);
    body();
    if (saveDepth > depth) {
        VX_pop_rect(&kitStatus);
    }
}

} // namespace

const char* FileList::name(int i) const {
    if (i < 1 || i > kFileListMax || !names[i]) {
        return "";
    }
    return names[i].get();
}

void VX_filelist_alloc(int16_t n, FileList* list, int16_t* status) {
    *status = 0;
    if (n > kFileListMax) {
        *status = -1;
        return;
    }
    // Set before the buffers exist, so that after a failed allocation VX_filelist_free still
    // reaches those already made.
    list->entryCount = n;
    list->pageRows = 0;
    list->topEntry = 1;
    for (int i = 1; i <= n; ++i) {
        try {
            list->names[i] = std::make_unique<char[]>(kFileNameSize); // the empty text
        } catch (const std::bad_alloc&) {
            *status = -1;
            return;
        }
        list->marked[i] = 0;
        list->filterMarked[i] = 0;
    }
}

void VX_filelist_free(FileList* list) {
    // entryCount is left as it is; the freed entries read as "" and a second call does no harm.
    for (int i = 1; i <= list->entryCount && i <= kFileListMax; ++i) {
        list->names[i].reset();
    }
}

bool VX_file_exists(const char* pattern) {
    pc::FindData found;
    return pc::find_first(pattern, 0, &found) == 0;
}

void VX_scan_files(const char* pattern, FileList* list, int16_t* status) {
    pc::FindData found;
    int count = 0;
    bool more = false;
    if (pc::find_first(pattern, 0, &found) == 0) {
        do {
            // Tested with a further match in hand, so exactly 500 files leave more false and only
            // a 501st sets it.
            if (count == kFileListMax) {
                more = true;
                break;
            }
            ++count;
        } while (pc::find_next(&found) == 0);
    }
    if (count == 0) {
        *status = -1;
        return;
    }
    VX_filelist_alloc(static_cast<int16_t>(count), list, &kitStatus);
    *status = 0;

    int filled = 0;
    // The directory can change between the two searches, so this pass relies on the buffers
    // allocated, not on finding the same files.
    if (pc::find_first(pattern, 0, &found) == 0) {
        do {
            char* dest = list->names[filled + 1].get();
            if (dest == nullptr) {
                break; // no buffer: the allocation stopped here
            }
            std::size_t k = 0;
            for (; k < sizeof found.name && k + 1 < kFileNameSize && found.name[k] != '\0'; ++k) {
                dest[k] = pc::small_in_page(found.name[k]);
            }
            dest[k] = '\0';
            // Counted before the loop test, which stops at entryCount; files that appeared since
            // the count cannot run past the allocated entries.
            ++filled;
        } while (filled < list->entryCount && pc::find_next(&found) == 0);
    }
    // Files that vanished between the passes leave no empty rows behind.
    for (int i = filled + 1; i <= list->entryCount; ++i) {
        // Must precede the smaller entryCount below, since VX_filelist_free would not reach
        // buffers beyond it.
        list->names[i].reset();
    }
    list->entryCount = static_cast<int16_t>(filled);
    if (filled == 0) {
        *status = -1;
        return;
    }
    if (more) {
        VX_message("Only the first 500 files are listed");
    }
}

void VX_mark_by_filter(const char* filter, FileList* list) {
    const std::size_t filterLength = std::strlen(filter);
    for (int i = 1; i <= list->entryCount; ++i) {
        const char* name = list->name(i);
        // Only the shorter length is compared: "RE?D" marks "readme.txt", and an empty filter
        // marks every entry.
        const std::size_t m = std::min(std::strlen(name), filterLength);
        bool agrees = true;
        for (std::size_t k = 0; k < m && agrees; ++k) {
            agrees = filter[k] == '?' || upper(filter[k]) == upper(name[k]);
        }
        if (agrees) {
            list->marked[i] = 1;
        }
    }
}

void VX_sort_by_name(FileList* list, uint8_t ascending) {
    with_notice(
        ascending != 0 ? "Sorting by name (Ascending)." : "Sorting by name (desc}ing).", [&] {
            // The key is the entry's own buffer, not a copy; it stays valid through an exchange
            // but moves to the other slot.
            auto key = [&](int i) { return list->name(i); };
            if (ascending != 0) {
                exchange_sort(list, key,
                              [](const char* j, const char* i) { return compare_names(i, j) > 0; });
            } else {
                exchange_sort(list, key,
                              [](const char* j, const char* i) { return compare_names(i, j) < 0; });
            }
        });
}

void VX_sort_by_datetime(FileList* list, const char* directory, uint8_t ascending) {
    with_notice(ascending != 0 ? "Sorting by date-time (Ascending)."
                               : "Sorting by date-time (desc}ing).",
                [&] {
                    // Each key costs a directory search, repeated for every comparison, so long
                    // listings take noticeably longer than by name.
                    auto key = [&](int i) { return datetime_key(directory, list->name(i)); };
                    if (ascending != 0) {
                        exchange_sort(list, key, [](uint32_t j, uint32_t i) { return i > j; });
                    } else {
                        exchange_sort(list, key, [](uint32_t j, uint32_t i) { return i < j; });
                    }
                });
}

void VX_stand_by(const char* message) {
    HideCursor();
    int16_t w = static_cast<int16_t>(std::strlen(message));
    if (w < 15) {
        w = 15;
    }
    // Half the text width left of centre: a 20-character message starts 10 characters to the left,
    // and the minimum of 15 gives 7.
    MoveTo(static_cast<int16_t>(screenCentreX - (w / 2) * charWidth), screenCentreY);
    Rect box;
    int16_t status = 0;
    VX_text_box(2, static_cast<int16_t>(w + 2), 10, 10, -1, -1, 1, &box, &status);
    // Without a box nothing is written, and with_notice finds the save depth unchanged.
    if (status == 0) {
        int16_t noticeStatus = 0;
        VX_notice(message, box, 3, &noticeStatus);
        MoveTo(box.left, static_cast<int16_t>(box.top + 2 * lineHeight));
        VX_notice("stand by", box, 3, &noticeStatus);
    }
    ShowCursor();
}
