#pragma once
// The two buffers of a reference memcpy, in one block with the destination
// half a page past the source modulo 4 KiB. glibc's memcpy (rep movsb) runs
// 15 times slower on some AMD processors when the destination starts a few
// bytes past the source modulo 4 KiB, which two vectors allocated one after
// the other can be; the yardstick would then measure that instead of a copy.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench_support {

class CopyPair {
  public:
    explicit CopyPair(std::size_t n) : size_(n), block_(2 * whole_pages(n) + 3 * kPage, 1) {
        const auto at = reinterpret_cast<std::uintptr_t>(block_.data());
        from_ = block_.data() + (kPage - at % kPage) % kPage;
        to_ = from_ + whole_pages(n) + kPage / 2;
    }
    uint8_t* from() { return from_; }
    uint8_t* to() { return to_; }
    std::size_t size() const { return size_; }

  private:
    static constexpr std::size_t kPage = 4096;
    static std::size_t whole_pages(std::size_t n) { return (n + kPage - 1) / kPage * kPage; }
    std::size_t size_;
    std::vector<uint8_t> block_;
    uint8_t* from_ = nullptr;
    uint8_t* to_ = nullptr;
};

} // namespace bench_support
