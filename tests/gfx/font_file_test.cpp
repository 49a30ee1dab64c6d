// PSF font files: parsing, refusing bad files, and drawing with a loaded font.
#include "support/kit_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gfx/font_characters.h"
#include "gfx/psf.h"
#include "pc/codepage.h"
#include "support/temp_folder.h"

using zk::test::KitTest;

namespace {

// Builds PSF1 and PSF2 fonts in memory, byte by byte, and checks how they are parsed, refused and
// drawn. The parser tests hand the bytes, sound or deliberately damaged, straight to parse_psf,
// while the KitTest ones write them to a temporary file and go on through LoadFontFile and
// SetFont. Glyph rows hold the glyph's own number, so a drawn pattern tells which glyph was used.
// What a code maps to depends on the character page set beforehand with set_font_characters, which
// is shared state.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// A PSF1 font of 256 glyphs; glyph g has every row equal to g. With a unicode
// table, 'A' (U+0041) is glyph 7.
std::vector<uint8_t> psf1(uint8_t height, bool unicode) {
    // After the two magic bytes come the mode, where 2 says that a unicode table follows the
    // glyphs, and the height, which is also the bytes per glyph since a row is one byte.
    std::vector<uint8_t> b{0x36, 0x04, static_cast<uint8_t>(unicode ? 2 : 0), height};
    for (int g = 0; g < 256; ++g) {
        b.insert(b.end(), height, static_cast<uint8_t>(g));
    }
    if (unicode) {
        for (int g = 0; g < 256; ++g) {
            // Swaps the claims of glyphs 7 and 0x41, so each code point still appears exactly
            // once. A parser that ignored the table would map 'A' to 0x41 and fail the tests.
            int u = g == 7 ? 0x41 : g == 0x41 ? 0x07 : g;
            b.push_back(static_cast<uint8_t>(u));
            b.push_back(static_cast<uint8_t>(u >> 8));
            // 0xFFFF closes the entry, making it 4 bytes long; the sequence test below counts on
            // that length.
            b.push_back(0xFF);
            b.push_back(0xFF);
        }
    }
    return b;
}

// A PSF2 font of count glyphs with a UTF-8 unicode table: glyph 3 is 'A'
// and also U+2591 (light shade, code page 437 code 0xB0).
std::vector<uint8_t> psf2(uint32_t count, uint32_t width, uint32_t height) {
    std::vector<uint8_t> b{0x72, 0xB5, 0x4A, 0x86};
    // Seven words, low byte first, follow the magic: version, header size, flags (1 for a unicode
    // table), glyph count, bytes per glyph, height and width. With the magic they fill exactly the
    // 32 bytes the header size announces.
    put32(b, 0);
    put32(b, 32);
    put32(b, 1);
    put32(b, count);
    // Rows round up to whole bytes: width 8 takes 1 byte and width 9 takes 2. So psf2(40, 9, 12)
    // agrees with itself and is refused for its width, not its length.
    put32(b, height * ((width + 7) / 8));
    put32(b, height);
    put32(b, width);
    for (uint32_t g = 0; g < count; ++g) {
        b.insert(b.end(), height * ((width + 7) / 8), static_cast<uint8_t>(g));
    }
    for (uint32_t g = 0; g < count; ++g) {
        // Glyphs other than 3 and 32 get an empty entry, a lone 0xFF, which leaves characters such
        // as 'Z' without a glyph.
        if (g == 3) {
            b.push_back('A');
            b.insert(b.end(), {0xE2, 0x96, 0x91});
        } else if (g == 32) {
            b.push_back(' ');
        }
        b.push_back(0xFF);
    }
    return b;
}

// In a folder of this program's own, so runs side by side never share a file.
std::string write_temp(const std::vector<uint8_t>& bytes, const char* name) {
    // Being static, the folder is made on the first call and lasts until the program ends, so the
    // returned paths stay usable.
    static const zk::test::TempFolder dir("zk_gfx");
    dir.write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return (dir / name).string();
}

} // namespace

