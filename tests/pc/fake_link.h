#pragma once
// A host link with a clock the test moves by hand and a record of tones.
#include <functional>
#include <vector>

#include "pc/host_link.h"

namespace pc_test {

class FakeLink : public pc::HostLink {
  public:
    FakeLink() { pc::set_host_link(this); }
    ~FakeLink() override { pc::set_host_link(nullptr); }
    FakeLink(const FakeLink&) = delete;
    FakeLink& operator=(const FakeLink&) = delete;

    void on_key_test() override {
        ++key_tests;
        if (on_test)
            on_test();
    }
    uint64_t now_ms() override { return ms; }
    void delay_ms(uint32_t d) override {
        delays.push_back(d);
        ms += d;
    }
    void tone(uint32_t hz) override { tones.push_back(hz); }
    void timed_tone(uint32_t hz, uint32_t) override { timedTones.push_back(hz); }
    int64_t calendar_time() override { return calendar + static_cast<int64_t>(ms / 1000); }

    uint64_t ms = 0;
    int64_t calendar = 0;
    int key_tests = 0;
    std::function<void()> on_test;
    std::vector<uint32_t> delays;
    std::vector<uint32_t> tones;
    std::vector<uint32_t> timedTones; // short tones the host ends itself
};

} // namespace pc_test
