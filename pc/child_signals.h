#pragma once

#include <signal.h>
#include <spawn.h>

namespace pc {

// Spawn attributes that hand a started program the default action for the
// signals this one ignores (SIGPIPE, SIGXFSZ), so it behaves as from a shell.
class ChildSignals {
  public:
    ChildSignals() {
        posix_spawnattr_init(&attr_);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGXFSZ);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF);
    }
    ~ChildSignals() { posix_spawnattr_destroy(&attr_); }
    ChildSignals(const ChildSignals&) = delete;
    ChildSignals& operator=(const ChildSignals&) = delete;

    const posix_spawnattr_t* get() const { return &attr_; }

  private:
    posix_spawnattr_t attr_;
};

} // namespace pc
