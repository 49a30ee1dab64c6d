#include "gfx/image_pack.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZK_X86_PATHS 1
#endif

namespace gfx::detail {
namespace {

// glibc's memcpy runs 4 to 25 times slower on some AMD processors when the
// destination starts 1 to 31 bytes past the source modulo 4 KiB, as an
// image's pixels (10 bytes into its buffer) and the frame's rows often do:
// its rep movsb from about 2 KiB up, and its vector loops below that (so
// copying in 2 KiB pieces still cost 3.5 times a plain copy). Such copies go
// in fixed 64-byte moves, which the compiler makes plain vector loads and
// stores, as fast at any distance.
void copy_bytes(uint8_t* dst, const uint8_t* src, int n) {
    constexpr std::size_t kMove = 64;
    const auto size = static_cast<std::size_t>(n);
    const auto gap =
        (reinterpret_cast<std::uintptr_t>(dst) - reinterpret_cast<std::uintptr_t>(src)) % 4096;
    if (gap == 0 || gap >= 32) {
        std::memcpy(dst, src, size);
        return;
    }
    std::size_t i = 0;
    for (; i + kMove <= size; i += kMove)
        std::memcpy(dst + i, src + i, kMove);
    std::memcpy(dst + i, src + i, size - i);
}

// The scalar reference every other path must match byte for byte: whole
// bytes first, then the row's last, partial byte.
template <int Bpp> void pack_bits(uint8_t* dst, const uint8_t* src, int n) {
    constexpr int per = 8 / Bpp;
    constexpr unsigned mask = (1u << Bpp) - 1;
    int i = 0;
    for (; i + per <= n; i += per) {
        unsigned b = 0;
        for (int j = 0; j < per; ++j) {
            b = b << Bpp | (src[i + j] & mask);
        }
        *dst++ = static_cast<uint8_t>(b);
    }
    if (i < n) {
        unsigned b = 0;
        for (int j = 0; j < per; ++j) {
            b = b << Bpp | (i + j < n ? src[i + j] & mask : 0u);
        }
        *dst = static_cast<uint8_t>(b);
    }
}

template <int Bpp> void unpack_bits(uint8_t* dst, const uint8_t* src, int n) {
    constexpr int per = 8 / Bpp;
    constexpr unsigned mask = (1u << Bpp) - 1;
    int i = 0;
    for (; i + per <= n; i += per) {
        const unsigned b = *src++;
        for (int j = 0; j < per; ++j) {
            dst[i + j] = static_cast<uint8_t>(b >> (8 - Bpp * (j + 1)) & mask);
        }
    }
    for (int j = 0; i < n; ++i, ++j) {
        dst[i] = static_cast<uint8_t>(*src >> (8 - Bpp * (j + 1)) & mask);
    }
}

void pack_scalar(uint8_t* dst, const uint8_t* src, int n, int bpp) {
    switch (bpp) {
    case 8:
        copy_bytes(dst, src, n);
        break;
    case 4:
        pack_bits<4>(dst, src, n);
        break;
    case 2:
        pack_bits<2>(dst, src, n);
        break;
    default:
        pack_bits<1>(dst, src, n);
        break;
    }
}

void unpack_scalar(uint8_t* dst, const uint8_t* src, int n, int bpp) {
    switch (bpp) {
    case 8:
        copy_bytes(dst, src, n);
        break;
    case 4:
        unpack_bits<4>(dst, src, n);
        break;
    case 2:
        unpack_bits<2>(dst, src, n);
        break;
    default:
        unpack_bits<1>(dst, src, n);
        break;
    }
}

// A vector kernel converts the first pixels of a row and returns how many;
// the scalar code does the rest.
using Kernel = int (*)(uint8_t* dst, const uint8_t* src, int n);

int no_pixels(uint8_t*, const uint8_t*, int) {
    return 0;
}

#if defined(ZK_X86_PATHS)
// 32 pixels to 16 bytes: one multiply-add makes each pair even * 16 + odd.
__attribute__((target("ssse3"), always_inline)) inline __m128i pack32(const uint8_t* src) {
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i weights = _mm_set1_epi16(0x0110); // bytes 16, 1
    __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), low);
    __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16)), low);
    return _mm_packus_epi16(_mm_maddubs_epi16(a, weights), _mm_maddubs_epi16(b, weights));
}

// 16 bytes to 32 pixels: high nibble first.
__attribute__((target("ssse3"), always_inline)) inline void unpack32(uint8_t* dst,
                                                                     const uint8_t* src) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
    __m128i lo = _mm_and_si128(v, nibble);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(hi, lo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_unpackhi_epi8(hi, lo));
}

