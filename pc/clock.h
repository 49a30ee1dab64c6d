#pragma once
// BIOS tick counter, millisecond delay and PC speaker.
#include <cstdint>

namespace pc {

// Ticks since local midnight at 1193182 / 65536 Hz.
uint32_t bios_ticks();
// Milliseconds of the program's clock (monotonic; virtual when headless).
uint64_t clock_ms();
void delay_ms(uint32_t ms);
void sound(uint32_t hz); // speaker on at hz; logged to ZONKLE_TONE_LOG with its length on nosound()
void nosound();
// Calendar time, seconds since 1970 (ZONKLE_TIME in headless runs).
int64_t calendar_time();

} // namespace pc
