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
    uint64_t host_ms = 0; // host clock at the base
};
ClockBase g_base;

struct Tone {
    bool on = false;
    uint32_t hz = 0;
    uint64_t start_ms = 0;
};
Tone g_tone;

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
    log_tone(g_tone.hz, now >= g_tone.start_ms ? now - g_tone.start_ms : 0);
}

} // namespace

void clock_link_changed() {
    g_base.valid = false;
}

uint32_t bios_ticks() {
    HostLink& link = host_link();
    uint64_t now = link.now_ms();
    // A clock that went backwards (a new backend) starts a new base.
    if (!g_base.valid || now < g_base.host_ms) {
        g_base.calendar = link.calendar_time();
        g_base.host_ms = now;
        g_base.valid = true;
    }
    uint64_t elapsed = now - g_base.host_ms;
    auto seconds = static_cast<std::time_t>(g_base.calendar + static_cast<int64_t>(elapsed / 1000));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return 0;
    uint64_t ms_of_day =
        (static_cast<uint64_t>(local.tm_hour) * 3600 + static_cast<uint64_t>(local.tm_min) * 60 +
         static_cast<uint64_t>(local.tm_sec)) *
            1000 +
        elapsed % 1000;
    // 1193182 / 65536 ticks a second: 0x1800B0 ticks in a whole day.
    return static_cast<uint32_t>(ms_of_day * 1193182 / (65536ull * 1000));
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

int64_t calendar_time() {
    return host_link().calendar_time();
}

} // namespace pc
