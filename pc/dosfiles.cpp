#include "pc/dosfiles.h"

#include <dirent.h>
#include <fcntl.h>
#if __has_include(<linux/io_uring.h>)
#include <linux/io_uring.h>
#endif
#include <poll.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pc/dosnames.h"

namespace pc {
namespace {

constexpr int kNoMoreFiles = 18; // the DOS error of a search that found nothing (more)

struct Entry {
    std::string host;           // host file name in its folder
    std::array<char, 13> dos{}; // upper-case 8.3 name or alias
    Fcb key{};                  // the same in directory form, for look-ups and matching
    uint16_t date = 0;
    uint16_t time = 0;
    uint32_t size = 0;
    uint8_t attrib = 0;
};

// A name in directory form as two words (name part, extension), so hashing
// and comparing take a few instructions.
struct KeyWords {
    uint64_t name = 0, ext = 0;
    explicit KeyWords(const Fcb& k) {
        std::memcpy(&name, k.data(), 8);
        std::memcpy(&ext, k.data() + 8, 3);
    }
    bool operator==(const KeyWords&) const = default;
    // Every input bit reaches the low bits the table uses (the mixer of MurmurHash3).
    uint64_t hash() const {
        uint64_t h = name ^ (ext * 0x9E3779B97F4A7C15u);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDu;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53u;
        return h ^ (h >> 33);
    }
};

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
            size_t at = KeyWords(entries[i].key).hash() & (n - 1);
            while (slots[at] != 0)
                at = (at + 1) & (n - 1);
            slots[at] = i + 1;
        }
    }
    const Entry* find(const Fcb& key) const {
        if (slots.empty())
            return nullptr;
        const KeyWords want(key);
        const size_t mask = slots.size() - 1;
        for (size_t at = want.hash() & mask; slots[at] != 0; at = (at + 1) & mask) {
            const Entry& e = entries[slots[at] - 1];
            if (KeyWords(e.key) == want)
                return &e;
        }
        return nullptr;
    }
    // What the listing was read from, for folders without change notification.
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    off_t size = 0;
    bool racy = false; // read so soon after a change that a later change may keep mtime
    bool stale = false;
    int wd = -1;
};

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

void fill_stat(Entry& e, const struct stat& st) {
    dos_date_time(st.st_mtim.tv_sec, e.date, e.time);
    e.size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                         : static_cast<uint32_t>(st.st_size);
    // Archive, plus read-only when nobody may write the file.
    e.attrib = static_cast<uint8_t>(0x20 | ((st.st_mode & 0222) == 0 ? 0x01 : 0));
}

std::shared_ptr<Listing> read_listing(int dirfd) {
    auto listing = std::make_shared<Listing>();
    // Out of descriptors or memory: nothing this time, and read again next time.
    int fd = ::dup(dirfd);
    if (fd < 0) {
        listing->stale = true;
        return listing;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        listing->stale = true;
        return listing;
    }
    while (const dirent* d = ::readdir(dir)) {
        if (d->d_name[0] == '.')
            continue;
        struct stat st {};
        // Links are followed: a link to a regular file is one; a broken link is nothing.
        if (::fstatat(dirfd, d->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        Entry e;
        e.host = d->d_name;
        fill_stat(e, st);
        listing->entries.push_back(std::move(e));
    }
    ::closedir(dir);
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const Entry& a, const Entry& b) { return a.host < b.host; });
    std::vector<std::string> hosts;
    hosts.reserve(listing->entries.size());
    for (const Entry& e : listing->entries)
        hosts.push_back(e.host);
    std::vector<std::string> dos = assign_dos_names(hosts);
    for (size_t i = 0; i < dos.size(); ++i) {
        Entry& e = listing->entries[i];
        std::strncpy(e.dos.data(), dos[i].c_str(), e.dos.size() - 1);
        e.key = fcb_of_name(e.dos.data());
    }
    listing->index();
    return listing;
}

timespec now_realtime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts;
}

