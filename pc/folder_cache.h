#pragma once
// Folder listings kept while their folder is unchanged, and the watch that
// learns of changes: inotify (asked through an io_uring or epoll) or, where
// inotify cannot be had, the folder's inode, size and modification time.
// What a listing holds is up to the reader that makes it.
#include <functional>
#include <memory>
#include <string>

namespace pc {

struct Listing;

// How cached folder listings learn of changes: inotify, asked without a system
// call through an io_uring where the kernel offers one and else through epoll
// (the default); inotify asked through epoll; or (as without inotify) the
// folder's inode, size and modification time. The last two are for tests.
enum class ChangeWatch { Inotify, InotifyEpoll, FolderStamps };

class FolderCache {
  public:
    // Makes the listing of an open folder (its absolute host path given too);
    // null when it cannot be read now, so that it is read again next time.
    using Reader =
        std::function<std::shared_ptr<const Listing>(int dirfd, const std::string& folder)>;

    explicit FolderCache(Reader read);
    ~FolderCache();
    FolderCache(const FolderCache&) = delete;
    FolderCache& operator=(const FolderCache&) = delete;

    // The listing of the folder (an absolute host path), read again only when
    // the folder has changed since; null when the folder cannot be read.
    // Valid until the next call.
    const std::shared_ptr<const Listing>& get(const std::string& folder);

    // Drops every listing and learns of changes from now on as asked.
    void watch_changes(ChangeWatch how);
    // True while inotify is used, which also sees files rewritten in place;
    // with folder stamps alone the caller must look at a found file again.
    bool sees_rewrites() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pc
