#pragma once
// DOS 8.3 names: wildcard patterns, matching, and the short aliases given to
// host names that are not 8.3 names. Pure functions over text.
#include <array>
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

// The directory form of an upper-case 8.3 name as reported ("NAME.EXT").
Fcb fcb_of_name(std::string_view name);

// "NAME.EXT" (no dot when the extension is empty) of a wildcard-free pattern.
std::string fcb_to_name(const Fcb& fcb);
// The same, written into buf (zero-terminated); the view covers the name.
std::string_view fcb_to_name(const Fcb& fcb, char (&buf)[13]);

// Is the host name a valid 8.3 name in some mix of letter cases?
bool is_valid_83(std::string_view host);

// The DOS names of a folder's host names, given in directory order (sorted):
// valid 8.3 names upper-cased, the first in order keeping a name that others
// differing only in case also want; every other name a VFAT-style alias
// "BASIS~N.EXT" with the lowest N not already taken.
std::vector<std::string> assign_dos_names(const std::vector<std::string>& hosts);

} // namespace pc
