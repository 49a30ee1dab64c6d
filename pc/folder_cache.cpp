#include "pc/folder_cache.h"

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
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <vector>

namespace pc {
namespace {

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
        ringLen_ = std::max<size_t>(p.sq_off.array + p.sq_entries * sizeof(unsigned),
                                    p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe));
        sqesLen_ = p.sq_entries * sizeof(io_uring_sqe);
        if ((p.features & IORING_FEAT_SINGLE_MMAP) == 0 ||
            !map(ring_, ringLen_, IORING_OFF_SQ_RING) || !map(sqes_, sqesLen_, IORING_OFF_SQES)) {
            close();
            return false;
        }
        auto* base = static_cast<char*>(ring_);
        sqTail_ = reinterpret_cast<unsigned*>(base + p.sq_off.tail);
        sqMask_ = *reinterpret_cast<unsigned*>(base + p.sq_off.ring_mask);
        sqArray_ = reinterpret_cast<unsigned*>(base + p.sq_off.array);
        sqFlags_ = reinterpret_cast<unsigned*>(base + p.sq_off.flags);
        cqHead_ = reinterpret_cast<unsigned*>(base + p.cq_off.head);
        cqTail_ = reinterpret_cast<unsigned*>(base + p.cq_off.tail);
        cqMask_ = *reinterpret_cast<unsigned*>(base + p.cq_off.ring_mask);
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
        return __atomic_load_n(cqTail_, __ATOMIC_ACQUIRE) != *cqHead_ ||
               (__atomic_load_n(sqFlags_, __ATOMIC_ACQUIRE) &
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
        unsigned head = *cqHead_;
        const unsigned tail = __atomic_load_n(cqTail_, __ATOMIC_ACQUIRE);
        for (; head != tail; ++head) {
            const io_uring_cqe& c = cqes_[head & cqMask_];
            if ((c.flags & IORING_CQE_F_MORE) == 0) {
                // A poll that failed would fail again: leave it to epoll.
                if (c.res < 0)
                    return false;
                ended = true;
            }
        }
        __atomic_store_n(cqHead_, head, __ATOMIC_RELEASE);
        return !ended || arm();
    }

    void close() {
        if (sqes_ != nullptr)
            ::munmap(sqes_, sqesLen_);
        if (ring_ != nullptr)
            ::munmap(ring_, ringLen_);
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
        const unsigned tail = *sqTail_;
        const unsigned at = tail & sqMask_;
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
        sqArray_[at] = at;
        __atomic_store_n(sqTail_, tail + 1, __ATOMIC_RELEASE);
        return ::syscall(SYS_io_uring_enter, fd_, 1, 0, 0, nullptr, 0) == 1;
    }

    int fd_ = -1;
    int watched_ = -1;
    void* ring_ = nullptr;
    void* sqes_ = nullptr;
    size_t ringLen_ = 0, sqesLen_ = 0;
    unsigned* sqTail_ = nullptr;
    unsigned* sqArray_ = nullptr;
    unsigned* sqFlags_ = nullptr;
    unsigned* cqHead_ = nullptr;
    unsigned* cqTail_ = nullptr;
    io_uring_cqe* cqes_ = nullptr;
    unsigned sqMask_ = 0, cqMask_ = 0;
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

// A folder's listing with what the cache knows of it.
struct Cached {
    std::shared_ptr<const Listing> listing; // null: could not be read
    // What the listing was read from, for folders without change notification.
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    off_t size = 0;
    bool racy = false; // read so soon after a change that a later change may keep mtime
    bool stale = false;
    int wd = -1;
};

} // namespace

