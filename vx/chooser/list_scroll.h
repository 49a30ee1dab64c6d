#pragma once
// Where the file list box's first shown entry (its top, from 1) goes when the
// list is paged, dragged or stepped, apart from any drawing. A list of count
// entries shows pageRows of them; its last top is count - pageRows + 1. Not
// part of the kit's interface.
#include <cstdint>
#include <optional>

namespace vx_chooser {

struct ListPage {
    int16_t count = 0;
    int16_t pageRows = 0;
    int16_t last_top() const;
};

// top held at 1 or above and, when scrollable, at the last top or below.
int16_t held_top(int16_t top, const ListPage& page, bool scrollable);
// The top after PgDn, PgUp, Home or End (a KeyKind); none for another key.
std::optional<int16_t> paged_top(uint16_t keyKind, int16_t top, const ListPage& page);
// The top after the thumb was dropped at vPos percent of the trough; atEnd =
// the thumb touches the trough's far end.
int16_t dragged_top(int32_t vPos, bool atEnd, const ListPage& page);
// The top after a step of d rows; none when the step would show a row
// outside the listing.
std::optional<int16_t> stepped_top(int16_t top, int d, const ListPage& page);

} // namespace vx_chooser
