/*
 * Draws spans into the frame and gathers shapes as masks of marked pixels. fill_span picks a span
 * filler by raster op; PixelMask clips its marks to a box, and apply turns each row's runs of
 * marks into fill_span calls, then reports the box through touch. fill_span itself neither clips
 * nor reports a change. Both work on the frame in the shared Kit, which must keep its size between
 * making a mask and applying it.
 */
#include "gfx/raster.h"

#include <algorithm>
#include <cstring>

#include "gfx/kit_state.h"

namespace gfx::detail {

// Pixel (x, y) is looked up as row y & 7, bit 7 - (x & 7), so patterns are anchored to the frame
// and neighbouring shapes join without a seam.
const std::array<std::array<uint8_t, 8>, 32> kPatterns{{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // 0 empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, // 1 solid
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}, // 2 25 %
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, // 3 50 % checkerboard
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}, // 4 75 %
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}, // 5 horizontal lines
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, // 6 vertical lines
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}, // 7 wide horizontal lines
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, // 8 wide vertical lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // 9 rising diagonals
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // 10 falling diagonals
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x80, 0x80, 0x80}, // 11 grid
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // 12 diagonal cross
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}, // 13 12.5 % dots
    {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}, // 14 87.5 %
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, // 15 sparse dots
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81}, // 16 wide rising diagonals
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81}, // 17 wide falling diagonals
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, // 18 sparse horizontal lines
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}, // 19 sparse vertical lines
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}, // 20 fine grid
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}, // 21 bricks
    {0x08, 0x1C, 0x3E, 0x7F, 0x3E, 0x1C, 0x08, 0x00}, // 22 diamonds
    {0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71}, // 23 weave
    {0x80, 0x80, 0x41, 0x3E, 0x08, 0x08, 0x14, 0xE3}, // 24 scales
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18}, // 25 zigzag
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}, // 26 large checks
    {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33}, // 27 medium checks
    {0x00, 0x66, 0x66, 0x00, 0x00, 0x66, 0x66, 0x00}, // 28 squares
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10}, // 29 crosses
    {0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00}, // 30 fine dots
    {0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB}, // 31 dense
}};

namespace {

// The same operations as raster in kit_state.h, with the op fixed at compile time so that the span
// loops make no choice per pixel. The inverting ones set bits above the mode's colours: for op 4,
// ~5 is FAh, which span_op's & max with 15 cuts to 10.
template <int Op> inline uint8_t combine(uint8_t dst, uint8_t src) {
    if constexpr (Op == 0) {
        return src;
    } else if constexpr (Op == 1) {
        return static_cast<uint8_t>(dst | src);
    } else if constexpr (Op == 2) {
        return static_cast<uint8_t>(dst ^ src);
    } else if constexpr (Op == 3) {
        return static_cast<uint8_t>(dst & ~src);
    } else if constexpr (Op == 4) {
        return static_cast<uint8_t>(~src);
    } else if constexpr (Op == 5) {
        return static_cast<uint8_t>(dst | ~src);
    } else if constexpr (Op == 6) {
        return static_cast<uint8_t>(dst ^ ~src);
    } else {
        return static_cast<uint8_t>(dst & src);
    }
}

// One period of a pattern row: the pen where a bit is set, else the back.
std::array<uint8_t, 8> pattern_period(uint8_t pat, uint8_t pen, uint8_t back) {
    std::array<uint8_t, 8> period{};
    for (int i = 0; i < 8; ++i) {
        // For pat 88h bit 7 is set after shifts by 0 and 4, so pixels 0 and 4 take the pen.
        period[i] = (pat << i) & 0x80 ? pen : back;
    }
    return period;
}

template <int Op>
void span_op(uint8_t* row, int x0, int x1, uint8_t pen, uint8_t back, uint8_t pat, uint8_t max) {
    if (pat == 0xFF || pat == 0x00) {
        uint8_t src = pat ? pen : back;
        for (int x = x0; x <= x1; ++x) {
            row[x] = static_cast<uint8_t>(combine<Op>(row[x], src) & max);
        }
        return;
    }
    const std::array<uint8_t, 8> period = pattern_period(pat, pen, back);
    int x = x0;
    // Single pixels up to a multiple of 8, from where period[i] lines up with x + i. A span 5..20
    // goes as 5..7, then 8..15 as a whole period, then 16..20 one by one.
    for (; x <= x1 && (x & 7) != 0; ++x) {
        row[x] = static_cast<uint8_t>(combine<Op>(row[x], period[x & 7]) & max);
    }
    for (; x + 7 <= x1; x += 8) {
        for (int i = 0; i < 8; ++i) {
            row[x + i] = static_cast<uint8_t>(combine<Op>(row[x + i], period[i]) & max);
        }
    }
    for (; x <= x1; ++x) {
        row[x] = static_cast<uint8_t>(combine<Op>(row[x], period[x & 7]) & max);
    }
}

// Copying needs no combining: a solid span is one fill, a patterned one its
// period repeated.
void copy_span(uint8_t* row, int x0, int x1, uint8_t pen, uint8_t back, uint8_t pat, uint8_t) {
    if (pat == 0xFF || pat == 0x00) {
        // No masking with max is needed, as fill_span has already cut both colours down. x0 > x1
        // must not get here, since the count could wrap to a huge size.
        std::memset(row + x0, pat ? pen : back, static_cast<std::size_t>(x1 - x0 + 1));
        return;
    }
    const std::array<uint8_t, 8> period = pattern_period(pat, pen, back);
    int x = x0;
    for (; x <= x1 && (x & 7) != 0; ++x) {
        row[x] = period[x & 7];
    }
    for (; x + 7 <= x1; x += 8) {
        std::memcpy(row + x, period.data(), 8);
    }
    for (; x <= x1; ++x) {
        row[x] = period[x & 7];
    }
}

using SpanFill = void (*)(uint8_t* row, int x0, int x1, uint8_t pen, uint8_t back, uint8_t pat,
                          uint8_t max);
// One span filler for each of the eight raster operations.
constexpr std::array<SpanFill, 8> kSpanFills{copy_span,  span_op<1>, span_op<2>, span_op<3>,
                                             span_op<4>, span_op<5>, span_op<6>, span_op<7>};

} // namespace

