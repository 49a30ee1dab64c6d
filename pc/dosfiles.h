#pragma once
// DOS file services over the host file system: find-first/find-next on 8.3
// names (with stable short aliases for host names that are not 8.3), files
// opened by DOS name in text or binary mode, environment variables.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace pc {

// Find state and result, as DOS fills its disk transfer area.
struct FindData {
    char name[13] = {}; // upper-case 8.3 name (or alias), zero-terminated
    uint8_t attrib = 0;
    uint16_t time = 0; // DOS time word: hours << 11 | minutes << 5 | seconds / 2
    uint16_t date = 0; // DOS date word: (year - 1980) << 9 | month << 5 | day
    uint32_t size = 0;
    // Internal search state.
    uint32_t searchId = 0;
    uint32_t next = 0;
};

// "PREFIX" + "PATTERN" in the search pattern ("\" or "/" separate folders; an
// empty or relative prefix is in the working folder); attribute 0 = regular
// files only. 0 = found (out filled), non-zero = nothing (more).
int find_first(const char* spec, uint16_t attrib, FindData* out);
int find_next(FindData* data);

// Changes the working folder, as chdir does (0, or -1 with errno set). The
// DOS files take the working folder from the system once, at the first
// search or open that needs it, and then from memory: a change made after
// that by any other means than this one is not seen. A change made before
// (as at start-up, to work in a folder named on the command line) needs
// nothing more.
int dos_chdir(const char* path);

enum class OpenMode { Text, Binary };

// How a name is looked up: as a DOS name (any letter case, or an alias: the
// folder is listed, once, to know them), or by its spelling alone: the host
// file of that name as given, else in upper case, else in lower case, one
// look-up of one name each and no listing. The program's own files at start
// (the colour file, the cursor files) are looked up by spelling, so a start
// in a folder of many files reads none of them.
enum class Lookup { DosName, Spelling };

// A file opened by DOS name (8.3 or alias, any letter case) or host path.
class DosFile {
  public:
    static std::unique_ptr<DosFile> open(const char* name, OpenMode mode,
                                         Lookup how = Lookup::DosName);
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    // Next byte, or -1 at the end (text mode: CRs dropped, Ctrl+Z ends).
    int getc();
    // Reads up to out.size() bytes; returns the count read.
    std::size_t read(std::span<uint8_t> out);
    // Length in bytes of the host file.
    int64_t length() const;

  private:
    DosFile(std::FILE* f, OpenMode mode);
    static std::unique_ptr<DosFile> open_path(const std::string& path, OpenMode mode);
    std::FILE* file_;
    OpenMode mode_;
    bool ended_ = false;
};

// How many times the DOS files have read a file's status (stat) since the
// process started; for tests.
uint64_t dos_files_status_reads();

// How the cached folder listings learn of changes (pc/folder_cache.h); for tests.
enum class ChangeWatch;
void dos_files_watch_changes(ChangeWatch how);

// Environment variable, or nullptr when unset.
const char* dos_getenv(const char* name);

} // namespace pc