int64_t ns_of(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Tells, with no system call, whether a descriptor may have become readable:
// a multishot poll of it through an io_uring, whose flags word and completion
// ring are memory shared with the kernel. When the descriptor is woken (for
// inotify: inside the very call that queued the event) the kernel queues the
// poll's completion work on the ring and at once sets IORING_SQ_TASKRUN in
// the flags. With DEFER_TASKRUN that work runs only inside take_in's
// io_uring_enter, which clears the flag before it takes the work and posts
// the completions before it returns. So outside take_in an event that is
// waiting always shows as the flag or as a completion not yet taken. (Without
// DEFER_TASKRUN the work also runs on the way back from interrupts, and a
// stress test of changes made by another thread saw, rarely, neither.)
// Only the thread that opened the ring may enter it; another gets an error,
// and the cache falls back to epoll.
#if __has_include(<linux/io_uring.h>)
class ReadyRing {
  public:
    ReadyRing() = default;
    ReadyRing(const ReadyRing&) = delete;
    ReadyRing& operator=(const ReadyRing&) = delete;
    ~ReadyRing() { close(); }

    // False when the kernel offers no such ring (before Linux 6.1, io_uring
    // forbidden by a sandbox or by kernel.io_uring_disabled, ...).
    bool open(int watched) {
        io_uring_params p{};
        p.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN |
                  IORING_SETUP_TASKRUN_FLAG | IORING_SETUP_CQSIZE;
        p.cq_entries = 8;
        int fd = static_cast<int>(::syscall(SYS_io_uring_setup, 1, &p));
        if (fd < 0)
            return false;
        fd_ = fd;
        watched_ = watched;
        ring_len_ = std::max<size_t>(p.sq_off.array + p.sq_entries * sizeof(unsigned),
                                     p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe));
        sqes_len_ = p.sq_entries * sizeof(io_uring_sqe);
        if ((p.features & IORING_FEAT_SINGLE_MMAP) == 0 ||
            !map(ring_, ring_len_, IORING_OFF_SQ_RING) || !map(sqes_, sqes_len_, IORING_OFF_SQES)) {
            close();
            return false;
        }
        auto* base = static_cast<char*>(ring_);
        sq_tail_ = reinterpret_cast<unsigned*>(base + p.sq_off.tail);
        sq_mask_ = *reinterpret_cast<unsigned*>(base + p.sq_off.ring_mask);
        sq_array_ = reinterpret_cast<unsigned*>(base + p.sq_off.array);
        sq_flags_ = reinterpret_cast<unsigned*>(base + p.sq_off.flags);
        cq_head_ = reinterpret_cast<unsigned*>(base + p.cq_off.head);
        cq_tail_ = reinterpret_cast<unsigned*>(base + p.cq_off.tail);
        cq_mask_ = *reinterpret_cast<unsigned*>(base + p.cq_off.ring_mask);
        cqes_ = reinterpret_cast<io_uring_cqe*>(base + p.cq_off.cqes);
        if (!arm()) {
            close();
            return false;
        }
        return true;
    }

    bool is_open() const { return fd_ >= 0; }

    // False only when the descriptor has not been woken since the last take_in.
    bool maybe_ready() const {
        return __atomic_load_n(cq_tail_, __ATOMIC_ACQUIRE) != *cq_head_ ||
               (__atomic_load_n(sq_flags_, __ATOMIC_ACQUIRE) &
                (IORING_SQ_TASKRUN | IORING_SQ_CQ_OVERFLOW)) != 0;
    }

    // Runs the pending work, takes the completions in and arms the poll again
    // if it has ended; to be followed by reading the descriptor empty (what
    // wakes it meanwhile shows at the next maybe_ready). False when the ring
    // cannot go on.
    bool take_in() {
        if (::syscall(SYS_io_uring_enter, fd_, 0, 0, IORING_ENTER_GETEVENTS, nullptr, 0) < 0 &&
            errno != EINTR)
            return false;
        bool ended = false;
        unsigned head = *cq_head_;
        const unsigned tail = __atomic_load_n(cq_tail_, __ATOMIC_ACQUIRE);
        for (; head != tail; ++head) {
            const io_uring_cqe& c = cqes_[head & cq_mask_];
            if ((c.flags & IORING_CQE_F_MORE) == 0) {
                // A poll that failed would fail again: leave it to epoll.
                if (c.res < 0)
                    return false;
                ended = true;
            }
        }
        __atomic_store_n(cq_head_, head, __ATOMIC_RELEASE);
        return !ended || arm();
    }

    void close() {
        if (sqes_ != nullptr)
            ::munmap(sqes_, sqes_len_);
        if (ring_ != nullptr)
            ::munmap(ring_, ring_len_);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        ring_ = sqes_ = nullptr;
    }

  private:
    bool map(void*& at, size_t len, off_t what) {
        void* m =
            ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, what);
        at = m == MAP_FAILED ? nullptr : m;
        return at != nullptr;
    }

    // Submits the multishot poll for readability; it stays armed, posting a
    // completion at every wake-up, until the kernel ends it.
    bool arm() {
        const unsigned tail = *sq_tail_;
        const unsigned at = tail & sq_mask_;
        auto* sqe = static_cast<io_uring_sqe*>(sqes_) + at;
        std::memset(sqe, 0, sizeof *sqe);
        sqe->opcode = IORING_OP_POLL_ADD;
        sqe->fd = watched_;
        uint32_t events = POLLIN;
        // The kernel reads the 32-bit poll mask with its halves swapped on big-endian machines.
        if constexpr (std::endian::native == std::endian::big)
            events = events << 16 | events >> 16;
        sqe->poll32_events = events;
        sqe->len = IORING_POLL_ADD_MULTI;
        sq_array_[at] = at;
        __atomic_store_n(sq_tail_, tail + 1, __ATOMIC_RELEASE);
        return ::syscall(SYS_io_uring_enter, fd_, 1, 0, 0, nullptr, 0) == 1;
    }

    int fd_ = -1;
    int watched_ = -1;
    void* ring_ = nullptr;
    void* sqes_ = nullptr;
    size_t ring_len_ = 0, sqes_len_ = 0;
    unsigned* sq_tail_ = nullptr;
    unsigned* sq_array_ = nullptr;
    unsigned* sq_flags_ = nullptr;
    unsigned* cq_head_ = nullptr;
    unsigned* cq_tail_ = nullptr;
    io_uring_cqe* cqes_ = nullptr;
    unsigned sq_mask_ = 0, cq_mask_ = 0;
};
#else
// No io_uring here (the browser build): inotify through epoll, or folder stamps.
class ReadyRing {
  public:
    bool open(int) { return false; }
    bool is_open() const { return false; }
    bool maybe_ready() const { return false; }
    bool take_in() { return false; }
    void close() {}
};
#endif

