#pragma once
// DOS 8.3 names: wildcard patterns, matching, and the short aliases given to
// host names that are not 8.3 names. Pure functions over text.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// A name or pattern in its 11-character directory form: the name padded with
// spaces to 8, the extension padded to 3, in upper case; '?' matches any one
// character (a '*' has become '?' up to the end of its part).
using Fcb = std::array<char, 11>;

// Parses a DOS file pattern ("*.ZK", "a?c", "README.ZK"). False when it is not
// one DOS allows: empty name part, more than 8 + 3 characters, more than one
// dot, or characters DOS forbids in names. `wild` tells whether it holds a
// '*' or '?'. Without an extension ("*", "ABC") it matches names that have none.
bool parse_pattern(std::string_view pattern, Fcb& out, bool& wild);

// Does the upper-case 8.3 name (as reported, "NAME.EXT") match the pattern?
bool fcb_matches(const Fcb& pattern, const char* name);
// The same, for the name in its directory form.
bool fcb_matches(const Fcb& pattern, const Fcb& name);

// A name as DOS reports it: its ASCII letters in upper case.
std::string upper_name(std::string_view name);
// The small letter of a capital in the program's code page, ASCII or not
// ("É" gives "é" in 437); any other byte as it is. Lower-cased names (the
// chooser's) keep all their letters in one case so.
char small_in_page(char c);

// The directory form of an upper-case 8.3 name as reported ("NAME.EXT").
Fcb fcb_of_name(std::string_view name);

// A name in directory form as two words (name part, extension), so that
// hashing and comparing it take a few instructions.
struct FcbWords {
    uint64_t name = 0, ext = 0;
    explicit FcbWords(const Fcb& fcb) {
        std::memcpy(&name, fcb.data(), 8);
        // Byte by byte: three bytes stored into a word and read back as one
        // stall the processor for longer than the whole hash takes.
        for (size_t i = 0; i < 3; ++i)
            ext |= uint64_t{static_cast<unsigned char>(fcb[8 + i])} << (8 * i);
    }
    bool operator==(const FcbWords&) const = default;
    // Every input bit reaches the low bits a table uses (the mixer of MurmurHash3).
    uint64_t hash() const {
        uint64_t h = name ^ (ext * 0x9E3779B97F4A7C15u);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDu;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53u;
        return h ^ (h >> 33);
    }
};

// "NAME.EXT" (no dot when the extension is empty) of a wildcard-free pattern.
std::string fcb_to_name(const Fcb& fcb);
// The same, written into buf (zero-terminated); the view covers the name.
std::string_view fcb_to_name(const Fcb& fcb, char (&buf)[13]);

// Is the host name a valid 8.3 name in some mix of letter cases?
bool is_valid_83(std::string_view host);

// What the alias of a host name is made of: the basis (what comes before the
// last dot) and the extension (what follows it, cut to 3), with spaces and
// other dots dropped, ASCII letters upper-cased, other letters in their form
// in the program's code page and characters DOS does not allow as "_"; an
// empty basis is "_".
// Only the first 6 characters of the basis are ever used, so no more are kept.
struct AliasStem {
    std::string basis, ext;
};
AliasStem alias_stem(std::string_view host);

// "~9999999" fills all 8 characters of a name: no alias has a higher number.
constexpr uint32_t kHighestAliasNumber = 9'999'999;

// "BASIS~N.EXT" (no dot when the extension is empty), the basis cut to leave
// room for "~N" in 8 characters; empty when N is 0 or above kHighestAliasNumber.
std::string numbered_alias(const AliasStem& stem, uint32_t n);
// The same in directory form; false when there is none.
bool numbered_alias(const AliasStem& stem, uint32_t n, Fcb& out);

// The DOS names of a folder's host names, given in directory order (sorted):
// valid 8.3 names upper-cased, the first in order keeping a name that others
// differing only in case also want; every other name a VFAT-style alias
// "BASIS~N.EXT" with the lowest N not already taken. A name for which every
// N up to `highest` is taken gets "" (it is left out of the listing). Takes
// time linear in the number of names.
std::vector<std::string> assign_dos_names(const std::vector<std::string>& hosts,
                                          uint32_t highest = kHighestAliasNumber);

} // namespace pc