TEST(PsfParse, AcceptsPsf1AndPsf2AndMapsThroughTheUnicodeTable) {
    gfx::set_font_characters(pc::page_characters(pc::CodePage::Cp437),
                             pc::page_characters(pc::CodePage::Cp437));
    auto plain = gfx::parse_psf(psf1(14, false));
    ASSERT_TRUE(plain.font);
    EXPECT_EQ(plain.font->height, 14);
    EXPECT_EQ(plain.font->count, 256u);
    EXPECT_EQ(plain.font->map['A'], 'A');

    auto mapped = gfx::parse_psf(psf1(16, true));
    ASSERT_TRUE(mapped.font);
    EXPECT_EQ(mapped.font->map['A'], 7);
    EXPECT_EQ(mapped.font->map['B'], 'B');

    auto two = gfx::parse_psf(psf2(40, 8, 12));
    ASSERT_TRUE(two.font);
    EXPECT_EQ(two.font->height, 12);
    EXPECT_EQ(two.font->glyphOffset, 32u);
    EXPECT_EQ(two.font->map['A'], 3);
    EXPECT_EQ(two.font->map[0xB0], 3);
    EXPECT_EQ(two.font->map['Z'], gfx::kNoGlyph) << "a character the table lacks";
}

// An entry's sequences (a letter with a combining accent here) claim no
// character, though they come in a glyph before the letter's own.
TEST(PsfParse, SequencesInTheUnicodeTableClaimNoCharacter) {
    auto one = psf1(8, true);
    // Header 4, glyphs 256 * 8 = 2048 and glyph 0's entry 4 put glyph 1's entry at 2056. The
    // insertion goes 2 bytes further, between its code point and its 0xFFFF.
    const std::size_t glyph1Entry = 4 + 256 * 8 + 4;
    // 0xFFFE opens the sequence, followed by U+0041 and the combining accent U+0301. Counting that
    // U+0041 as a claim would give 'A' to glyph 1, which comes before 7.
    const uint8_t sequence1[] = {0xFE, 0xFF, 0x41, 0x00, 0x01, 0x03};
    one.insert(one.begin() + static_cast<std::ptrdiff_t>(glyph1Entry + 2), std::begin(sequence1),
               std::end(sequence1));
    auto r1 = gfx::parse_psf(one);
    ASSERT_TRUE(r1.font);
    EXPECT_EQ(r1.font->map['A'], 7);

    auto two = psf2(40, 8, 12);
    // Glyph 0's entry is a single 0xFF, so glyph 1's starts at 32 + 480 + 1 = 513.
    const std::size_t glyph1Entry2 = 32 + 40 * 12 + 1;
    const uint8_t sequence2[] = {0xFE, 'A', 0xCC, 0x81};
    two.insert(two.begin() + static_cast<std::ptrdiff_t>(glyph1Entry2), std::begin(sequence2),
               std::end(sequence2));
    auto r2 = gfx::parse_psf(two);
    ASSERT_TRUE(r2.font);
    EXPECT_EQ(r2.font->map['A'], 3);
}

TEST(PsfParse, RefusesWrongMagicUnsupportedShapesAndEveryTruncation) {
    auto bad = psf1(16, false);
    bad[0] = 0x37;
    EXPECT_EQ(gfx::parse_psf(bad).error, gfx::PsfError::BadMagic);
    EXPECT_EQ(gfx::parse_psf(psf2(40, 9, 12)).error, gfx::PsfError::BadWidth);
    EXPECT_EQ(gfx::parse_psf(psf2(40, 8, 40)).error, gfx::PsfError::BadHeight);
    EXPECT_EQ(gfx::parse_psf(psf1(0, false)).error, gfx::PsfError::BadHeight);
    auto header = psf2(40, 8, 12);
    // Bytes 8 and 9 are the low half of the header size: 32 becomes 65535 in a file of 557 bytes.
    header[8] = 0xFF; // header size far past the end
    header[9] = 0xFF;
    EXPECT_EQ(gfx::parse_psf(header).error, gfx::PsfError::Truncated);
    auto huge = psf2(40, 8, 12);
    // The count becomes 65535, which at 12 bytes a glyph needs 786420 bytes.
    huge[16] = 0xFF; // glyph count that would run past the end
    huge[17] = 0xFF;
    huge[18] = 0x00;
    EXPECT_FALSE(gfx::parse_psf(huge).font);

    for (const auto& font : {psf1(8, true), psf1(16, false), psf2(40, 8, 12)}) {
        // The longest prefix lacks just one byte, the end of the last table entry or the last
        // glyph row, and must still be refused.
        for (std::size_t n = 0; n < font.size(); ++n) {
            // each prefix is copied so that ASan sees any read past it
            std::vector<uint8_t> cut(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(gfx::parse_psf(cut).font) << "prefix of " << n;
        }
    }
}

TEST(PsfParse, SurvivesRandomBytesBehindEitherMagic) {
    std::mt19937 rng(1234);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> b(rng() % 2200);
        for (auto& v : b) {
            v = static_cast<uint8_t>(rng());
        }
        if (b.size() >= 4) {
            if (i % 2) {
                b[0] = 0x36;
                b[1] = 0x04;
                // Keeps the height within 0 to 8, so 256 glyphs need at most 2048 bytes and some
                // of the random fonts, up to 2199 bytes long, can get past the size check.
                b[3] = static_cast<uint8_t>(b[3] % 9);
            } else {
                b[0] = 0x72, b[1] = 0xB5, b[2] = 0x4A, b[3] = 0x86;
            }
        }
        auto r = gfx::parse_psf(b);
        // Either outcome is allowed; an accepted font must map only to glyphs it has and keep its
        // last glyph inside the buffer.
        if (r.font) {
            for (uint16_t g : r.font->map) {
                ASSERT_TRUE(g < r.font->count || g == gfx::kNoGlyph);
            }
            ASSERT_LE(r.font->glyphOffset +
                          static_cast<std::size_t>(r.font->count) * r.font->height,
                      b.size());
        }
    }
}