// Folder listings, kept while the folder is unchanged. Changes are learnt
// from inotify (it also sees files rewritten in place), asked through a
// ReadyRing (no system call per look-up) or else one epoll_wait per look-up;
// without inotify, from the folder's inode, size and modification time.
class FolderCache {
  public:
    // The listing of the folder (an absolute host path), or null when the
    // folder cannot be read. Valid until the next call.
    const std::shared_ptr<Listing>& get(const std::string& folder) {
        drain_events();
        // The date-time sort asks for one folder over and over: skip the hashing.
        if (last_ && !last_->stale && folder == last_folder_ &&
            (notify_fd_ >= 0 || still_valid(folder, *last_)))
            return last_;
        auto it = listings_.find(folder);
        if (it != listings_.end() && !it->second->stale &&
            (notify_fd_ >= 0 || still_valid(folder, *it->second))) {
            remember(folder, it->second);
            return last_;
        }
        remember(folder, reload(folder));
        return last_;
    }

    // Folder stamps cannot see a file rewritten in place, so with them found
    // files are looked at again each time.
    void set_watching(ChangeWatch how) {
        forget_all();
        ring_.close();
        if (notify_fd_ >= 0) {
            ::close(epoll_fd_);
            ::close(notify_fd_);
        }
        notify_fd_ = how == ChangeWatch::FolderStamps ? -3 : -1;
        use_ring_ = how == ChangeWatch::Inotify;
    }
    bool watching() const { return notify_fd_ >= 0; }

  private:
    void remember(const std::string& folder, const std::shared_ptr<Listing>& l) {
        last_folder_.assign(folder);
        last_ = l;
    }

