/*
 * Small coordinate values compared field by field; since edges are inclusive, a default Rect
 * covers the single pixel 0,0.
 */
#pragma once
#include <cstdint>

// Screen rectangle, both edges included.
struct Rect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
