/*
 * Recognises gzip data by its two leading bytes and unpacks it in memory under a size limit set by
 * the caller. The input is handed to zlib whole, while output passes through a fixed chunk into a
 * growing vector. A failure drops whatever was unpacked and returns an empty vector with an error
 * code, which can be turned into display text.
 */
#include "gfx/gzip.h"

#include <zlib.h>

#include <array>
#include <limits>

#include "pc/messages.h"

namespace gfx {
namespace {

// Owns a zlib inflate stream set up for the gzip wrapper.
class Inflater {
  public:
    // Adding 16 to the window bits makes zlib accept only a gzip header and check its trailer.
    Inflater() { ok_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ok_) {
            inflateEnd(&stream_);
        }
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool ok() const { return ok_; }
    z_stream& stream() { return stream_; }

  private:
    // Zeroed because inflateInit2 reads the allocator fields, where null selects zlib's own.
    z_stream stream_{};
    bool ok_ = false;
};

} // namespace

bool is_gzip(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

Gunzipped gunzip(std::span<const uint8_t> bytes, std::size_t limit) {
    Inflater inflater;
    // avail_in is a uInt, so a longer input would be cut by the cast below.
    if (!inflater.ok() || bytes.size() > std::numeric_limits<uInt>::max()) {
        return {{}, GunzipError::Corrupt};
    }
    z_stream& z = inflater.stream();
    // zlib does not write through next_in.
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    std::vector<uint8_t> out;
    std::array<uint8_t, 16384> chunk{};
    for (;;) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - z.avail_out;
        // Checked before appending, so out never exceeds limit; exactly limit bytes still pass.
        if (out.size() + produced > limit) {
            return {{}, GunzipError::TooBig};
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (rc == Z_STREAM_END) {
            return {std::move(out), GunzipError::None};
        }
        if (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_in == 0 && produced == 0)) {
            return {{}, GunzipError::Truncated}; // no progress: the input ran out
        }
        // Running out of memory inside zlib also ends here as Corrupt.
        if (rc != Z_OK) {
            return {{}, GunzipError::Corrupt};
        }
    }
}

const char* gunzip_error_text(GunzipError error) {
    switch (error) {
    case GunzipError::None:
        return "";
    case GunzipError::Corrupt:
        return pc::tr("corrupt gzip data");
    case GunzipError::Truncated:
        return pc::tr("truncated gzip data");
    case GunzipError::TooBig:
        return pc::tr("unpacks to more than 1 MiB");
    }
    return pc::tr("unusable gzip data");
}

} // namespace gfx