// Folder listings, kept while the folder is unchanged. Changes are learnt
// from inotify (it also sees files rewritten in place), asked through a
// ReadyRing (no system call per look-up) or else one epoll_wait per look-up;
// without inotify, from the folder's inode, size and modification time.
class FolderCache::Impl {
  public:
    explicit Impl(Reader read) : read_(std::move(read)) {}
    ~Impl() { set_watching(ChangeWatch::Inotify); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    const std::shared_ptr<const Listing>& get(const std::string& folder) {
        drain_events();
        // The date-time sort asks for one folder over and over: skip the hashing.
        if (last_ && !last_->stale && folder == lastFolder_ &&
            (notifyFd_ >= 0 || still_valid(folder, *last_)))
            return last_->listing;
        auto it = listings_.find(folder);
        if (it != listings_.end() && !it->second->stale &&
            (notifyFd_ >= 0 || still_valid(folder, *it->second))) {
            remember(folder, it->second);
            return last_->listing;
        }
        remember(folder, reload(folder));
        return last_ ? last_->listing : none_;
    }

    // Folder stamps cannot see a file rewritten in place, so with them found
    // files are looked at again each time.
    void set_watching(ChangeWatch how) {
        forget_all();
        ring_.close();
        if (notifyFd_ >= 0) {
            ::close(epollFd_);
            ::close(notifyFd_);
        }
        notifyFd_ = how == ChangeWatch::FolderStamps ? -3 : -1;
        useRing_ = how == ChangeWatch::Inotify;
    }
    bool watching() const { return notifyFd_ >= 0; }

  private:
    void remember(const std::string& folder, const std::shared_ptr<Cached>& c) {
        lastFolder_.assign(folder);
        last_ = c;
    }

    bool still_valid(const std::string& folder, const Cached& c) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0)
            return false;
        return !c.racy && st.st_dev == c.dev && st.st_ino == c.ino && st.st_size == c.size &&
               st.st_mtim.tv_sec == c.mtime.tv_sec && st.st_mtim.tv_nsec == c.mtime.tv_nsec;
    }

    std::shared_ptr<Cached> reload(const std::string& folder) {
        if (listings_.size() >= kMaxFolders)
            forget_all();
        forget(folder);
        int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirfd < 0)
            return nullptr;
        init_notify();
        int wd = -1;
        if (notifyFd_ >= 0) {
            // Watch first, so a change made while the folder is read is not missed.
            wd = inotify_add_watch(notifyFd_, folder.c_str(),
                                   IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                       IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF |
                                       IN_ONLYDIR);
        }
        auto cached = std::make_shared<Cached>();
        struct stat st {};
        bool have_stat = ::fstat(dirfd, &st) == 0;
        timespec read_at = now_realtime();
        cached->listing = read_(dirfd, folder);
        ::close(dirfd);
        // Out of descriptors or memory: nothing this time, and read again next time.
        if (!cached->listing)
            cached->stale = true;
        if (have_stat) {
            cached->dev = st.st_dev;
            cached->ino = st.st_ino;
            cached->mtime = st.st_mtim;
            cached->size = st.st_size;
            // File systems stamp folders with a coarse clock: a change within the
            // same tick as this read would leave the stamp unchanged.
            cached->racy = ns_of(read_at) - ns_of(st.st_mtim) < kRacyNs;
        } else {
            cached->racy = true;
        }
        if (wd >= 0) {
            cached->wd = wd;
            byWd_[wd].push_back(folder);
        } else if (notifyFd_ >= 0) {
            // This folder cannot be watched: never trust its listing.
            cached->stale = true;
        }
        listings_[folder] = cached;
        return cached;
    }
    // The inotify descriptor is asked through an epoll set of its own: an
    // epoll_wait that finds nothing only looks at the set's ready list, so it
    // costs about a bare system call, well under an ioctl(FIONREAD) or a read
    // that finds nothing. The kernel puts the descriptor on that list while
    // it queues the event, inside the call that made the change, so the
    // very next look-up sees it; level triggering keeps it there until the
    // queue has been read empty.
    void init_notify() {
        if (notifyFd_ != -1)
            return;
        notifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (notifyFd_ < 0) {
            notifyFd_ = -2;
            return;
        }
        epollFd_ = epoll_create1(EPOLL_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        if (epollFd_ < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, notifyFd_, &ev) != 0) {
            if (epollFd_ >= 0)
                ::close(epollFd_);
            ::close(notifyFd_);
            notifyFd_ = -2;
            return;
        }
        if (useRing_)
            ring_.open(notifyFd_); // when it cannot be had, epoll it is
    }

    void drain_events() {
        if (notifyFd_ < 0)
            return;
        // Nothing waiting is the common case; on an error read anyway.
        if (ring_.is_open()) {
            if (!ring_.maybe_ready())
                return;
            if (!ring_.take_in())
                ring_.close(); // epoll from now on; the read below takes what is waiting
        } else {
            epoll_event ready{};
            if (::epoll_wait(epollFd_, &ready, 1, 0) == 0)
                return;
        }
        alignas(inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = ::read(notifyFd_, buf, sizeof buf);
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
                auto it = byWd_.find(ev->wd);
                if (it == byWd_.end())
                    continue;
                for (const std::string& folder : it->second) {
                    auto li = listings_.find(folder);
                    if (li != listings_.end())
                        li->second->stale = true;
                }
                if (ev->mask & IN_IGNORED)
                    byWd_.erase(it);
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
        auto w = byWd_.find(wd);
        if (w == byWd_.end())
            return;
        std::erase(w->second, folder);
        if (w->second.empty()) {
            inotify_rm_watch(notifyFd_, wd);
            byWd_.erase(w);
        }
    }

    void forget_all() {
        last_.reset();
        for (const auto& [wd, folders] : byWd_)
            inotify_rm_watch(notifyFd_, wd);
        byWd_.clear();
        listings_.clear();
    }

    static constexpr size_t kMaxFolders = 64;
    static constexpr int64_t kRacyNs = 50'000'000;
    int notifyFd_ = -1; // -1 not opened yet, -2 not available, -3 switched off
    int epollFd_ = -1;  // holds notifyFd_ alone, while that is open
    ReadyRing ring_;    // polls notifyFd_, when open
    bool useRing_ = true;
    Reader read_;
    std::unordered_map<std::string, std::shared_ptr<Cached>> listings_;
    std::unordered_map<int, std::vector<std::string>> byWd_;
    std::string lastFolder_;
    std::shared_ptr<Cached> last_;
    const std::shared_ptr<const Listing> none_;
};

FolderCache::FolderCache(Reader read) : impl_(std::make_unique<Impl>(std::move(read))) {}

FolderCache::~FolderCache() = default;

const std::shared_ptr<const Listing>& FolderCache::get(const std::string& folder) {
    return impl_->get(folder);
}

void FolderCache::watch_changes(ChangeWatch how) {
    impl_->set_watching(how);
}

bool FolderCache::sees_rewrites() const {
    return impl_->watching();
}

} // namespace pc
