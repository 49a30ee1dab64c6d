#pragma once
// The pseudo-random draw behind "Random": a classic linear congruential
// generator seeded from the low 16 bits of the calendar time.
#include <cstdint>

// The first draw (0..32767) after seeding with seed.
int16_t RandomDraw(uint16_t seed);
// The 0-based index among count files picked at calendar time seconds.
int RandomTemplateIndex(int64_t seconds, int count);
