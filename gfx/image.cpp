// Images of screen rectangles: a 10-byte header, then the rows packed at the
// mode's bits per pixel, leftmost pixel in the high bits of a byte.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/kit_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#define ZK_HAVE_SSSE3_PATH 1
#endif

using gfx::detail::kit;

namespace {

constexpr int32_t kHeader = 10;

struct Area {
    int left, top, width, height;
};

Area area_of(const Rect& r) {
    int x1 = gfx::detail::map_x(r.left);
    int x2 = gfx::detail::map_x(r.right);
    int y1 = gfx::detail::map_y(r.top);
    int y2 = gfx::detail::map_y(r.bottom);
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
}

int32_t row_bytes(int width, int bpp) {
    return (width * bpp + 7) / 8;
}

void put16(uint8_t* at, int v) {
    at[0] = static_cast<uint8_t>(v & 0xFF);
    at[1] = static_cast<uint8_t>(v >> 8 & 0xFF);
}

int get16(const uint8_t* at) {
    return at[0] | at[1] << 8;
}

#if defined(ZK_HAVE_SSSE3_PATH)
// 4-bit packing of the first n - n % 32 pixels in one multiply-add per 16
// pixels (even * 16 + odd); the caller packs the rest.
__attribute__((target("ssse3"))) int pack4_ssse3(uint8_t* dst, const uint8_t* src, int n) {
    const __m128i weights = _mm_set1_epi16(0x0110); // bytes 16, 1
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        __m128i pa = _mm_maddubs_epi16(a, weights);
        __m128i pb = _mm_maddubs_epi16(b, weights);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i / 2), _mm_packus_epi16(pa, pb));
    }
    return i;
}

bool have_ssse3() {
    static const bool yes = __builtin_cpu_supports("ssse3");
    return yes;
}
#endif

// Packs frame pixels src[0..n) at bpp bits into dst.
void pack(uint8_t* dst, const uint8_t* src, int n, int bpp) {
    switch (bpp) {
    case 8:
        std::memcpy(dst, src, static_cast<std::size_t>(n));
        break;
    case 4: {
        int i = 0;
#if defined(ZK_HAVE_SSSE3_PATH)
        if (have_ssse3()) {
            i = pack4_ssse3(dst, src, n);
        }
#endif
#if defined(__SSE2__)
        // 32 pixels at a time: each 16-bit lane (even, odd) becomes even << 4 | odd.
        const __m128i low = _mm_set1_epi16(0x000F);
        for (; i + 32 <= n; i += 32) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
            __m128i pa = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(a, low), 4),
                                      _mm_and_si128(_mm_srli_epi16(a, 8), low));
            __m128i pb = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b, low), 4),
                                      _mm_and_si128(_mm_srli_epi16(b, 8), low));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i / 2), _mm_packus_epi16(pa, pb));
        }
#endif
        for (; i + 1 < n; i += 2) {
            dst[i / 2] = static_cast<uint8_t>(src[i] << 4 | (src[i + 1] & 0x0F));
        }
        if (i < n) {
            dst[i / 2] = static_cast<uint8_t>(src[i] << 4);
        }
        break;
    }
    default: {
        int per = 8 / bpp;
        uint8_t mask = static_cast<uint8_t>((1 << bpp) - 1);
        for (int i = 0; i < n; i += per) {
            uint8_t b = 0;
            for (int j = 0; j < per; ++j) {
                uint8_t v = i + j < n ? static_cast<uint8_t>(src[i + j] & mask) : 0;
                b = static_cast<uint8_t>(b << bpp | v);
            }
            dst[i / per] = b;
        }
        break;
    }
    }
}

// Unpacks n pixels of an image row into one byte each.
void unpack(uint8_t* dst, const uint8_t* src, int n, int bpp) {
    switch (bpp) {
    case 8:
        std::memcpy(dst, src, static_cast<std::size_t>(n));
        break;
    case 4: {
        int i = 0;
#if defined(__SSE2__)
        const __m128i nibble = _mm_set1_epi8(0x0F);
        for (; i + 32 <= n; i += 32) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i / 2));
            __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
            __m128i lo = _mm_and_si128(v, nibble);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(hi, lo));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 16), _mm_unpackhi_epi8(hi, lo));
        }
#endif
        for (; i + 1 < n; i += 2) {
            uint8_t b = src[i / 2];
            dst[i] = static_cast<uint8_t>(b >> 4);
            dst[i + 1] = static_cast<uint8_t>(b & 0x0F);
        }
        if (i < n) {
            dst[i] = static_cast<uint8_t>(src[i / 2] >> 4);
        }
        break;
    }
    case 2:
        for (int i = 0; i < n; ++i) {
            dst[i] = static_cast<uint8_t>(src[i / 4] >> (6 - 2 * (i & 3)) & 3);
        }
        break;
    default:
        for (int i = 0; i < n; ++i) {
            dst[i] = static_cast<uint8_t>(src[i / 8] >> (7 - (i & 7)) & 1);
        }
        break;
    }
}

} // namespace

