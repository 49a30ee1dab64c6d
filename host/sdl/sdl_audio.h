#pragma once
// The PC speaker through SDL audio: a square wave at the asked frequency.
#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace host {

class SdlSpeaker {
  public:
    SdlSpeaker() = default;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;
    ~SdlSpeaker() { close(); }

    // Sounds hz (0 = silence). The device opens at the first tone and is
    // paused while silent; when it cannot be opened tones are silent.
    void tone(uint32_t hz);
    // Sounds hz for ms (counted in samples by the audio thread) without
    // waiting, over whatever tone() plays; nowMs is the host's clock.
    void timed(uint32_t hz, uint32_t ms, uint64_t nowMs);
    // Pauses the device once a timed tone is over and nothing else sounds.
    void settle(uint64_t nowMs);
    // How long until settle() has work: a wait from nowMs ends by then.
    uint32_t idle_limit(uint64_t nowMs, uint32_t ms) const;
    // Closes the device; call before SDL quits.
    void close();
    // The open device: 0 before the first tone, after close() and when it
    // could not be opened.
    SDL_AudioDeviceID device() const { return device_; }

  private:
    static void fill(void* self, Uint8* stream, int len);
    void open();

    std::atomic<uint32_t> hz_{0};
    std::atomic<uint32_t> timedHz_{0};
    std::atomic<int64_t> timedSamples_{0}; // left of the timed tone
    uint64_t timedUntil_ = 0;              // host ms; 0: none to settle
    double phase_ = 0;                     // read and written by the audio thread only
    SDL_AudioDeviceID device_ = 0;
    bool failed_ = false;
};

} // namespace host
