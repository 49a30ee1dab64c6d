/*
 * Maps a clock reading to a repeatable index by one generator step.
 */
#include "app/random_pick.h"

int16_t RandomDraw(uint16_t seed) {
    uint32_t state = seed;
    state = state * 1103515245u + 12345u;
    return static_cast<int16_t>((state >> 16) & 0x7FFFu);
}

int RandomTemplateIndex(int64_t seconds, int count) {
    // Also keeps the modulo below from dividing by zero.
    if (count <= 0) {
        return 0;
    }
    const auto seed = static_cast<uint16_t>(static_cast<uint64_t>(seconds) & 0xFFFFu);
    return RandomDraw(seed) % count;
}
