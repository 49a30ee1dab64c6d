/*
 * Plays a square wave through SDL, whose audio thread calls fill while the device is unpaused.
 * tone passes the frequency through hz_ and opens the device at the first nonzero request; failed_
 * keeps later tones from trying again after a failure.
 */
#include "host/sdl/sdl_audio.h"

namespace host {
namespace {

constexpr int kToneRate = 44100;
constexpr int16_t kToneVolume = 2500;

} // namespace

void SdlSpeaker::fill(void* self, Uint8* stream, int len) {
    auto* s = static_cast<SdlSpeaker*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int n = len / static_cast<int>(sizeof(int16_t));
    const uint32_t f = s->hz_.load();
    for (int i = 0; i < n; ++i) {
        if (f == 0) {
            out[i] = 0;
            continue;
        }
        // At 441 Hz each sample adds 0.01, so a period takes about 100 samples, half of them high.
        // phase_ lasts between calls, so the wave continues across buffers.
        s->phase_ += static_cast<double>(f) / kToneRate;
        if (s->phase_ >= 1.0)
            s->phase_ -= static_cast<double>(static_cast<long>(s->phase_));
        out[i] = s->phase_ < 0.5 ? kToneVolume : static_cast<int16_t>(-kToneVolume);
    }
}

void SdlSpeaker::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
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
    // No format changes are allowed, so SDL converts if needed and fill can rely on 16-bit mono.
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

void SdlSpeaker::close() {
    if (device_)
        SDL_CloseAudioDevice(device_);
    // Zero lets a later tone open the device again.
    device_ = 0;
}

} // namespace host
