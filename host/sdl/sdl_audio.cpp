/*
 * Plays square waves through an SDL callback that runs on the audio thread. The host thread sets a
 * steady frequency with tone() or a counted one with timed(), and fill() reads both through
 * atomics, the timed tone winning while it has samples left. The host must call settle() later to
 * pause the device, and idle_limit() shortens its sleep so that this happens in time.
 */
#include "host/sdl/sdl_audio.h"

#include <algorithm>

namespace host {
namespace {

constexpr int kToneRate = 44100;
constexpr int16_t kToneVolume = 2500;

} // namespace

void SdlSpeaker::fill(void* self, Uint8* stream, int len) {
    auto* s = static_cast<SdlSpeaker*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int n = len / static_cast<int>(sizeof(int16_t));
    const uint32_t steady = s->hz_.load();
    for (int i = 0; i < n; ++i) {
        uint32_t f = steady;
        if (s->timedSamples_.load(std::memory_order_relaxed) > 0) {
            s->timedSamples_.fetch_sub(1, std::memory_order_relaxed);
            f = s->timedHz_.load(std::memory_order_relaxed);
        }
        if (f == 0) {
            out[i] = 0;
            continue;
        }
        // The phase carries over between callbacks, so the wave has no jump at buffer edges. At
        // 441 Hz each sample adds 0.01, giving 100 samples per cycle.
        s->phase_ += static_cast<double>(f) / kToneRate;
        if (s->phase_ >= 1.0)
            s->phase_ -= static_cast<double>(static_cast<long>(s->phase_));
        out[i] = s->phase_ < 0.5 ? kToneVolume : static_cast<int16_t>(-kToneVolume);
    }
}

void SdlSpeaker::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // Remembered so that later tones don't try the device again.
        failed_ = true;
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kToneRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_)
        failed_ = true;
}

void SdlSpeaker::tone(uint32_t hz) {
    if (hz != 0 && !device_ && !failed_)
        open();
    hz_ = hz;
    if (device_)
        SDL_PauseAudioDevice(device_, hz == 0 ? 1 : 0);
}

void SdlSpeaker::timed(uint32_t hz, uint32_t ms, uint64_t nowMs) {
    if (hz == 0 || ms == 0)
        return;
    if (!device_ && !failed_)
        open();
    if (!device_)
        return;
    timedHz_ = hz;
    // 100 ms gives 4410 samples; the 64-bit product cannot overflow. The 1024-sample buffer adds
    // 23 ms to the deadline below, plus 1 for rounding.
    timedSamples_ = static_cast<int64_t>(ms) * kToneRate / 1000;
    // The device's own buffer delays the end a little; settle after that.
    timedUntil_ = nowMs + ms + 1000 * 1024 / kToneRate + 1;
    SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::settle(uint64_t nowMs) {
    if (timedUntil_ == 0 || nowMs < timedUntil_)
        return;
    timedUntil_ = 0;
    // A steady tone still sounding keeps the device running.
    if (device_ && hz_ == 0)
        SDL_PauseAudioDevice(device_, 1);
}

uint32_t SdlSpeaker::idle_limit(uint64_t nowMs, uint32_t ms) const {
    if (timedUntil_ == 0)
        return ms;
    return nowMs >= timedUntil_
               ? 0
               : static_cast<uint32_t>(std::min<uint64_t>(ms, timedUntil_ - nowMs));
}

void SdlSpeaker::close() {
    if (device_)
        SDL_CloseAudioDevice(device_);
    device_ = 0;
}

} // namespace host
