#pragma once
// What the PC services need of the host backend: time, delays, the speaker,
// and a chance to deliver host input whenever the keyboard is looked at.
// Implemented in host/.
#include <cstdint>
#include <string_view>

namespace pc {

class HostLink {
  public:
    virtual ~HostLink() = default;
    // Called at every test for a waiting key (and every blocking read) before
    // the buffer is looked at: the backend pumps host events into the
    // keyboard buffer and the pointer, plays script steps, and blocks briefly
    // when the program is idle.
    virtual void on_key_test() = 0;
    // Monotonic milliseconds; virtual in headless runs.
    virtual uint64_t now_ms() = 0;
    virtual void delay_ms(uint32_t ms) = 0;
    // Speaker: frequency in Hz, 0 = off.
    virtual void tone(uint32_t hz) = 0;
    // A tone of ms that the host ends itself, without holding the program;
    // a host without a speaker ignores it.
    virtual void timed_tone(uint32_t hz, uint32_t ms) {
        (void)hz;
        (void)ms;
    }
    // Calendar time, seconds since 1970.
    virtual int64_t calendar_time() = 0;
    // Words for the user who cannot see the screen: one utterance, UTF-8,
    // one line. A host without a way to speak ignores it.
    virtual void say(std::string_view utf8) { (void)utf8; }
    // An utterance that replaces the one just before it (a highlight moved
    // on): a host that speaks may cut that one short; to others it is say().
    virtual void say_instead(std::string_view utf8) { say(utf8); }
    // The name of the document the program works on, for the host's title.
    virtual void name_document(std::string_view utf8) { (void)utf8; }
    // A short note (UTF-8) in the window's title for ms milliseconds of the
    // host's clock, as F12's are; one given before the window opens shows
    // from its opening. A host without a title ignores it.
    virtual void title_note(std::string_view utf8, uint32_t ms) {
        (void)utf8;
        (void)ms;
    }
    // The kit's topmost window in frame pixels, inclusive (right < left:
    // none), for a host that can show that part of the screen alone.
    virtual void top_window(int left, int top, int right, int bottom) {
        (void)left, (void)top, (void)right, (void)bottom;
    }
};

// The backend in use. Without one, time is the real clock, delays sleep and
// tones are silent.
void set_host_link(HostLink* link);
HostLink& host_link();

} // namespace pc