    bool still_valid(const std::string& folder, const Listing& l) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0)
            return false;
        return !l.racy && st.st_dev == l.dev && st.st_ino == l.ino && st.st_size == l.size &&
               st.st_mtim.tv_sec == l.mtime.tv_sec && st.st_mtim.tv_nsec == l.mtime.tv_nsec;
    }

    std::shared_ptr<Listing> reload(const std::string& folder) {
        if (listings_.size() >= kMaxFolders)
            forget_all();
        forget(folder);
        int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirfd < 0)
            return nullptr;
        init_notify();
        int wd = -1;
        if (notify_fd_ >= 0) {
            // Watch first, so a change made while the folder is read is not missed.
            wd = inotify_add_watch(notify_fd_, folder.c_str(),
                                   IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                       IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF |
                                       IN_ONLYDIR);
        }
        struct stat st {};
        bool have_stat = ::fstat(dirfd, &st) == 0;
        timespec read_at = now_realtime();
        auto listing = read_listing(dirfd);
        ::close(dirfd);
        listing->folder = folder;
        if (have_stat) {
            listing->dev = st.st_dev;
            listing->ino = st.st_ino;
            listing->mtime = st.st_mtim;
            listing->size = st.st_size;
            // File systems stamp folders with a coarse clock: a change within the
            // same tick as this read would leave the stamp unchanged.
            listing->racy = ns_of(read_at) - ns_of(st.st_mtim) < kRacyNs;
        } else {
            listing->racy = true;
        }
        if (wd >= 0) {
            listing->wd = wd;
            by_wd_[wd].push_back(folder);
        } else if (notify_fd_ >= 0) {
            // This folder cannot be watched: never trust its listing.
            listing->stale = true;
        }
        listings_[folder] = listing;
        return listing;
    }

    // The inotify descriptor is asked through an epoll set of its own: an
    // epoll_wait that finds nothing only looks at the set's ready list, so it
    // costs about a bare system call, well under an ioctl(FIONREAD) or a read
    // that finds nothing. The kernel puts the descriptor on that list while
    // it queues the event, inside the call that made the change, so the
    // very next look-up sees it; level triggering keeps it there until the
    // queue has been read empty.
    void init_notify() {
        if (notify_fd_ != -1)
            return;
        notify_fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (notify_fd_ < 0) {
            notify_fd_ = -2;
            return;
        }
        epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        if (epoll_fd_ < 0 || epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, notify_fd_, &ev) != 0) {
            if (epoll_fd_ >= 0)
                ::close(epoll_fd_);
            ::close(notify_fd_);
            notify_fd_ = -2;
            return;
        }
        if (use_ring_)
            ring_.open(notify_fd_); // when it cannot be had, epoll it is
    }

    void drain_events() {
        if (notify_fd_ < 0)
            return;
        // Nothing waiting is the common case; on an error read anyway.
        if (ring_.is_open()) {
            if (!ring_.maybe_ready())
                return;
            if (!ring_.take_in())
                ring_.close(); // epoll from now on; the read below takes what is waiting
        } else {
            epoll_event ready{};
            if (::epoll_wait(epoll_fd_, &ready, 1, 0) == 0)
                return;
        }
        alignas(inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = ::read(notify_fd_, buf, sizeof buf);
            if (n <= 0)
                return;
            for (ssize_t off = 0; off < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
                off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                if (ev->mask & IN_Q_OVERFLOW) {
                    for (auto& [name, l] : listings_)
                        l->stale = true;
                    continue;
                }
                auto it = by_wd_.find(ev->wd);
                if (it == by_wd_.end())
                    continue;
                for (const std::string& folder : it->second) {
                    auto li = listings_.find(folder);
                    if (li != listings_.end())
                        li->second->stale = true;
                }
                if (ev->mask & IN_IGNORED)
                    by_wd_.erase(it);
            }
        }
    }

    void forget(const std::string& folder) {
        auto it = listings_.find(folder);
        if (it == listings_.end())
            return;
        int wd = it->second->wd;
        if (last_ == it->second)
            last_.reset();
        listings_.erase(it);
        auto w = by_wd_.find(wd);
        if (w == by_wd_.end())
            return;
        std::erase(w->second, folder);
        if (w->second.empty()) {
            inotify_rm_watch(notify_fd_, wd);
            by_wd_.erase(w);
        }
    }

    void forget_all() {
        last_.reset();
        for (const auto& [wd, folders] : by_wd_)
            inotify_rm_watch(notify_fd_, wd);
        by_wd_.clear();
        listings_.clear();
    }

    static constexpr size_t kMaxFolders = 64;
    static constexpr int64_t kRacyNs = 50'000'000;
    int notify_fd_ = -1; // -1 not opened yet, -2 not available, -3 switched off
    int epoll_fd_ = -1;  // holds notify_fd_ alone, while that is open
    ReadyRing ring_;     // polls notify_fd_, when open
    bool use_ring_ = true;
    std::unordered_map<std::string, std::shared_ptr<Listing>> listings_;
    std::unordered_map<int, std::vector<std::string>> by_wd_;
    std::string last_folder_;
    std::shared_ptr<Listing> last_;
};

