// Where the list box's top entry goes when paged, dragged or stepped: tables
// over a listing of 23 entries shown 10 at a time (last top 14).
#include <gtest/gtest.h>

#include <optional>

#include "vx/chooser/list_scroll.h"
#include "vx/core/events.h"

namespace {

using namespace vx_chooser;

constexpr ListPage kPage{23, 10};

TEST(ListScroll, HeldTopStaysInsideTheListing) {
    struct Case {
        int16_t top;
        bool scrollable;
        int16_t want;
    };
    const Case cases[] = {
        {0, true, 1},   {-5, true, 1},  {1, true, 1},    {14, true, 14},
        {15, true, 14}, {23, true, 14}, {23, false, 23}, {0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_EQ(held_top(c.top, kPage, c.scrollable), c.want);
    }
    // A listing shorter than a page never scrolls; its top is only held at 1.
    EXPECT_EQ(held_top(3, ListPage{4, 10}, false), 3);
}

TEST(ListScroll, PagingKeys) {
    struct Case {
        uint16_t key;
        int16_t top;
        std::optional<int16_t> want;
    };
    const Case cases[] = {
        {KeyPgDn, 1, 11},
        {KeyPgDn, 4, 14},
        {KeyPgDn, 5, 14},
        {KeyPgDn, 14, 14},
        {KeyPgUp, 14, 4},
        {KeyPgUp, 11, 1},
        {KeyPgUp, 10, 1},
        {KeyPgUp, 1, 1},
        {KeyHome, 9, 1},
        {KeyEnd, 1, 14},
        {KeyUp, 5, std::nullopt},
        {KeyDown, 5, std::nullopt},
        {KeyNone, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " top " << c.top);
        EXPECT_EQ(paged_top(c.key, c.top, kPage), c.want);
    }
}

TEST(ListScroll, DragDropsTheTopWhereTheThumbLies) {
    struct Case {
        int32_t vPos;
        bool atEnd;
        int16_t want;
    };
    const Case cases[] = {
        {0, false, 1},   {4, false, 1},   {50, false, 11}, {60, false, 13}, {65, false, 14},
        {66, false, 14}, {90, false, 14}, {10, true, 14},  {100, true, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vPos);
        EXPECT_EQ(dragged_top(c.vPos, c.atEnd, kPage), c.want);
    }
}

// A step that shows a row past the end is refused; one that lands less than
// another step short of the end goes all the way to the last top.
TEST(ListScroll, StepsStayInsideTheListing) {
    struct Case {
        int16_t top;
        int d;
        std::optional<int16_t> want;
    };
    const Case cases[] = {
        {1, 1, 2},    {13, 1, 14},           {14, 1, std::nullopt},
        {2, -1, 1},   {1, -1, std::nullopt}, {5, 0, std::nullopt},
        {1, 10, 14},  {4, 10, 14},           {5, 10, std::nullopt},
        {12, -10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " step " << c.d);
        EXPECT_EQ(stepped_top(c.top, c.d, kPage), c.want);
    }
}

} // namespace