int32_t ImageSize(const Rect& r) {
    Area a = area_of(r);
    return kHeader + row_bytes(a.width, gfx::detail::bits_per_pixel()) * a.height;
}

void ReadImage(const Rect& r, uint8_t* buffer) {
    if (buffer == nullptr) {
        return;
    }
    const auto& k = kit();
    int bpp = gfx::detail::bits_per_pixel();
    Area a = area_of(r);
    int32_t stride = row_bytes(a.width, bpp);
    put16(buffer, a.width);
    put16(buffer + 2, a.height);
    put16(buffer + 4, 0);
    put16(buffer + 6, stride);
    buffer[8] = 1;
    buffer[9] = static_cast<uint8_t>(bpp);
    uint8_t* out = buffer + kHeader;
    // Pixels outside the screen read as colour 0.
    int x0 = std::max(a.left, 0);
    int x1 = std::min(a.left + a.width - 1, k.width - 1);
    bool inside = x0 == a.left && x1 == a.left + a.width - 1;
    if (bpp == 8 && a.left == 0 && a.width == k.width && a.top >= 0 &&
        a.top + a.height <= k.height) {
        std::memcpy(out, k.frame.data() + static_cast<std::size_t>(a.top) * k.width,
                    static_cast<std::size_t>(a.height) * k.width);
        return;
    }
    std::vector<uint8_t> line;
    if (!inside) {
        line.assign(static_cast<std::size_t>(a.width), 0);
    }
    for (int row = 0; row < a.height; ++row) {
        int y = a.top + row;
        uint8_t* dst = out + static_cast<std::size_t>(row) * stride;
        if (y < 0 || y >= k.height || x0 > x1) {
            std::memset(dst, 0, static_cast<std::size_t>(stride));
            continue;
        }
        const uint8_t* src = k.frame.data() + static_cast<std::size_t>(y) * k.width;
        if (inside) {
            pack(dst, src + a.left, a.width, bpp);
        } else {
            std::copy(src + x0, src + x1 + 1, line.begin() + (x0 - a.left));
            pack(dst, line.data(), a.width, bpp);
        }
    }
}

void WriteImage(const Rect& r, const uint8_t* buffer) {
    if (buffer == nullptr) {
        return;
    }
    auto& k = kit();
    int bpp = gfx::detail::bits_per_pixel();
    int width = get16(buffer);
    int height = get16(buffer + 2);
    int stride = get16(buffer + 6);
    if (buffer[8] != 1 || buffer[9] != bpp || stride < row_bytes(width, bpp)) {
        return; // not an image of this mode
    }
    Area a = area_of(r);
    int w = std::min(width, a.width);
    int h = std::min(height, a.height);
    const uint8_t* in = buffer + kHeader;
    int x0 = std::max(a.left, 0);
    int x1 = std::min(a.left + w - 1, k.width - 1);
    int op = k.port.rasterOp;
    uint8_t max = k.maxColour;
    if (x0 > x1) {
        return;
    }
    auto n = static_cast<std::size_t>(x1 - x0 + 1);
    if (bpp == 8 && op == 0 && max == 255 && a.left == 0 && w == k.width && stride == w &&
        a.top >= 0 && a.top + h <= k.height) {
        // Whole rows: the image is one contiguous run of the frame.
        std::memcpy(k.frame.data() + static_cast<std::size_t>(a.top) * k.width, in,
                    static_cast<std::size_t>(h) * k.width);
        gfx::detail::touch();
        return;
    }
    std::vector<uint8_t> line(static_cast<std::size_t>(w));
    for (int row = 0; row < h; ++row) {
        int y = a.top + row;
        if (y < 0 || y >= k.height) {
            continue;
        }
        const uint8_t* src = in + static_cast<std::size_t>(row) * stride;
        uint8_t* dst = k.frame.data() + static_cast<std::size_t>(y) * k.width + x0;
        if (op == 0 && x0 == a.left && bpp < 8 && max == (1 << bpp) - 1 && x1 == a.left + w - 1) {
            unpack(dst, src, w, bpp); // straight into the frame
            continue;
        }
        const uint8_t* pixels = line.data() + (x0 - a.left);
        if (bpp == 8) {
            pixels = src + (x0 - a.left);
        } else {
            unpack(line.data(), src, w, bpp);
        }
        if (op == 0 && max == (1 << bpp) - 1) {
            std::memcpy(dst, pixels, n);
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            auto v = static_cast<uint8_t>(pixels[i] & max);
            dst[i] = op == 0 ? v : static_cast<uint8_t>(gfx::detail::raster(op, dst[i], v) & max);
        }
    }
    gfx::detail::touch();
}
