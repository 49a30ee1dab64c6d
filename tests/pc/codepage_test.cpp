/*
 * Checks the conversion of text between the DOS code pages and Unicode, and the choice of page and
 * character set from settings and the environment. Some calls take the page as an argument;
 * template decoding and printer text use the current page left by pc::set_code_page, so their
 * expected bytes depend on what was set last. The page tables are held against the system's iconv
 * where it knows the pages, and against a few fixed points in any case. Tests that change
 * environment variables put them back or unset them at their end, as the process shares them.
 */
#include "pc/codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <array>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The span borrows the string's storage, so the string must outlive its use. A temporary is fine
// as an argument, since it lives until the full expression ends.
std::span<const uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Decodes with the current code page, so the same file text gives other bytes after a
// pc::set_code_page: U+0141 becomes 0x9D under Cp852 but '?' under Cp866.
std::string decoded(std::string_view file) {
    return pc::template_text(bytes_of(file), pc::Charset::Utf8);
}

// A page missing from this list is skipped by the round trip and the look-up checks below.
constexpr pc::CodePage kPages[] = {pc::CodePage::Cp437, pc::CodePage::Cp737, pc::CodePage::Cp850,
                                   pc::CodePage::Cp852, pc::CodePage::Cp866};

// The character glibc's converter gives for one byte of a page: a mapping
// made apart from ours. Nothing when the system has no such converter.
std::optional<char32_t> iconv_character(pc::CodePage page, uint8_t byte) {
    // Relies on the enumerator's value being the page number: Cp866 has to cast to 866 to ask for
    // "CP866". Naming the byte order in UTF-32LE keeps a byte order mark out of the output.
    const std::string name = "CP" + std::to_string(static_cast<int>(page));
    iconv_t cd = ::iconv_open("UTF-32LE", name.c_str());
    // iconv_open reports failure as -1 cast to iconv_t, not as a null pointer.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    char in = static_cast<char>(byte);
    // Room for two UTF-32 characters though one is expected, so that a longer result shows in
    // outLeft instead of failing for lack of space.
    std::array<unsigned char, 8> out{};
    char* inp = &in;
    auto* outp = reinterpret_cast<char*>(out.data());
    std::size_t inLeft = 1;
    std::size_t outLeft = out.size();
    const std::size_t done = ::iconv(cd, &inp, &inLeft, &outp, &outLeft);
    ::iconv_close(cd);
    // Exactly one character uses 4 of the 8 bytes. An unmapped byte gives -1, and any other count
    // left is not a one-to-one mapping; both are treated as nothing to compare.
    if (done == static_cast<std::size_t>(-1) || outLeft != 4) {
        return std::nullopt;
    }
    // Puts the little-endian bytes together by hand, so the host's byte order does not matter: E9
    // 00 00 00 gives U+00E9.
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// Takes each upper byte of each page to UTF-8 and back, then looks its table character up in
// reverse. A character placed twice in one page would fail here, as the reverse look-up can return
// just one of the two bytes.
TEST(CodePage, EveryUpperCharacterOfEveryPageRoundTripsAndMatchesThePublishedMapping) {
    int compared = 0;
    for (pc::CodePage page : kPages) {
        const auto table = pc::page_characters(page);
        for (int b = 0; b < 0x80; ++b) {
            ASSERT_EQ(table[b], pc::page_characters(pc::CodePage::Cp437)[b]) << "lower half";
        }
        for (int b = 0x80; b <= 0xFF; ++b) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(page) << " byte " << b);
            const std::string one(1, static_cast<char>(b));
            const std::string utf8 = pc::page_to_utf8(one, page);
            // Characters from U+0080 on need two bytes or more in UTF-8, so a single byte would
            // mean the upper half had led to an ASCII character.
            ASSERT_GE(utf8.size(), 2u);
            EXPECT_TRUE(pc::is_utf8_text(bytes_of(utf8)));
            EXPECT_EQ(pc::utf8_to_page(bytes_of(utf8), page), one);
            EXPECT_EQ(pc::unicode_to_page(table[b], page), b);
            if (const auto published = iconv_character(page, static_cast<uint8_t>(b))) {
                EXPECT_EQ(static_cast<uint32_t>(table[b]), static_cast<uint32_t>(*published));
                ++compared;
            }
        }
    }
    // A system without these converters does not fail the test; the note on stderr tells that the
    // comparison was not made.
    if (compared == 0) {
        std::cerr << "(no system converter for the code pages: only the known points checked)\n";
    }
    // Some well-known places of the tables.
    struct Point {
        pc::CodePage page;
        const char* bytes;
        const char* utf8;
    };
    // Each byte on the left stands for one character on the right, in order: in Cp437 0x81 is
    // U+00FC and 0xE1 is U+00DF.
    const Point points[] = {
        {pc::CodePage::Cp437, "\x81\xE1\xA4\xFF", "\u00FC\u00DF\u00F1\u00A0"},
        {pc::CodePage::Cp437, "\xC9\xCD\xBB", "\u2554\u2550\u2557"},
        {pc::CodePage::Cp850, "\x9B\x9D\xD5\xB6\xEE", "\u00F8\u00D8\u0131\u00C2\u00AF"},
        {pc::CodePage::Cp852, "\x9D\x88\xA5\xE3\xBE\xFD", "\u0141\u0142\u0105\u0143\u017C\u0159"},
        {pc::CodePage::Cp866, "\x80\x9F\xA0\xAF\xE0\xEF\xF0\xF1\xFC",
         "\u0410\u042F\u0430\u043F\u0440\u044F\u0401\u0451\u2116"},
        {pc::CodePage::Cp737, "\x80\x97\x98\xAA\xE0\xEA\xF0",
         "\u0391\u03A9\u03B1\u03C2\u03C9\u0386\u038F"},
    };
    for (const Point& p : points) {
        EXPECT_EQ(pc::page_to_utf8(p.bytes, p.page), p.utf8) << static_cast<int>(p.page);
    }
}

