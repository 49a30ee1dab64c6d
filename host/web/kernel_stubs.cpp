// Linux calls the browser has no kernel for. The PC layer asks for them and
// falls back when they fail: folder listings checked by their stamps instead
// of inotify, no expanded memory (the page turns it off).
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/mman.h>

#include <cerrno>

namespace {
int unsupported() {
    errno = ENOSYS;
    return -1;
}
} // namespace

extern "C" {
int inotify_init1(int) {
    return unsupported();
}
int inotify_add_watch(int, const char*, uint32_t) {
    return unsupported();
}
int inotify_rm_watch(int, int) {
    return unsupported();
}
int epoll_create1(int) {
    return unsupported();
}
int epoll_ctl(int, int, int, struct epoll_event*) {
    return unsupported();
}
int epoll_wait(int, struct epoll_event*, int, int) {
    return unsupported();
}
int memfd_create(const char*, unsigned) {
    return unsupported();
}
}
