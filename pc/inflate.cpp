/*
 * Unpacks a raw deflate stream, with no zlib or gzip wrapper, into a string of bounded size, and
 * packs bytes into deflate form without compressing them. Inflater goes block by block: the
 * block's type picks a stored copy or a pair of Huffman codes, and both paths append to one output
 * string, which later blocks may refer back to. BitReader holds the input position for all of them
 * and remembers running out, so callers may take several fields and test once. The first failure
 * ends the run, and the caller then gets an error and no partial output.
 */
#include "pc/inflate.h"

#include <algorithm>
#include <array>

namespace pc {
namespace {

constexpr int kMaxBits = 15;
constexpr int kLiteralCodes = 286;
constexpr int kDistanceCodes = 30;

// Bits come least significant first from each byte.
class BitReader {
  public:
    explicit BitReader(std::span<const uint8_t> in) : in_(in) {}

    // n bits (n <= 16) as a number; 0 once the input has run out.
    uint32_t take(int n) {
        // Bytes are loaded only when needed, so fewer than 8 bits stay behind after a successful
        // take. With n <= 16 the buffer therefore never holds more than 23 bits. Taking 0 bits
        // reads nothing and gives 0.
        while (count_ < n) {
            if (pos_ >= in_.size()) {
                exhausted_ = true;
                return 0;
            }
            buffer_ |= static_cast<uint32_t>(in_[pos_++]) << count_;
            count_ += 8;
        }
        const uint32_t value = buffer_ & ((1u << n) - 1u);
        buffer_ >>= n;
        count_ -= n;
        return value;
    }
    // Drops the unread rest of the current byte. No whole byte is ever loaded ahead, so pos_
    // already stands at the next one.
    void align() {
        buffer_ = 0;
        count_ = 0;
    }
    // The next whole bytes, after align(); empty when fewer are left.
    std::span<const uint8_t> bytes(std::size_t n) {
        // pos_ never passes the size, so the subtraction cannot wrap. Asking for 0 bytes also
        // gives an empty span, so only exhausted() tells that from a failure.
        if (in_.size() - pos_ < n) {
            exhausted_ = true;
            return {};
        }
        const auto out = in_.subspan(pos_, n);
        pos_ += n;
        return out;
    }
    bool exhausted() const { return exhausted_; }
    // Unread bits of the last byte don't count: it is at the end once every byte has been loaded.
    bool at_end() const { return pos_ == in_.size(); }