// Switches the current page several times and checks that both directions follow it at once. Later
// tests here expect Cp437 bytes without setting a page, so the last switch has to leave Cp437 in
// force.
TEST(CodePage, TheProgramsPageDecodesTemplatesAndEncodesPrintouts) {
    const std::string word = "\u0413\u0430\u0437\u043F\u0440\u043E\u043C"; // Газпром
    pc::set_code_page(pc::CodePage::Cp866);
    EXPECT_EQ(decoded(word), "\x83\xA0\xA7\xAF\xE0\xAE\xAC");
    EXPECT_EQ(pc::printer_text("\x83\xA0\xA7\xAF\xE0\xAE\xAC", pc::Charset::Utf8), word);
    EXPECT_EQ(pc::page_unicode(0x83), U'\u0413');
    EXPECT_EQ(decoded("caf\u00E9 \u0141"), "caf? ?") << "letters of other scripts";
    pc::set_code_page(pc::CodePage::Cp852);
    // The literal is split because a hex escape takes in as many hex digits as follow: "\xA2d"
    // would be read as one escape, not as 0xA2 and the letter d.
    EXPECT_EQ(decoded("\u0141\u00F3d\u017A"), "\x9D\xA2"
                                              "d\xAB");
    // One '?' stands for each character, not for each byte: the word has seven letters in fourteen
    // UTF-8 bytes.
    EXPECT_EQ(decoded(word), "???????");
    pc::set_code_page(pc::CodePage::Cp437);
    EXPECT_EQ(decoded(word), "???????");
}

TEST(CodePage, PrinterJobsConvertOnlyTheUpperHalf) {
    // The string starts with a zero byte, so the comparison also shows that a printer job is not
    // cut at NUL.
    std::string low;
    for (int b = 0; b < 0x80; ++b) {
        low += static_cast<char>(b);
    }
    EXPECT_EQ(pc::printer_text(low, pc::Charset::Utf8), low); // LF, CR, FF, 0x7F included
    // 0x82 is U+00E9 in Cp437, the page expected to be current here. Under Charset::Raw the same
    // byte goes out as it is.
    EXPECT_EQ(pc::printer_text("Caf\x82 \f", pc::Charset::Utf8), "Caf\u00E9 \f");
    EXPECT_EQ(pc::printer_text("Caf\x82 \f", pc::Charset::Raw), "Caf\x82 \f");
}

