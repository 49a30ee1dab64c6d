#pragma once
// BIOS tick counter, millisecond delay and PC speaker.
#include <cstdint>
#include <optional>

namespace pc {

// Ticks since local midnight at 1193182 / 65536 Hz.
uint32_t bios_ticks();
// The program has timed work at this tick (the caret's next blink): the
// backend's idle wait ends by then instead of waking to look. Cheap; the
// earliest tick asked for since the last take_wake_deadline() counts.
void wake_at_tick(uint32_t tick);
// The same for a time of the program's clock (clock_ms), for work timed
// finer than a tick (a held button's repeat).
void wake_at_ms(uint64_t ms);
// The host clock's millisecond at which the earliest tick or time asked for
// is reached (now when it is, or when a tick lies behind the counter), or
// none; forgets them.
std::optional<uint64_t> take_wake_deadline();
// Milliseconds of the program's clock (monotonic; virtual when headless).
uint64_t clock_ms();
void delay_ms(uint32_t ms);
void sound(uint32_t hz); // speaker on at hz; logged to ZONKLE_TONE_LOG with its length on nosound()
void nosound();
// Calendar time, seconds since 1970 (ZONKLE_TIME in headless runs).
int64_t calendar_time();

} // namespace pc