// A row's last pixels, when the whole blocks leave two or more: one more
// block ending at the row's last byte, over pixels already done (they get
// the same bytes again), instead of the scalar code. Blocks start on an even
// pixel, the first of a byte.
bool tail_left(int i, int n) {
    return n >= 32 && i < n - 1;
}

int tail_start(int n) {
    return (n - 32) & ~1;
}

__attribute__((target("ssse3"))) int pack4_ssse3(uint8_t* dst, const uint8_t* src, int n) {
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i / 2), pack32(src + i));
    }
    if (tail_left(i, n)) {
        i = tail_start(n);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i / 2), pack32(src + i));
        i += 32;
    }
    return i;
}

__attribute__((target("ssse3"))) int unpack4_ssse3(uint8_t* dst, const uint8_t* src, int n) {
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        unpack32(dst + i, src + i / 2);
    }
    if (tail_left(i, n)) {
        i = tail_start(n);
        unpack32(dst + i, src + i / 2);
        i += 32;
    }
    return i;
}

// 64 pixels a step. The 256-bit pack and unpack instructions work within
// each 128-bit half, so the 64-bit quarters are reordered once a step.
__attribute__((target("avx2"))) int pack4_avx2(uint8_t* dst, const uint8_t* src, int n) {
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i weights = _mm256_set1_epi16(0x0110);
    int i = 0;
    for (; i + 64 <= n; i += 64) {
        __m256i a =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), low);
        __m256i b = _mm256_and_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 32)), low);
        __m256i p =
            _mm256_packus_epi16(_mm256_maddubs_epi16(a, weights), _mm256_maddubs_epi16(b, weights));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i / 2),
                            _mm256_permute4x64_epi64(p, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    if (i + 32 <= n) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i / 2), pack32(src + i));
        i += 32;
    }
    if (tail_left(i, n)) {
        i = tail_start(n);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i / 2), pack32(src + i));
        i += 32;
    }
    return i;
}

__attribute__((target("avx2"))) int unpack4_avx2(uint8_t* dst, const uint8_t* src, int n) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    int i = 0;
    for (; i + 64 <= n; i += 64) {
        __m256i v = _mm256_permute4x64_epi64(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i / 2)),
            _MM_SHUFFLE(3, 1, 2, 0));
        __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        __m256i lo = _mm256_and_si256(v, nibble);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_unpacklo_epi8(hi, lo));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 32), _mm256_unpackhi_epi8(hi, lo));
    }
    if (i + 32 <= n) {
        unpack32(dst + i, src + i / 2);
        i += 32;
    }
    if (tail_left(i, n)) {
        i = tail_start(n);
        unpack32(dst + i, src + i / 2);
        i += 32;
    }
    return i;
}
#endif

struct Paths {
    PackPath path;
    Kernel pack4;
    Kernel unpack4;
};

Paths paths_for(PackPath path) {
    switch (path) {
#if defined(ZK_X86_PATHS)
    case PackPath::Avx2:
        return {path, pack4_avx2, unpack4_avx2};
    case PackPath::Ssse3:
        return {path, pack4_ssse3, unpack4_ssse3};
#endif
    default:
        return {PackPath::Scalar, no_pixels, no_pixels};
    }
}

Paths& current() {
    static Paths paths = paths_for(pack_path_supported(PackPath::Avx2)    ? PackPath::Avx2
                                   : pack_path_supported(PackPath::Ssse3) ? PackPath::Ssse3
                                                                          : PackPath::Scalar);
    return paths;
}

} // namespace

bool pack_path_supported(PackPath path) {
#if defined(ZK_X86_PATHS)
    __builtin_cpu_init();
    switch (path) {
    case PackPath::Avx2:
        return __builtin_cpu_supports("avx2");
    case PackPath::Ssse3:
        return __builtin_cpu_supports("ssse3");
    case PackPath::Scalar:
        return true;
    }
    return false;
#else
    return path == PackPath::Scalar;
#endif
}

PackPath pack_path() {
    return current().path;
}

bool use_pack_path(PackPath path) {
    if (!pack_path_supported(path)) {
        return false;
    }
    current() = paths_for(path);
    return true;
}

void pack_row(uint8_t* dst, const uint8_t* src, int n, int bpp) {
    if (bpp == 4) {
        const int done = current().pack4(dst, src, n);
        dst += done / 2;
        src += done;
        n -= done;
    }
    pack_scalar(dst, src, n, bpp);
}

void unpack_row(uint8_t* dst, const uint8_t* src, int n, int bpp) {
    if (bpp == 4) {
        const int done = current().unpack4(dst, src, n);
        dst += done;
        src += done / 2;
        n -= done;
    }
    unpack_scalar(dst, src, n, bpp);
}

} // namespace gfx::detail