// A file is decoded as a whole or not at all: it must be valid UTF-8 from start to end, otherwise
// its bytes are kept. In "utf8 then a 437 byte" the lone 0x82 is a stray continuation byte, so
// even the valid C3 A9 before it stays as two bytes.
TEST(CodePage, TemplatesAreDecodedOnlyWhenTheyAreUtf8AboveAscii) {
    struct Case {
        const char* what;
        std::string file;
        std::string text; // under Charset::Utf8
    };
    // The expected bytes are those of Cp437. U+263A and U+2302 become '?' because the pictures
    // that belong to bytes below 0x80 are not used for encoding, and U+0085 is valid UTF-8 but has
    // no place in the page.
    const Case cases[] = {
        {"ascii", "To //noun// here.\r\n\x1A", "To //noun// here.\r\n\x1A"},
        {"empty", "", ""},
        {"utf8", "M\u00FCller Stra\u00DFe \u00F1 caf\u00E9",
         "M\x81ller Stra\xE1"
         "e \xA4 caf\x82"},
        {"bom dropped",
         "\xEF\xBB\xBF"
         "caf\u00E9",
         "caf\x82"},
        {"bom and ascii", "\xEF\xBB\xBFplain", "plain"},
        {"unmappable", "\u20AC5 \u0416 \U0001F600 \u263A \u2302", "?5 ? ? ? ?"},
        {"c1 control", "\u0085", "?"},
        {"picture of a box", "\u2554\u2550", "\xC9\xCD"},
        {"nbsp", "a\u00A0b",
         "a\xFF"
         "b"},
        // Any fault makes the whole file code page 437, byte for byte.
        {"437 file", "caf\x82 M\x81ller", "caf\x82 M\x81ller"},
        {"utf8 then a 437 byte", "caf\u00E9 \x82", "caf\xC3\xA9 \x82"},
        {"overlong slash", "\xC0\xAF \u00E9", "\xC0\xAF \xC3\xA9"},
        {"overlong three bytes", "\xE0\x80\xAF", "\xE0\x80\xAF"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", "\xF0\x80\x80\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
        {"lead F5", "\xF5\x80\x80\x80", "\xF5\x80\x80\x80"},
        {"lone continuation", "\u00E9\x80", "\xC3\xA9\x80"},
        {"cut at the end", "caf\u00E9 \xE2\x82", "caf\xC3\xA9 \xE2\x82"},
        {"missing continuation", "\xC3(", "\xC3("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decoded(c.file), c.text);
        // Raw changes nothing at all; even a byte order mark stays.
        EXPECT_EQ(pc::template_text(bytes_of(c.file), pc::Charset::Raw), c.file);
    }
}

// Bytes below 0x80 stand for themselves in the reverse look-up, control codes included, so a line
// feed stays a line feed. The same letter can have different bytes or none: U+03C0 is 0xE3 in
// Cp437, 0xA7 in Cp737 and missing in Cp866.
TEST(CodePage, OnlyAsciiAndTheUpperHalfAreLookedUp) {
    for (pc::CodePage page : kPages) {
        SCOPED_TRACE(static_cast<int>(page));
        EXPECT_EQ(pc::unicode_to_page(U'A', page), 'A');
        EXPECT_EQ(pc::unicode_to_page(U'\n', page), '\n');
        EXPECT_EQ(pc::unicode_to_page(U'\u263A', page), std::nullopt); // the picture of byte 1
        EXPECT_EQ(pc::unicode_to_page(U'\u20AC', page), std::nullopt);
        EXPECT_EQ(pc::unicode_to_page(U'\U0010FFFF', page), std::nullopt);
    }
    EXPECT_EQ(pc::unicode_to_page(U'\u00E9', pc::CodePage::Cp437), 0x82);
    EXPECT_EQ(pc::unicode_to_page(U'\u03C0', pc::CodePage::Cp437), 0xE3);
    EXPECT_EQ(pc::unicode_to_page(U'\u03C0', pc::CodePage::Cp737), 0xA7);
    EXPECT_EQ(pc::unicode_to_page(U'\u03C0', pc::CodePage::Cp866), std::nullopt);
}

TEST(CodePage, SettingNamesAPageOrTheLocales) {
    struct Case {
        const char* value;
        const char* locale;
        std::optional<pc::CodePage> page;
    };
    // A page number wins over the locale, as 437 with a Russian locale shows. Under "auto" the
    // whole language code counts, so "rus" is not taken for "ru", and the modifier can matter:
    // sr_RS gives Cp866, sr_RS@latin Cp852. Values must match exactly; "AUTO", "cp866" and "866 "
    // with its trailing space give nullopt.
    const Case cases[] = {
        {"437", "ru_RU.UTF-8", pc::CodePage::Cp437},
        {"850", "", pc::CodePage::Cp850},
        {"852", "", pc::CodePage::Cp852},
        {"866", "", pc::CodePage::Cp866},
        {"737", "", pc::CodePage::Cp737},
        {"auto", "ru_RU.UTF-8", pc::CodePage::Cp866},
        {"auto", "uk_UA.UTF-8", pc::CodePage::Cp866},
        {"auto", "be_BY", pc::CodePage::Cp866},
        {"auto", "bg_BG.UTF-8", pc::CodePage::Cp866},
        {"auto", "sr_RS", pc::CodePage::Cp866},
        {"auto", "sr_RS@latin", pc::CodePage::Cp852},
        {"auto", "mk_MK.UTF-8", pc::CodePage::Cp866},
        {"auto", "el_GR.UTF-8", pc::CodePage::Cp737},
        {"auto", "el_CY", pc::CodePage::Cp737},
        {"auto", "pl_PL.UTF-8", pc::CodePage::Cp852},
        {"auto", "cs_CZ.UTF-8", pc::CodePage::Cp852},
        {"auto", "sk_SK", pc::CodePage::Cp852},
        {"auto", "hu_HU.UTF-8", pc::CodePage::Cp852},
        {"auto", "sl_SI", pc::CodePage::Cp852},
        {"auto", "hr_HR.UTF-8", pc::CodePage::Cp852},
        {"auto", "ro_RO", pc::CodePage::Cp852},
        {"auto", "bs_BA", pc::CodePage::Cp852},
        {"auto", "sq_AL.UTF-8", pc::CodePage::Cp852},
        {"auto", "de_DE.UTF-8", pc::CodePage::Cp437},
        {"auto", "fr_FR", pc::CodePage::Cp437},
        {"auto", "en_US.UTF-8", pc::CodePage::Cp437},
        {"auto", "C.UTF-8", pc::CodePage::Cp437},
        {"auto", "POSIX", pc::CodePage::Cp437},
        {"auto", "", pc::CodePage::Cp437},
        {"auto", "rus", pc::CodePage::Cp437},
        {"AUTO", "ru_RU", std::nullopt},
        {"cp866", "", std::nullopt},
        {"866 ", "", std::nullopt},
        {"1252", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.locale);
        EXPECT_EQ(pc::code_page_named(c.value, c.locale), c.page);
    }
}

TEST(CodePage, TheLocaleComesFromLcAllLcCtypeOrLang) {
    struct Case {
        // nullptr means the variable is unset. An empty string is set but passed over just the
        // same, so the second case falls through to LC_CTYPE.
        const char* all;
        const char* ctype;
        const char* lang;
        const char* locale;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", "el_GR", "pl_PL", "ru_RU.UTF-8"},
        {"", "el_GR", "pl_PL", "el_GR"},
        {nullptr, nullptr, "pl_PL", "pl_PL"},
        {nullptr, nullptr, nullptr, ""},
    };
    // Holds copies, since a pointer from getenv may become invalid once setenv or unsetenv runs.
    // nullopt remembers that a variable was unset, so that it is removed again and not left empty.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const std::pair<const char*, const char*> vars[] = {
            {"LC_ALL", c.all}, {"LC_CTYPE", c.ctype}, {"LANG", c.lang}};
        for (const auto& [name, value] : vars) {
            if (value != nullptr) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
        EXPECT_EQ(pc::locale_from_environment(), c.locale);
    }
    // The language ends at the first '_' or '@' and is put in lower case.
    EXPECT_EQ(pc::locale_language("pt_BR.UTF-8"), "pt");
    EXPECT_EQ(pc::locale_language("EL"), "el");
    EXPECT_EQ(pc::locale_language("sr@latin"), "sr");
    for (const auto& [name, value] : saved) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
}

