#include "pc/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::span<const uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string decoded(std::string_view file) {
    return pc::template_text(bytes_of(file), pc::Charset::Utf8);
}

TEST(CodePage, EveryUpperCharacterRoundTripsThroughUtf8) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = pc::cp437_to_utf8(one);
        ASSERT_GE(utf8.size(), 2u);
        EXPECT_TRUE(pc::is_utf8_text(bytes_of(utf8)));
        EXPECT_EQ(pc::utf8_to_cp437(bytes_of(utf8)), one);
        EXPECT_EQ(pc::unicode_to_cp437(pc::cp437_unicode(static_cast<uint8_t>(b))), b);
    }
    // Some well-known places of the table.
    EXPECT_EQ(pc::cp437_to_utf8("\x81\xE1\xA4\xFF"), "\u00FC\u00DF\u00F1\u00A0");
    EXPECT_EQ(pc::cp437_to_utf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
}

TEST(CodePage, PrinterJobsConvertOnlyTheUpperHalf) {
    std::string low;
    for (int b = 0; b < 0x80; ++b) {
        low += static_cast<char>(b);
    }
    EXPECT_EQ(pc::printer_text(low, pc::Charset::Utf8), low); // LF, CR, FF, 0x7F included
    EXPECT_EQ(pc::printer_text("Caf\x82 \f", pc::Charset::Utf8), "Caf\u00E9 \f");
    EXPECT_EQ(pc::printer_text("Caf\x82 \f", pc::Charset::Cp437), "Caf\x82 \f");
}

TEST(CodePage, TemplatesAreDecodedOnlyWhenTheyAreUtf8AboveAscii) {
    struct Case {
        const char* what;
        std::string file;
        std::string text; // under Charset::Utf8
    };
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
        EXPECT_EQ(pc::template_text(bytes_of(c.file), pc::Charset::Cp437), c.file);
    }
}

TEST(CodePage, OnlyAsciiAndTheUpperHalfAreLookedUp) {
    EXPECT_EQ(pc::unicode_to_cp437(U'A'), 'A');
    EXPECT_EQ(pc::unicode_to_cp437(U'\n'), '\n');
    EXPECT_EQ(pc::unicode_to_cp437(U'\u00E9'), 0x82);
    EXPECT_EQ(pc::unicode_to_cp437(U'\u03C0'), 0xE3);
    EXPECT_EQ(pc::unicode_to_cp437(U'\u263A'), std::nullopt); // the picture of byte 1
    EXPECT_EQ(pc::unicode_to_cp437(U'\u20AC'), std::nullopt);
    EXPECT_EQ(pc::unicode_to_cp437(U'\U0010FFFF'), std::nullopt);
}

TEST(CodePage, CharsetSettingWarnsOnceForAnUnknownValue) {
    struct Case {
        const char* value; // nullptr = unset
        pc::Charset charset;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, pc::Charset::Utf8, false}, {"", pc::Charset::Utf8, false},
        {"437", pc::Charset::Cp437, false},  {"utf-8", pc::Charset::Utf8, true},
        {"cp437", pc::Charset::Utf8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value != nullptr) {
            ::setenv("ZONKLE_CHARSET", c.value, 1);
        } else {
            ::unsetenv("ZONKLE_CHARSET");
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(pc::charset_setting(), c.charset);
        EXPECT_EQ(pc::charset_setting(), c.charset);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.warns) {
            EXPECT_EQ(err, std::string("zonkle: ZONKLE_CHARSET=") + c.value +
                               " is not known (use 437); ignored\n");
        } else {
            EXPECT_EQ(err, "");
        }
    }
    ::unsetenv("ZONKLE_CHARSET");
}

} // namespace
