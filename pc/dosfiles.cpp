#include "pc/dosfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/dosnames.h"
#include "pc/folder_cache.h"

namespace pc {
namespace {

constexpr int kNoMoreFiles = 18; // the DOS error of a search that found nothing (more)

// What a search reports of a file beside its name; read from its status
// only when a search finds it.
struct Status {
    uint16_t date = 0;
    uint16_t time = 0;
    uint32_t size = 0;
    uint8_t attrib = 0;
};

struct Entry {
    std::string host;           // host file name in its folder
    std::array<char, 13> dos{}; // upper-case 8.3 name or alias
    Fcb key{};                  // the same in directory form, for look-ups and matching
    // Kept once read while the cache sees files rewritten in place (a
    // rewrite makes the listing be read again).
    mutable std::optional<Status> status;
};

} // namespace

// One folder's regular files in directory order (host names sorted byte by byte).
struct Listing {
    std::string folder; // absolute host path
    std::vector<Entry> entries;
    // DOS name -> entry, open addressing: slot holds entry index + 1, 0 is free.
    // Kept at most half full, so a look-up probes one or two slots.
    std::vector<uint32_t> slots;

    void index() {
        size_t n = 16;
        while (n < 2 * entries.size())
            n *= 2;
        slots.assign(n, 0);
        for (uint32_t i = 0; i < entries.size(); ++i) {
            size_t at = FcbWords(entries[i].key).hash() & (n - 1);
            while (slots[at] != 0)
                at = (at + 1) & (n - 1);
            slots[at] = i + 1;
        }
    }
    const Entry* find(const Fcb& key) const {
        if (slots.empty())
            return nullptr;
        const FcbWords want(key);
        const size_t mask = slots.size() - 1;
        for (size_t at = want.hash() & mask; slots[at] != 0; at = (at + 1) & mask) {
            const Entry& e = entries[slots[at] - 1];
            if (FcbWords(e.key) == want)
                return &e;
        }
        return nullptr;
    }
};

namespace {

void dos_date_time(time_t t, uint16_t& date, uint16_t& time) {
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) {
        date = (0 << 9) | (1 << 5) | 1;
        time = 0;
        return;
    }
    int year = tm.tm_year + 1900;
    // DOS dates run from 1980 to 2107; stamps outside are pinned to the ends.
    if (year < 1980) {
        date = (0 << 9) | (1 << 5) | 1;
        time = 0;
        return;
    }
    if (year > 2107) {
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

uint64_t g_status_reads = 0;

// Every status the DOS files read goes through here, so tests can count them.
int read_status(int dirfd, const char* name, struct stat& st) {
    ++g_status_reads;
    // Links are followed: a link to a regular file is one; a broken link is nothing.
    return ::fstatat(dirfd, name, &st, 0);
}

Status status_of(const struct stat& st) {
    Status s;
    dos_date_time(st.st_mtim.tv_sec, s.date, s.time);
    s.size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                         : static_cast<uint32_t>(st.st_size);
    // Archive, plus read-only when nobody may write the file.
    s.attrib = static_cast<uint8_t>(0x20 | ((st.st_mode & 0222) == 0 ? 0x01 : 0));
    return s;
}

// Whether a directory entry is a regular file: its type from the directory
// read where the file system gives it, the status only for a link or an
// entry of unknown type.
bool is_regular(int dirfd, const dirent& d) {
    switch (d.d_type) {
    case DT_REG:
        return true;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st {};
        return read_status(dirfd, d.d_name, st) == 0 && S_ISREG(st.st_mode);
    }
    default:
        return false;
    }
}

// Null when out of descriptors or memory, so that the folder is read again
// next time. Names and types only: no file's status is read here.
std::shared_ptr<const Listing> read_listing(int dirfd, const std::string& folder) {
    int fd = ::dup(dirfd);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return nullptr;
    }
    auto listing = std::make_shared<Listing>();
    listing->folder = folder;
    while (const dirent* d = ::readdir(dir)) {
        if (d->d_name[0] == '.' || !is_regular(dirfd, *d))
            continue;
        Entry e;
        e.host = d->d_name;
        listing->entries.push_back(std::move(e));
    }
    ::closedir(dir);
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const Entry& a, const Entry& b) { return a.host < b.host; });
    std::vector<std::string> hosts;
    hosts.reserve(listing->entries.size());
    for (const Entry& e : listing->entries)
        hosts.push_back(e.host);
    const std::vector<std::string> dos = assign_dos_names(hosts);
    auto& entries = listing->entries;
    size_t kept = 0;
    for (size_t i = 0; i < dos.size(); ++i) {
        // A name whose every alias number is taken is left out.
        if (dos[i].empty())
            continue;
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        Entry& e = entries[kept++];
        std::strncpy(e.dos.data(), dos[i].c_str(), e.dos.size() - 1);
        e.key = fcb_of_name(e.dos.data());
    }
    entries.resize(kept);
    listing->index();
    return listing;
}

