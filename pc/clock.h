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
// Silence kept after a short tone, so that the next one is heard apart.
inline constexpr uint32_t kShortToneGapMs = 40;
// Sounds hz for ms without waiting (the host ends it) and logs it. Asked for
// again before that tone and the gap after it are over, it adds nothing: a
// run of them sounds once, and no key ever waits behind one.
void short_tone(uint32_t hz, uint32_t ms);
// Calendar time, seconds since 1970 (ZONKLE_TIME in headless runs).
int64_t calendar_time();

} // namespace pc