  private:
    std::span<const uint8_t> in_;
    std::size_t pos_ = 0;
    uint32_t buffer_ = 0;
    int count_ = 0;
    bool exhausted_ = false;
};

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Code {
    // count[0] holds the symbols that have no code; decode() never looks at it.
    std::array<uint16_t, kMaxBits + 1> count{};
    std::array<uint16_t, 288> symbol{};
};

// False when the lengths ask for more codes than their bits allow; an
// incomplete code is accepted and its unused codes are refused when read.
bool build(Code& code, std::span<const uint8_t> lengths) {
    // Lengths must not exceed kMaxBits, as they index count directly.
    code.count.fill(0);
    for (uint8_t length : lengths) {
        ++code.count[length];
    }
    // Codes still free at this length: each free one doubles with another bit. Two codes of length
    // 1 leave 0, so a further one of length 2 gives -1 and is refused.
    int left = 1;
    for (int length = 1; length <= kMaxBits; ++length) {
        left = left * 2 - code.count[length];
        if (left < 0) {
            return false;
        }
    }
    // Where the symbols of each length start in the table. Lengths {2, 1, 0, 2} give offsets 0 for
    // length 1 and 1 for length 2, hence symbols {1, 0, 3} with codes 0, 10 and 11. The extra
    // element takes the write at length + 1 when length is 15.
    std::array<uint16_t, kMaxBits + 2> offset{};
    for (int length = 1; length <= kMaxBits; ++length) {
        offset[length + 1] = static_cast<uint16_t>(offset[length] + code.count[length]);
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        if (lengths[symbol] != 0) {
            code.symbol[offset[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
        }
    }
    return true;
}

// The next symbol, or -1 for a code the table does not hold or no input.
int decode(BitReader& bits, const Code& code) {
    // Huffman codes arrive highest bit first, unlike other fields, so they are built up one bit at
    // a time. first is the lowest code of the current length and index its place in the table.
    // With the codes 0, 10 and 11 above, bits 1, 1 fail at length 1 (1 - 0 is not below 1); then
    // first = 2, index = 1, value = 3, and symbol[1 + 3 - 2] is 3.
    int value = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length <= kMaxBits; ++length) {
        value |= static_cast<int>(bits.take(1));
        if (bits.exhausted()) {
            return -1;
        }
        const int count = code.count[length];
        if (value - first < count) {
            return code.symbol[index + value - first];
        }
        index += count;
        first = (first + count) * 2;
        value *= 2;
    }
    return -1;
}

// Indexed by symbol - 257: the copy length is the base plus the value of the extra bits. Symbol
// 265 has base 11 and one extra bit, so it means 11 or 12.
constexpr std::array<uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                               15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                               67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same scheme for distances: code 4 has base 5 and one extra bit, so it means 5 or 6.
constexpr std::array<uint16_t, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                 4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Keeps out_.size() <= limit_ at every append, which is why limit_ - out_.size() can be used
// without wrapping. The limit covers all blocks together.
class Inflater {
  public:
    Inflater(std::span<const uint8_t> in, std::size_t limit) : bits_(in), limit_(limit) {}

    InflateError run() {
        bool last = false;
        while (!last) {
            last = bits_.take(1) != 0;
            const uint32_t type = bits_.take(2);
            if (bits_.exhausted()) {
                return InflateError::Corrupt;
            }
            // Stays as it is for type 3, which names no kind of block.
            InflateError error = InflateError::Corrupt;
            if (type == 0) {
                error = stored();
            } else if (type == 1) {
                error = fixed();
            } else if (type == 2) {
                error = dynamic();
            }
            if (error != InflateError::None) {
                return error;
            }
        }
        // Whole bytes left after the last block make the stream corrupt, so the input must end
        // exactly with it.
        return bits_.at_end() ? InflateError::None : InflateError::Corrupt;
    }
    std::string& out() { return out_; }

  private:
    InflateError stored() {
        bits_.align();
        const auto header = bits_.bytes(4);
        if (header.empty()) {
            return InflateError::Corrupt;
        }
        const auto length = static_cast<uint16_t>(header[0] | header[1] << 8);
        const auto check = static_cast<uint16_t>(header[2] | header[3] << 8);
        // The length is followed by its complement; a mismatch means this is not a stored block's
        // header.
        if (static_cast<uint16_t>(~check) != length) {
            return InflateError::Corrupt;
        }
        const auto data = bits_.bytes(length);
        // Tests exhausted() and not emptiness, as a stored block of length 0 is valid.
        if (bits_.exhausted()) {
            return InflateError::Corrupt;
        }
        if (limit_ - out_.size() < data.size()) {
            return InflateError::TooLarge;
        }
        out_.append(reinterpret_cast<const char*>(data.data()), data.size());
        return InflateError::None;
    }

    // The lengths are constants that fit their bits, so build() cannot fail here. Symbols 286 and
    // 287 get codes only to fill the set, and codes() refuses them. The 30 distance codes leave
    // two of the 32 five-bit patterns unused, which decode() answers with -1.
    InflateError fixed() {
        std::array<uint8_t, 288> lengths{};
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        }
        std::array<uint8_t, kDistanceCodes> distances{};
        distances.fill(5);
        Code literal;
        Code distance;
        build(literal, lengths);
        build(distance, distances);
        return codes(literal, distance);
    }

    InflateError dynamic() {
        // The fields can reach 288 and 32, more than the symbols in use, so the check below also
        // keeps the lengths array from overflowing.
        const auto literals = static_cast<int>(bits_.take(5) + 257);
        const auto distances = static_cast<int>(bits_.take(5) + 1);
        const auto lengthCodes = static_cast<int>(bits_.take(4) + 4);
        if (bits_.exhausted() || literals > kLiteralCodes || distances > kDistanceCodes) {
            return InflateError::Corrupt;
        }
        constexpr std::array<uint8_t, 19> kOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                 11, 4,  12, 3, 13, 2, 14, 1, 15};
        // Lengths that are not sent stay 0, meaning no code. Being three bits wide, none exceeds
        // 7.
        std::array<uint8_t, 19> lengthLengths{};
        for (int i = 0; i < lengthCodes; ++i) {
            lengthLengths[kOrder[i]] = static_cast<uint8_t>(bits_.take(3));
        }
        Code lengthCode;
        if (bits_.exhausted() || !build(lengthCode, lengthLengths)) {
            return InflateError::Corrupt;
        }
        // Both codes' lengths form one sequence, so a repeat may run from the literals into the
        // distances.
        std::array<uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
        const int total = literals + distances;
        for (int i = 0; i < total;) {
            const int symbol = decode(bits_, lengthCode);
            if (symbol < 0) {
                return InflateError::Corrupt;
            }
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            uint8_t repeated = 0;
            int times = 0;
            // 16 repeats the previous length 3 to 6 times, so it cannot come first; 17 gives 3 to
            // 10 zeros and 18 gives 11 to 138.
            if (symbol == 16) {
                if (i == 0) {
                    return InflateError::Corrupt;
                }
                repeated = lengths[i - 1];
                times = 3 + static_cast<int>(bits_.take(2));
            } else if (symbol == 17) {
                times = 3 + static_cast<int>(bits_.take(3));
            } else {
                times = 11 + static_cast<int>(bits_.take(7));
            }
            // A repeat must end within the sequence: with a total of 258 and i at 250, even the
            // shortest run of symbol 18 reaches 261 and is refused.
            if (bits_.exhausted() || i + times > total) {
                return InflateError::Corrupt;
            }
            while (times-- > 0) {
                lengths[i++] = repeated;
            }
        }
        // A block without its end code could never end.
        if (lengths[256] == 0) {
            return InflateError::Corrupt;
        }
        Code literal;
        Code distance;
        const auto all = std::span<const uint8_t>(lengths);
        if (!build(literal, all.first(literals)) ||
            !build(distance, all.subspan(literals, distances))) {
            return InflateError::Corrupt;
        }
        return codes(literal, distance);
    }

