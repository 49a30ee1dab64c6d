#pragma once
// How long a backend waits for the next host event while the program is
// idle: short at first, so input lands at once, and growing while nothing
// happens, so a dialog waiting for the user costs next to no CPU.
#include <algorithm>
#include <cstdint>

namespace host {

class IdleWait {
  public:
    static constexpr uint32_t kFirstMs = 1;
    static constexpr uint32_t kLongestMs = 30;

    uint32_t ms() const { return ms_; }
    // Something happened: the next wait is short again.
    void woken() { ms_ = kFirstMs; }
    // A wait ran out with nothing: the next one is twice as long.
    void slept() { ms_ = std::min(ms_ * 2, kLongestMs); }

  private:
    uint32_t ms_ = kFirstMs;
};

} // namespace host
