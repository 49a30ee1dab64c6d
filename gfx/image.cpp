// Images of screen rectangles: a 10-byte header, then the rows packed at the
// mode's bits per pixel, leftmost pixel in the high bits of a byte.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/kit_state.h"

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

// Packs frame pixels src[0..n) at bpp bits into dst, starting at pixel
// position first (0 = byte boundary) of dst.
void pack(uint8_t* dst, const uint8_t* src, int n, int bpp) {
    switch (bpp) {
    case 8:
        std::memcpy(dst, src, static_cast<std::size_t>(n));
        break;
    case 4: {
        int i = 0;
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

uint8_t unpack_one(const uint8_t* row, int i, int bpp) {
    switch (bpp) {
    case 8:
        return row[i];
    case 4:
        return static_cast<uint8_t>(i & 1 ? row[i / 2] & 0x0F : row[i / 2] >> 4);
    case 2:
        return static_cast<uint8_t>(row[i / 4] >> (6 - 2 * (i & 3)) & 3);
    default:
        return static_cast<uint8_t>(row[i / 8] >> (7 - (i & 7)) & 1);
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
    for (int row = 0; row < h; ++row) {
        int y = a.top + row;
        if (y < 0 || y >= k.height || x0 > x1) {
            continue;
        }
        const uint8_t* src = in + static_cast<std::size_t>(row) * stride;
        uint8_t* dst = k.frame.data() + static_cast<std::size_t>(y) * k.width;
        if (bpp == 8 && op == 0) {
            for (int x = x0; x <= x1; ++x) {
                dst[x] = src[x - a.left] & max;
            }
            continue;
        }
        for (int x = x0; x <= x1; ++x) {
            uint8_t s = static_cast<uint8_t>(unpack_one(src, x - a.left, bpp) & max);
            dst[x] = op == 0 ? s : static_cast<uint8_t>(gfx::detail::raster(op, dst[x], s) & max);
        }
    }
    gfx::detail::touch();
}