TEST(CodePage, CharsetSettingWarnsOnceForAnUnknownValue) {
    struct Case {
        const char* value; // nullptr = unset
        pc::Charset charset;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, pc::Charset::Utf8, false}, {"", pc::Charset::Utf8, false},
        {"437", pc::Charset::Raw, false},    {"raw", pc::Charset::Raw, false},
        {"utf-8", pc::Charset::Utf8, true},  {"cp437", pc::Charset::Utf8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value != nullptr) {
            ::setenv("ZONKLE_CHARSET", c.value, 1);
        } else {
            ::unsetenv("ZONKLE_CHARSET");
        }
        // The capture spans both calls, and the expected text holds the message a single time, so
        // a second warning for the same value would fail. The next unknown value in the table must
        // warn again: the limit is per value, not per process.
        testing::internal::CaptureStderr();
        EXPECT_EQ(pc::charset_setting(), c.charset);
        EXPECT_EQ(pc::charset_setting(), c.charset);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.warns) {
            EXPECT_EQ(err, std::string("zonkle: ZONKLE_CHARSET=") + c.value +
                               " is not known (use 437 or raw); ignored\n");
        } else {
            EXPECT_EQ(err, "");
        }
    }
    ::unsetenv("ZONKLE_CHARSET");
}

} // namespace