FolderCache& cache() {
    static FolderCache c(read_listing);
    return c;
}

// The working folder as the DOS files know it: read from the system at the
// first look-up that needs it (a getcwd for every look-up cost several times
// the look-up itself), and again only after dos_chdir.
struct WorkingFolder {
    std::string path;
    bool known = false;
};
WorkingFolder g_working;

// The folder part of a DOS path as a host folder, absolute so that a change of
// working folder never finds a stale listing: the working folder itself for
// an empty folder part, else written into `scratch`. Null when there is none.
const std::string* host_folder(std::string_view folder, std::string& scratch) {
    if (folder.empty() || folder[0] != '/') {
        if (!g_working.known) {
            char cwd[PATH_MAX];
            if (::getcwd(cwd, sizeof cwd) == nullptr)
                return nullptr;
            g_working.path = cwd;
            g_working.known = true;
        }
        if (folder.empty())
            return &g_working.path;
    }
    std::string& out = scratch;
    out.clear();
    if (folder[0] != '/') {
        out.append(g_working.path);
        if (out.back() != '/')
            out.push_back('/');
    }
    const size_t from = out.size();
    out.append(folder);
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\\', '/');
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return &out;
}

// Splits "PREFIX" + "NAME" at the last folder separator.
void split_path(std::string_view spec, std::string_view& folder, std::string_view& name) {
    size_t cut = spec.size();
    while (cut > 0 && spec[cut - 1] != '/' && spec[cut - 1] != '\\')
        --cut;
    if (cut == 0) {
        folder = {};
        name = spec;
        return;
    }
    --cut;
    folder = spec.substr(0, cut + 1);
    name = spec.substr(cut + 1);
    // "/NAME": the root folder itself.
    if (folder.size() > 1)
        folder.remove_suffix(1);
}

// The folder a search lists, opened at the first status it must read: a
// status read by name in it costs a fraction of one by the whole path.
class FolderFd {
  public:
    FolderFd() = default;
    FolderFd(FolderFd&& o) noexcept
        : fd_(std::exchange(o.fd_, -1)), tried_(std::exchange(o.tried_, false)) {}
    FolderFd& operator=(FolderFd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
            tried_ = std::exchange(o.tried_, false);
        }
        return *this;
    }
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
    ~FolderFd() { reset(); }
    // The folder open, or -1 when it cannot be.
    int get(const std::string& folder) {
        if (!tried_) {
            tried_ = true;
#ifdef O_PATH
            fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
            fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
        }
        return fd_;
    }

  private:
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        tried_ = false;
    }
    int fd_ = -1;
    bool tried_ = false;
};

struct Search {
    uint32_t id = 0;
    std::shared_ptr<const Listing> listing;
    Fcb pattern{};
    FolderFd folder;
};

// Searches left unfinished are simply abandoned, as with DOS: the oldest slot
// is reused.
constexpr uint32_t kSearchSlots = 32;
std::array<Search, kSearchSlots> g_searches;
uint32_t g_next_search = 0;

// Fills out from the entry and the file's status, read now (kept while the
// cache sees rewrites); false when the file is gone or no longer a regular one.
// folder: the search's, or null for a look-up of one name.
bool report(const Listing& l, const Entry& e, FindData* out, FolderFd* folder = nullptr) {
    const bool keep = cache().sees_rewrites();
    if (!keep || !e.status) {
        struct stat st {};
        const int fd = folder != nullptr ? folder->get(l.folder) : -1;
        const int read = fd >= 0 ? read_status(fd, e.host.c_str(), st)
                                 : read_status(AT_FDCWD, (l.folder + "/" + e.host).c_str(), st);
        if (read != 0 || !S_ISREG(st.st_mode))
            return false;
        e.status = status_of(st);
    }
    const Status s = *e.status;
    if (!keep)
        e.status.reset();
    std::memcpy(out->name, e.dos.data(), sizeof out->name);
    out->attrib = s.attrib;
    out->time = s.time;
    out->date = s.date;
    out->size = s.size;
    return true;
}

int scan_from(Search& s, FindData* data, uint32_t from) {
    const auto& entries = s.listing->entries;
    for (uint32_t i = from; i < entries.size(); ++i) {
        if (fcb_matches(s.pattern, entries[i].key) &&
            report(*s.listing, entries[i], data, &s.folder)) {
            data->next = i + 1;
            return 0;
        }
    }
    data->next = static_cast<uint32_t>(entries.size());
    return kNoMoreFiles;
}

} // namespace

