#include "pc/host_link.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace pc {
namespace {

// Without a backend: the real clock, sleeping delays, a silent speaker and no
// host input.
class DefaultLink final : public HostLink {
  public:
    void on_key_test() override {}
    uint64_t now_ms() override {
        auto d = std::chrono::steady_clock::now() - start_;
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    }
    void delay_ms(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void tone(uint32_t) override {}
    int64_t calendar_time() override { return static_cast<int64_t>(std::time(nullptr)); }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

HostLink* g_link = nullptr;

} // namespace

void clock_link_changed(); // clock.cpp: the tick counter re-bases on a new clock

void set_host_link(HostLink* link) {
    g_link = link;
    clock_link_changed();
}

HostLink& host_link() {
    if (g_link != nullptr)
        return *g_link;
    static DefaultLink fallback;
    return fallback;
}

} // namespace pc
