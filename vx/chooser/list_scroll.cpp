/*
 * Computes which entry comes first in the list box after a key, a thumb drag or a step, from the
 * entry count and page size alone.
 */
#include "vx/chooser/list_scroll.h"

#include "vx/core/events.h"
#include "vx/core/int16.h"

namespace vx_chooser {

using vx_core::i16;

// 20 entries in 8 rows give 13, which shows 13 to 20.
int16_t ListPage::last_top() const {
    return i16(count - pageRows + 1);
}

int16_t held_top(int16_t top, const ListPage& page, bool scrollable) {
    if (top < 1) {
        top = 1;
    }
    if (scrollable && top > page.last_top()) {
        top = page.last_top();
    }
    return top;
}

std::optional<int16_t> paged_top(uint16_t keyKind, int16_t top, const ListPage& page) {
    switch (keyKind) {
    case KeyPgDn:
        // With 20 entries in 8 rows, top 5 pages to 13; from 6 on, a full page would overshoot, so
        // the last top is used.
        return page.count - 2 * page.pageRows + 1 >= top ? i16(top + page.pageRows)
                                                         : page.last_top();
    case KeyPgUp:
        return top - page.pageRows >= 1 ? i16(top - page.pageRows) : int16_t{1};
    case KeyHome:
        return int16_t{1};
    case KeyEnd:
        return page.last_top();
    default:
        return std::nullopt;
    }
}

int16_t dragged_top(int32_t vPos, bool atEnd, const ListPage& page) {
    // vPos counts in hundredths of the list: 50 of 20 entries gives 10, 90 gives 18 and is held to
    // 13.
    int16_t top = atEnd ? page.last_top() : i16(vPos * page.count / 100);
    // A drop just short of the end must not show rows past the last entry.
    if (top > page.last_top()) {
        top = page.last_top();
    }
    return top < 1 ? int16_t{1} : top;
}

std::optional<int16_t> stepped_top(int16_t top, int d, const ListPage& page) {
    if (d == 0 || top + d < 1 || top + d + page.pageRows - 1 > page.count) {
        return std::nullopt;
    }
    const auto stepped = i16(top + d);
    // When another step would not fit, this one goes to the end: top 8, step 3 gives 13 instead of
    // 11.
    if (stepped + d + page.pageRows - 1 > page.count) {
        return page.last_top();
    }
    return stepped;
}

} // namespace vx_chooser