void fill_span(int y, int x0, int x1, uint8_t pen, uint8_t back, uint8_t pat, int op) {
    Kit& k = kit();
    if (x0 > x1) {
        return;
    }
    uint8_t max = k.maxColour;
    pen &= max;
    back &= max;
    uint8_t* row = k.frame.data() + static_cast<std::size_t>(y) * k.width;
    // The & 7 keeps the index inside the table, so op 8 acts as op 0.
    kSpanFills[static_cast<std::size_t>(op & 7)](row, x0, x1, pen, back, pat, max);
}

PixelMask::PixelMask(int left, int top, int right, int bottom)
    : left_(std::max(left, 0)), top_(std::max(top, 0)), right_(std::min(right, kit().width - 1)),
      bottom_(std::min(bottom, kit().height - 1)) {
    // A box wholly off the frame gets no storage; set and set_span then return at their bounds
    // tests before reaching bits_. Otherwise there is one byte a pixel, row by row: on a wide
    // enough frame, left -5 and right 10 become 0 and 10, width 11.
    if (!empty()) {
        width_ = right_ - left_ + 1;
        bits_.assign(static_cast<std::size_t>(width_) * (bottom_ - top_ + 1), 0);
    }
}

void PixelMask::set(int x, int y) {
    if (x < left_ || x > right_ || y < top_ || y > bottom_) {
        return;
    }
    bits_[static_cast<std::size_t>(y - top_) * width_ + (x - left_)] = 1;
}

void PixelMask::set_span(int y, int x0, int x1) {
    if (y < top_ || y > bottom_) {
        return;
    }
    // Without this clipping a long span would run on into the next row's bytes.
    x0 = std::max(x0, left_);
    x1 = std::min(x1, right_);
    if (x0 > x1) {
        return;
    }
    std::memset(bits_.data() + static_cast<std::size_t>(y - top_) * width_ + (x0 - left_), 1,
                static_cast<std::size_t>(x1 - x0 + 1));
}

void PixelMask::stamp(int x, int y, int w, int h) {
    // An odd size is centred exactly: 3 wide at 10 covers 9..11. An even one has its extra pixel
    // to the left or above: 2 wide covers 9..10. Rows are clipped here, columns in set_span.
    int x0 = x - w / 2;
    int y0 = y - h / 2;
    int first = std::max(y0, top_);
    int last = std::min(y0 + h - 1, bottom_);
    for (int row = first; row <= last; ++row) {
        set_span(row, x0, x0 + w - 1);
    }
}

void PixelMask::apply(uint8_t pen, uint8_t back, int pattern, int op) const {
    if (empty()) {
        return;
    }
    const auto& pat = kPatterns[static_cast<std::size_t>(pattern) & 31];
    for (int y = top_; y <= bottom_; ++y) {
        const uint8_t* bits = bits_.data() + static_cast<std::size_t>(y - top_) * width_;
        int x = 0;
        while (x < width_) {
            if (!bits[x]) {
                ++x;
                continue;
            }
            // The run ends one before the x this loop stops at. With left_ 10 and bits 0 1 1 0 1
            // the spans are 11..12 and 14..14.
            int start = x;
            while (x < width_ && bits[x]) {
                ++x;
            }
            fill_span(y, left_ + start, left_ + x - 1, pen, back, pat[y & 7], op);
        }
    }
    // The whole box is reported, not just the marked pixels. The marks stay set, so a second apply
    // with op 2 and the same colours would undo the first.
    touch(left_, top_, right_, bottom_);
}

} // namespace gfx::detail