TEST_F(KitTest, LoadFontFileAndSetFontDrawWithTheLoadedGlyphs) {
    auto bytes = psf1(16, true);
    auto path = write_temp(bytes, "good.psf");
    std::vector<uint8_t> buffer(bytes.size());
    EXPECT_EQ(LoadFontFile(path.c_str(), buffer.data(), static_cast<int32_t>(buffer.size())),
              static_cast<int32_t>(bytes.size()));
    SetFont(buffer.data());
    EXPECT_EQ(GetPort()->fontCellHeight, 16);
    clear(0);
    SetPenColor(15);
    SetBackColor(0);
    SetTextAlign(0, 2);
    MoveTo(0, 0);
    DrawChar('A'); // glyph 7: rows 00000111
    // 00000111 inks columns 5 to 7, so 3 * 16 rows = 48 pixels; the count over the whole screen
    // shows that nothing else was drawn.
    EXPECT_EQ(count_in(Rect{5, 0, 7, 15}, 15), 48);
    EXPECT_EQ(count_colour(15), 48);

    auto small = psf2(300, 8, 10);
    auto path2 = write_temp(small, "two.psf");
    std::vector<uint8_t> buffer2(small.size() + 100);
    EXPECT_GT(LoadFontFile(path2.c_str(), buffer2.data(), static_cast<int32_t>(buffer2.size())), 0);
    SetFont(buffer2.data());
    EXPECT_EQ(GetPort()->fontCellHeight, 10);
    SetFont(nullptr);
    EXPECT_EQ(GetPort()->fontCellHeight, 16) << "back to the built-in font";
    std::filesystem::remove(path);
    std::filesystem::remove(path2);
}

TEST_F(KitTest, LoadFontFileRefusesMissingOversizedAndBadFiles) {
    // Larger than any file written here, so apart from the call that passes good.size() - 1 a
    // refusal must come from the file itself.
    std::vector<uint8_t> buffer(70000);
    auto len = static_cast<int32_t>(buffer.size());
    EXPECT_LT(LoadFontFile("/nonexistent/font.psf", buffer.data(), len), 0);
    auto good = psf1(16, false);
    auto path = write_temp(good, "big.psf");
    EXPECT_LT(LoadFontFile(path.c_str(), buffer.data(), static_cast<int32_t>(good.size() - 1)), 0)
        << "larger than the buffer";
    auto magic = good;
    magic[1] = 0;
    auto pathMagic = write_temp(magic, "magic.psf");
    EXPECT_LT(LoadFontFile(pathMagic.c_str(), buffer.data(), len), 0);
    auto cut = std::vector<uint8_t>(good.begin(), good.begin() + 1000);
    auto pathCut = write_temp(cut, "cut.psf");
    EXPECT_LT(LoadFontFile(pathCut.c_str(), buffer.data(), len), 0);
    auto wide = psf2(256, 16, 16);
    auto pathWide = write_temp(wide, "wide.psf");
    EXPECT_LT(LoadFontFile(pathWide.c_str(), buffer.data(), len), 0);
    // a refused buffer cannot be made current
    SetFont(buffer.data());
    EXPECT_EQ(GetPort()->fontCellHeight, 16);
    for (const auto& p : {path, pathMagic, pathCut, pathWide}) {
        std::filesystem::remove(p);
    }
}
