// gzip-compressed font files: unpacking, and refusing cut, corrupt and
// oversized data.
#include "gfx/gzip.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/gzip_bytes.h"

namespace {

using zk::test::gzip_bytes;

// The bytes repeat after 251, so the data can be compressed, yet a byte put in the wrong place
// would still differ from its neighbours.
std::vector<uint8_t> sample() {
    std::vector<uint8_t> b;
    for (int i = 0; i < 5000; ++i) {
        b.push_back(static_cast<uint8_t>(i * 7 % 251));
    }
    return b;
}

TEST(Gunzip, UnpacksAMemberAndIgnoresWhatFollows) {
    const auto plain = sample();
    auto packed = gzip_bytes(plain);
    EXPECT_TRUE(gfx::is_gzip(packed));
    EXPECT_FALSE(gfx::is_gzip(plain));
    EXPECT_EQ(gfx::gunzip(packed).bytes, plain);
    // Zero bytes after the trailer stand for padding, which must neither fail nor add to the
    // result.
    packed.insert(packed.end(), {0, 0, 0, 0});
    const auto r = gfx::gunzip(packed);
    EXPECT_EQ(r.error, gfx::GunzipError::None);
    EXPECT_EQ(r.bytes, plain);
    // No data at all is still a valid member, so an empty result alone does not mean failure.
    EXPECT_EQ(gfx::gunzip(gzip_bytes({})).error, gfx::GunzipError::None);
}

TEST(Gunzip, EveryCutIsRefused) {
    const auto packed = gzip_bytes(sample());
    for (std::size_t n = 0; n < packed.size(); ++n) {
        SCOPED_TRACE(n);
        const auto r = gfx::gunzip(std::span(packed).first(n));
        // In the first ten bytes any error will do.
        EXPECT_NE(r.error, gfx::GunzipError::None);
        EXPECT_TRUE(r.bytes.empty());
        if (n >= 10) { // past the fixed header every cut reads as one
            EXPECT_EQ(r.error, gfx::GunzipError::Truncated);
        }
    }
}

TEST(Gunzip, CorruptDataAndAWrongChecksumAreRefused) {
    auto packed = gzip_bytes(sample());
    auto crc = packed;
    // The trailer is the last 8 bytes, the checksum and then the length, so this changes the
    // checksum's first byte.
    crc[crc.size() - 8] ^= 1; // the CRC-32 of the trailer
    EXPECT_EQ(gfx::gunzip(crc).error, gfx::GunzipError::Corrupt);
    auto method = packed;
    // The third byte names the method, and deflate is 8.
    method[2] = 7; // not deflate
    EXPECT_EQ(gfx::gunzip(method).error, gfx::GunzipError::Corrupt);
}

TEST(Gunzip, UnpackingStopsAtTheLimit) {
    // Exactly the limit must still unpack, and one byte more must not.
    const std::vector<uint8_t> mib(gfx::kMaxUnpackedFontBytes, 0);
    EXPECT_EQ(gfx::gunzip(gzip_bytes(mib)).bytes.size(), mib.size());
    auto more = mib;
    more.push_back(0);
    const auto packed = gzip_bytes(more);
    // The packed size gives no warning of the unpacked one, so the limit has to be applied to the
    // output.
    EXPECT_LT(packed.size(), 2048u); // small on disk
    const auto r = gfx::gunzip(packed);
    EXPECT_EQ(r.error, gfx::GunzipError::TooBig);
    EXPECT_TRUE(r.bytes.empty());
    // The sample is 5000 bytes, one more than the limit passed here.
    EXPECT_EQ(gfx::gunzip(gzip_bytes(sample()), 4999).error, gfx::GunzipError::TooBig);
}

} // namespace
