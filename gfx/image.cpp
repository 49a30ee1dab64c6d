// Images of screen rectangles: a 10-byte header, then the rows packed at the
// mode's bits per pixel, leftmost pixel in the high bits of a byte.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/image_pack.h"
#include "gfx/kit_state.h"

using gfx::detail::kit;

namespace {

constexpr int32_t kHeader = 10;

struct Area {
    int left, top, width, height;
};

// Both mapped edges belong to the area, hence the + 1, and the corners may come in either order:
// mapped x of 10 and 3 gives left 3, width 8. The result is not clipped and may lie partly or
// wholly off the screen.
Area area_of(const Rect& r) {
    int x1 = gfx::detail::map_x(r.left);
    int x2 = gfx::detail::map_x(r.right);
    int y1 = gfx::detail::map_y(r.top);
    int y2 = gfx::detail::map_y(r.bottom);
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
}

// Rounds up to whole bytes: 9 pixels at 4 bits are 36 bits, so 5 bytes.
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

} // namespace

int32_t ImageSize(const Rect& r) {
    Area a = area_of(r);
    return kHeader + row_bytes(a.width, gfx::detail::bits_per_pixel()) * a.height;
}

// The buffer must hold ImageSize(r) bytes; its length cannot be checked here. The header records
// the full area even where it leaves the screen, so the image keeps its shape.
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
    // Covers columns only; rows off the screen are handled one by one in the loop.
    bool inside = x0 == a.left && x1 == a.left + a.width - 1;
    // With no padding bits between rows, a single call can pack them all: 640 pixels at 4 bits
    // fill exactly 320 bytes.
    if (a.left == 0 && a.width == k.width && a.width * bpp % 8 == 0 && a.top >= 0 &&
        a.top + a.height <= k.height) {
        // Whole rows that end on a byte: the image is one run of the frame.
        gfx::detail::pack_row(out, k.frame.data() + static_cast<std::size_t>(a.top) * k.width,
                              a.height * k.width, bpp);
        return;
    }
    std::vector<uint8_t> line;
    // Zeroed once is enough: each row overwrites the same on-screen columns, and the margins stay
    // colour 0.
    if (!inside) {
        line.assign(static_cast<std::size_t>(a.width), 0);
    }
    for (int row = 0; row < a.height; ++row) {
        int y = a.top + row;
        uint8_t* dst = out + static_cast<std::size_t>(row) * stride;
        // x0 > x1 means the area lies wholly left or right of the screen; the copy below would
        // then get a reversed range.
        if (y < 0 || y >= k.height || x0 > x1) {
            std::memset(dst, 0, static_cast<std::size_t>(stride));
            continue;
        }
        const uint8_t* src = k.frame.data() + static_cast<std::size_t>(y) * k.width;
        if (inside) {
            gfx::detail::pack_row(dst, src + a.left, a.width, bpp);
        } else {
            // With left at -3, x0 is 0 and the pixels start at index 3 of line.
            std::copy(src + x0, src + x1 + 1, line.begin() + (x0 - a.left));
            gfx::detail::pack_row(dst, line.data(), a.width, bpp);
        }
    }
}

// Draws the image unscaled from the top left of r, cut to the smaller of the image and r, then to
// the screen. The header supplies the size and stride, so the buffer must hold all the rows it
// describes.
void WriteImage(const Rect& r, const uint8_t* buffer) {
    if (buffer == nullptr) {
        return;
    }
    auto& k = kit();
    int bpp = gfx::detail::bits_per_pixel();
    int width = get16(buffer);
    int height = get16(buffer + 2);
    int stride = get16(buffer + 6);
    // A stride above the minimum is accepted and the extra bytes skipped; a smaller one would make
    // rows overlap.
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
    // One run works only if the pixels need no raster operation or masking, and the stride leaves
    // no gap between rows. At 4 bits the colour test needs max to be 15.
    if (op == 0 && max == (1 << bpp) - 1 && a.left == 0 && w == k.width && w * bpp % 8 == 0 &&
        stride == w * bpp / 8 && a.top >= 0 && a.top + h <= k.height) {
        // Whole rows that end on a byte: the image is one run of the frame.
        gfx::detail::unpack_row(k.frame.data() + static_cast<std::size_t>(a.top) * k.width, in,
                                h * k.width, bpp);
        // This path returns early, so it needs its own call to touch.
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
        // unpack_row writes all w pixels, so a row clipped on either side must go through line, or
        // it would spill outside its visible columns.
        if (op == 0 && x0 == a.left && bpp < 8 && max == (1 << bpp) - 1 && x1 == a.left + w - 1) {
            gfx::detail::unpack_row(dst, src, w, bpp); // straight into the frame
            continue;
        }
        // Unpacking starts at the row's first byte even when the left is clipped; the hidden
        // pixels are skipped afterwards.
        const uint8_t* pixels = line.data() + (x0 - a.left);
        if (bpp == 8) {
            // At 8 bits a pixel is already a byte, so the image row is read in place.
            pixels = src + (x0 - a.left);
        } else {
            gfx::detail::unpack_row(line.data(), src, w, bpp);
        }
        if (op == 0 && max == (1 << bpp) - 1) {
            std::memcpy(dst, pixels, n);
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Masked before the raster operation and again after it, so no stored value exceeds
            // max.
            auto v = static_cast<uint8_t>(pixels[i] & max);
            dst[i] = op == 0 ? v : static_cast<uint8_t>(gfx::detail::raster(op, dst[i], v) & max);
        }
    }
    gfx::detail::touch();
}
