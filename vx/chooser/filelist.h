#pragma once
// Directory listing of the file chooser: the plain files matching a pattern,
// with per-entry marks, filter marking, and the two exchange sorts (by name,
// by DOS date and time) shown under a "stand by" notice.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr int16_t kFileListMax = 500;     // entries a listing can hold
inline constexpr std::size_t kFileNameSize = 50; // bytes of one name buffer

// Entries are numbered from 1; slot 0 of every array is never used. Only the
// name buffers come from the heap; the record lives in the caller's storage.
struct FileList {
    int16_t entryCount = 0;
    int16_t topEntry = 1; // entry shown in the first row of the list box
    int16_t pageRows = 0; // rows the list box shows
    std::array<std::unique_ptr<char[]>, kFileListMax + 1> names; // lower-case 8.3 names
    std::array<uint8_t, kFileListMax + 1> marked{};
    std::array<int16_t, kFileListMax + 1> filterMarked{};

    // Name of entry i, or "" for an entry without a buffer.
    const char* name(int i) const;
};

// Prepares n empty entries (status 0), or refuses n > 500 (status -1, list
// untouched). A failed buffer allocation stops the loop with status -1.
void VX_filelist_alloc(int16_t n, FileList* list, int16_t* status);
// Releases the name buffers of entries 1..entryCount.
void VX_filelist_free(FileList* list);
// True when at least one plain file matches pattern.
bool VX_file_exists(const char* pattern);
// Lists the plain files matching pattern in directory order, names in lower
// case. status -1 (and nothing allocated) when nothing matches, else 0; the
// allocation's own status goes to kitStatus. Beyond 500 matches the first 500
// are listed and a message box says so.
void VX_scan_files(const char* pattern, FileList* list, int16_t* status);
// Marks every entry whose name agrees with filter (a case-blind prefix test
// in which "?" stands for any one character). Never clears a mark.
void VX_mark_by_filter(const char* filter, FileList* list);
// Exchange sorts; ascending non-zero = ascending. Marks travel with entries.
void VX_sort_by_name(FileList* list, uint8_t ascending);
// directory: the prefix put before the file pattern for the scan.
void VX_sort_by_datetime(FileList* list, const char* directory, uint8_t ascending);
// Shows the notice box with message and "stand by"; it stays (one SaveStack
// entry) until the caller pops it.
void VX_stand_by(const char* message);