int find_first(const char* spec, uint16_t /*attrib*/, FindData* out) {
    if (spec == nullptr || out == nullptr)
        return kNoMoreFiles;
    out->searchId = 0;
    out->next = 0;
    std::string_view folder, name;
    split_path(spec, folder, name);
    Fcb pattern{};
    bool wild = false;
    if (!parse_pattern(name, pattern, wild))
        return kNoMoreFiles;
    static std::string scratch; // kept, so that a look-up allocates nothing
    const std::string* host = host_folder(folder, scratch);
    if (host == nullptr)
        return kNoMoreFiles;
    const std::shared_ptr<const Listing>& listing = cache().get(*host);
    if (!listing)
        return kNoMoreFiles;
    if (!wild) {
        const Entry* e = listing->find(pattern);
        if (e == nullptr || !report(*listing, *e, out))
            return kNoMoreFiles;
        return 0; // a DOS name is unique in its folder: find-next finds no more
    }
    uint32_t id = ++g_next_search;
    if (id == 0)
        id = ++g_next_search;
    Search& s = g_searches[id % kSearchSlots];
    s = Search{id, listing, pattern, FolderFd()};
    out->searchId = id;
    int rc = scan_from(s, out, 0);
    if (rc != 0)
        s = Search{};
    return rc;
}

int find_next(FindData* data) {
    if (data == nullptr || data->searchId == 0)
        return kNoMoreFiles;
    Search& s = g_searches[data->searchId % kSearchSlots];
    if (s.id != data->searchId || !s.listing)
        return kNoMoreFiles;
    const int rc = scan_from(s, data, data->next);
    // A search at its end lets go of its folder.
    if (rc != 0)
        s = Search{};
    return rc;
}

DosFile::DosFile(std::FILE* f, OpenMode mode) : file_(f), mode_(mode) {}

DosFile::~DosFile() {
    std::fclose(file_);
}

std::unique_ptr<DosFile> DosFile::open_path(const std::string& path, OpenMode mode) {
    // Non-blocking, so that a FIFO given by its host path cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    ++g_status_reads;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<DosFile>(new DosFile(f, mode));
}

std::unique_ptr<DosFile> DosFile::open(const char* name, OpenMode mode, Lookup how) {
    if (name == nullptr || *name == '\0')
        return nullptr;
    std::string_view folder, base;
    split_path(name, folder, base);
    std::string path;
    Fcb pattern{};
    bool wild = false;
    if (parse_pattern(base, pattern, wild) && !wild) {
        std::string scratch;
        if (const std::string* host = host_folder(folder, scratch)) {
            if (how == Lookup::Spelling) {
                std::string upper(base), lower(base);
                for (char& c : upper)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const std::string spellings[] = {std::string(base), upper, lower};
                for (size_t i = 0; i < std::size(spellings); ++i) {
                    const bool tried =
                        std::find(spellings, spellings + i, spellings[i]) != spellings + i;
                    if (!tried) {
                        if (auto f = open_path(*host + "/" + spellings[i], mode))
                            return f;
                    }
                }
                return nullptr;
            }
            if (const auto& listing = cache().get(*host)) {
                if (const Entry* e = listing->find(pattern))
                    path = *host + "/" + e->host;
            }
        }
    }
    if (path.empty()) {
        path = name;
        std::replace(path.begin(), path.end(), '\\', '/');
    }
    return open_path(path, mode);
}

int DosFile::getc() {
    if (ended_)
        return -1;
    int c = std::fgetc(file_);
    if (mode_ == OpenMode::Text) {
        while (c == '\r')
            c = std::fgetc(file_);
        if (c == 0x1A)
            c = EOF;
    }
    if (c == EOF) {
        ended_ = true;
        return -1;
    }
    return c;
}

std::size_t DosFile::read(std::span<uint8_t> out) {
    if (mode_ == OpenMode::Binary)
        return ended_ ? 0 : std::fread(out.data(), 1, out.size(), file_);
    std::size_t n = 0;
    while (n < out.size()) {
        int c = getc();
        if (c < 0)
            break;
        out[n++] = static_cast<uint8_t>(c);
    }
    return n;
}

int64_t DosFile::length() const {
    struct stat st {};
    if (::fstat(::fileno(file_), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

int dos_chdir(const char* path) {
    if (path == nullptr) {
        errno = EFAULT;
        return -1;
    }
    if (::chdir(path) != 0)
        return -1;
    // The system resolves a relative path, ".." and links: ask it once.
    g_working.known = false;
    return 0;
}

uint64_t dos_files_status_reads() {
    return g_status_reads;
}

void dos_files_watch_changes(ChangeWatch how) {
    cache().watch_changes(how);
}

const char* dos_getenv(const char* name) {
    return name == nullptr ? nullptr : std::getenv(name);
}

} // namespace pc
