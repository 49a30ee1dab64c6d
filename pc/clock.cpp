#include "pc/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "pc/host_link.h"

namespace pc {
namespace {

// The tick counter is the calendar time of the first reading advanced by the
// host clock since, so it follows a virtual clock without sleeping.
struct ClockBase {
    bool valid = false;
    int64_t calendar = 0; // seconds since 1970 at the base
    uint64_t hostMs = 0;  // host clock at the base
};
ClockBase g_base;

struct Tone {
    bool on = false;
    uint32_t hz = 0;
    uint64_t startMs = 0;
};
Tone g_tone;
uint64_t g_shortToneFreeAt = 0; // when the next short tone may sound
bool g_shortToneSounded = false;

// Appends "FREQ MS" for the tone that just ended, when ZONKLE_TONE_LOG is set.
void log_tone(uint32_t hz, uint64_t ms) {
    const char* path = std::getenv("ZONKLE_TONE_LOG");
    if (path == nullptr || *path == '\0')
        return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%u %llu\n", hz, static_cast<unsigned long long>(ms));
        std::fclose(f);
    }
}

void end_tone() {
    if (!g_tone.on)
        return;
    g_tone.on = false;
    uint64_t now = host_link().now_ms();
    log_tone(g_tone.hz, now >= g_tone.startMs ? now - g_tone.startMs : 0);
}

// 1193182 / 65536 ticks a second: 0x1800B0 ticks in a whole day.
uint32_t ticks_of(uint64_t msOfDay) {
    return static_cast<uint32_t>(msOfDay * 1193182 / (65536ull * 1000));
}

// The first millisecond of the day at which the counter shows the tick.
uint64_t ms_of_tick(uint32_t tick) {
    return (uint64_t{tick} * 65536000 + 1193181) / 1193182;
}

// The host clock now and the local time of day it stands for, in ms.
struct TimeOfDay {
    uint64_t hostMs = 0;
    uint64_t msOfDay = 0;
    bool valid = false;
};

// The local time of day of the last second asked for.
struct LocalSecond {
    std::time_t seconds = 0;
    uint64_t secondOfDay = 0;
    bool valid = false;
};
LocalSecond g_local;

TimeOfDay time_of_day() {
    HostLink& link = host_link();
    const uint64_t now = link.now_ms();
    // A clock that went backwards (a new backend) starts a new base.
    if (!g_base.valid || now < g_base.hostMs) {
        g_base.calendar = link.calendar_time();
        g_base.hostMs = now;
        g_base.valid = true;
    }
    const uint64_t elapsed = now - g_base.hostMs;
    auto seconds = static_cast<std::time_t>(g_base.calendar + static_cast<int64_t>(elapsed / 1000));
    // A blinking caret's poll asks many times a second, and localtime_r is
    // most of its cost: it runs once a second.
    if (!g_local.valid || seconds != g_local.seconds) {
        std::tm local{};
        if (localtime_r(&seconds, &local) == nullptr)
            return {now, 0, false};
        g_local = {seconds,
                   static_cast<uint64_t>(local.tm_hour) * 3600 +
                       static_cast<uint64_t>(local.tm_min) * 60 +
                       static_cast<uint64_t>(local.tm_sec),
                   true};
    }
    return {now, g_local.secondOfDay * 1000 + elapsed % 1000, true};
}

struct WakeTick {
    bool asked = false;
    uint32_t tick = 0;
};
WakeTick g_wake;
std::optional<uint64_t> g_wakeMs;

} // namespace

void clock_link_changed() {
    g_base.valid = false;
    g_local.valid = false;
    g_wake = WakeTick{};
    g_wakeMs.reset();
    g_shortToneSounded = false;
}

uint32_t bios_ticks() {
    const TimeOfDay t = time_of_day();
    return t.valid ? ticks_of(t.msOfDay) : 0;
}

void wake_at_tick(uint32_t tick) {
    if (!g_wake.asked || static_cast<int32_t>(tick - g_wake.tick) < 0)
        g_wake = WakeTick{true, tick};
}

void wake_at_ms(uint64_t ms) {
    if (!g_wakeMs || ms < *g_wakeMs)
        g_wakeMs = ms;
}

namespace {

std::optional<uint64_t> take_tick_deadline() {
    if (!g_wake.asked)
        return std::nullopt;
    const uint32_t tick = g_wake.tick;
    g_wake = WakeTick{};
    const TimeOfDay t = time_of_day();
    // The counter's own clock is the host's monotonic one from its base on,
    // so a change of the system time moves no deadline. A tick the counter
    // has reached, or one behind it (the day began again), is due now.
    if (!t.valid || static_cast<int32_t>(tick - ticks_of(t.msOfDay)) <= 0)
        return t.hostMs;
    const uint64_t at = ms_of_tick(tick);
    return at > t.msOfDay ? t.hostMs + (at - t.msOfDay) : t.hostMs;
}

} // namespace

std::optional<uint64_t> take_wake_deadline() {
    std::optional<uint64_t> at = take_tick_deadline();
    if (g_wakeMs && (!at || *g_wakeMs < *at))
        at = g_wakeMs;
    g_wakeMs.reset();
    return at;
}

uint64_t clock_ms() {
    return host_link().now_ms();
}

void delay_ms(uint32_t ms) {
    host_link().delay_ms(ms);
}

void sound(uint32_t hz) {
    if (hz == 0) {
        nosound();
        return;
    }
    end_tone();
    host_link().tone(hz);
    g_tone = Tone{true, hz, host_link().now_ms()};
}

void nosound() {
    host_link().tone(0);
    end_tone();
}

void short_tone(uint32_t hz, uint32_t ms) {
    const uint64_t now = host_link().now_ms();
    if (g_shortToneSounded && now < g_shortToneFreeAt)
        return;
    g_shortToneSounded = true;
    g_shortToneFreeAt = now + ms + kShortToneGapMs;
    host_link().timed_tone(hz, ms);
    log_tone(hz, ms);
}

int64_t calendar_time() {
    return host_link().calendar_time();
}

} // namespace pc
