#pragma once
// The host pointer's changes as the kit's mouse readings are to see them.
// The kit looks at a press once to see it and once more to track it, so a
// press and a release that reach the host together (a quick click, a tap)
// would be lost if each were fed for one reading only: every change stays
// until at least two readings have seen it before the next is fed.
#include <cstdint>
#include <deque>
#include <optional>

namespace host {

struct PointerState {
    int16_t x = 0, y = 0, buttons = 0;
    bool operator==(const PointerState&) const = default;
};

class PointerQueue {
  public:
    static constexpr int kReadingsPerChange = 2;

    // Forgets what waits; the kit is given `start` (already read enough).
    void reset(PointerState start);

    // A new host state. A button change away from where the pointer was is
    // a move there first, so the kit sees where the click went; moves in a
    // row become one. Returns the state to give the kit at once: a move
    // when nothing waits and the state it has was read enough.
    std::optional<PointerState> push(PointerState s);

    // At a mouse reading: the state to give the kit now, if one is due.
    std::optional<PointerState> reading();

    // The kit moved the pointer itself; later moves are judged from there.
    void warped(int16_t x, int16_t y);

    bool empty() const { return queue_.empty(); }
    const PointerState& fed() const { return fed_; }

  private:
    struct Change {
        PointerState state;
        bool move; // the buttons as before, only the place changed
    };
    std::deque<Change> queue_;
    PointerState fed_;                     // what the kit was given last
    int fedReadings_ = kReadingsPerChange; // readings that have seen it
};

} // namespace host