    // Decodes literals and copies until symbol 256 ends the block.
    InflateError codes(const Code& literal, const Code& distance) {
        for (;;) {
            const int symbol = decode(bits_, literal);
            if (symbol < 0 || symbol >= kLiteralCodes) {
                return InflateError::Corrupt;
            }
            if (symbol == 256) {
                return InflateError::None;
            }
            if (symbol < 256) {
                if (out_.size() >= limit_) {
                    return InflateError::TooLarge;
                }
                out_.push_back(static_cast<char>(symbol));
                continue;
            }
            const std::size_t l = static_cast<std::size_t>(symbol) - 257;
            const std::size_t length = kLengthBase[l] + bits_.take(kLengthExtra[l]);
            const int d = decode(bits_, distance);
            if (d < 0 || d >= kDistanceCodes) {
                return InflateError::Corrupt;
            }
            const std::size_t back = kDistanceBase[static_cast<std::size_t>(d)] +
                                     bits_.take(kDistanceExtra[static_cast<std::size_t>(d)]);
            // A copy may reach into earlier blocks but not before the start of the output.
            if (bits_.exhausted() || back > out_.size()) {
                return InflateError::Corrupt;
            }
            if (limit_ - out_.size() < length) {
                return InflateError::TooLarge;
            }
            // Byte by byte: a copy may overlap what it is writing.
            for (std::size_t k = 0; k < length; ++k) {
                // The size grows with each push, so the source moves along too: with "ab" written,
                // distance 2 and length 5 give "abababa".
                out_.push_back(out_[out_.size() - back]);
            }
        }
    }

    BitReader bits_;
    std::size_t limit_;
    std::string out_;
};

} // namespace

// The limit is the most bytes the result may hold; a stream that needs more gives TooLarge.
Inflated inflate_raw(std::span<const uint8_t> in, std::size_t limit) {
    Inflater inflater(in, limit);
    const InflateError error = inflater.run();
    if (error != InflateError::None) {
        return {{}, error};
    }
    return {std::move(inflater.out()), InflateError::None};
}

std::string deflate_stored(std::span<const uint8_t> bytes) {
    // The most that the 16-bit length field can state. 70000 bytes become blocks of 65535 and
    // 4465, 70010 bytes in all with their 5-byte headers.
    constexpr std::size_t kBlock = 65535;
    std::string out;
    std::size_t at = 0;
    // Runs at least once, so that empty input still gives a last block, of length 0.
    do {
        const std::size_t n = std::min(kBlock, bytes.size() - at);
        const bool last = at + n == bytes.size();
        // The low bit marks the last block and the next two are type 0. The rest of the byte is
        // the padding that stored() skips with align().
        out.push_back(last ? '\x01' : '\x00');
        const auto length = static_cast<uint16_t>(n);
        const auto check = static_cast<uint16_t>(~length);
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(check & 0xFF));
        out.push_back(static_cast<char>(check >> 8));
        out.append(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
    } while (at < bytes.size());
    return out;
}

} // namespace pc