FolderCache& cache() {
    static FolderCache c;
    return c;
}

// The folder part of a DOS path as a host folder, absolute so that a change of
// working directory never finds a stale listing. False when there is none.
bool host_folder(std::string_view folder, std::string& out) {
    out.clear();
    if (folder.empty() || folder[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr)
            return false;
        out.append(cwd);
        if (!folder.empty() && out.back() != '/')
            out.push_back('/');
    }
    const size_t from = out.size();
    out.append(folder);
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\\', '/');
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return true;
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

struct Search {
    uint32_t id = 0;
    std::shared_ptr<const Listing> listing;
    Fcb pattern{};
};

// Searches left unfinished are simply abandoned, as with DOS: the oldest slot
// is reused.
constexpr uint32_t kSearchSlots = 32;
std::array<Search, kSearchSlots> g_searches;
uint32_t g_next_search = 0;

// Fills out from the entry; false when the file is gone (looked at again only
// when the cache cannot learn of files changed in place).
bool report(const Listing& l, const Entry& e, FindData* out) {
    Entry fresh;
    const Entry* src = &e;
    if (!cache().watching()) {
        struct stat st {};
        std::string path = l.folder + "/" + e.host;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        fresh = e;
        fill_stat(fresh, st);
        src = &fresh;
    }
    std::memcpy(out->name, src->dos.data(), sizeof out->name);
    out->attrib = src->attrib;
    out->time = src->time;
    out->date = src->date;
    out->size = src->size;
    return true;
}

int scan_from(Search& s, FindData* data, uint32_t from) {
    const auto& entries = s.listing->entries;
    for (uint32_t i = from; i < entries.size(); ++i) {
        if (fcb_matches(s.pattern, entries[i].key) && report(*s.listing, entries[i], data)) {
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
    static std::string host; // kept, so that a look-up allocates nothing
    if (!host_folder(folder, host))
        return kNoMoreFiles;
    const std::shared_ptr<Listing>& listing = cache().get(host);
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
    s = Search{id, listing, pattern};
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
    return scan_from(s, data, data->next);
}

DosFile::DosFile(std::FILE* f, OpenMode mode) : file_(f), mode_(mode) {}

DosFile::~DosFile() {
    std::fclose(file_);
}

std::unique_ptr<DosFile> DosFile::open(const char* name, OpenMode mode) {
    if (name == nullptr || *name == '\0')
        return nullptr;
    std::string_view folder, base;
    split_path(name, folder, base);
    std::string path;
    Fcb pattern{};
    bool wild = false;
    if (parse_pattern(base, pattern, wild) && !wild) {
        std::string host;
        if (host_folder(folder, host)) {
            if (const auto& listing = cache().get(host)) {
                if (const Entry* e = listing->find(pattern))
                    path = host + "/" + e->host;
            }
        }
    }
    if (path.empty()) {
        path = name;
        std::replace(path.begin(), path.end(), '\\', '/');
    }
    // Non-blocking, so that a FIFO given by its host path cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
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

void dos_files_watch_changes(ChangeWatch how) {
    cache().set_watching(how);
}

const char* dos_getenv(const char* name) {
    return name == nullptr ? nullptr : std::getenv(name);
}

} // namespace pc
