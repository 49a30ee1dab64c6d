// Fonts placed in the program's code page by their unicode tables, and the
// stand-ins drawn for characters a font lacks.
#include "support/kit_fixture.h"

#include <map>
#include <string>
#include <vector>

#include "gfx/font_characters.h"
#include "gfx/font_data.h"
#include "gfx/psf.h"
#include "pc/codepage.h"

using zk::test::KitTest;

namespace {

using Table = std::map<uint32_t, std::vector<char32_t>>; // glyph -> its characters

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Handles code points up to U+FFFF, as there is no four-byte form. U+0416 takes the middle branch:
// 0x416 >> 6 is 0x10, giving 0xD0, and the low six bits 0x16 give 0x96.
void put_utf8(std::vector<uint8_t>& b, char32_t cp) {
    if (cp < 0x80) {
        b.push_back(static_cast<uint8_t>(cp));
    } else if (cp < 0x800) {
        b.push_back(static_cast<uint8_t>(0xC0 | cp >> 6));
        b.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
    } else {
        b.push_back(static_cast<uint8_t>(0xE0 | cp >> 12));
        b.push_back(static_cast<uint8_t>(0x80 | (cp >> 6 & 0x3F)));
        b.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
    }
}

// Glyph g of a fixture font has every row equal to g's low byte.
void put_glyphs(std::vector<uint8_t>& b, uint32_t count, uint8_t height) {
    for (uint32_t g = 0; g < count; ++g) {
        b.insert(b.end(), height, static_cast<uint8_t>(g));
    }
}

// A PSF1 font of 256 or 512 glyphs, with the table when it is given.
std::vector<uint8_t> psf1(uint8_t height, uint32_t count, const Table* table) {
    // Bit 0 says 512 glyphs and bit 1 says a table follows. Any count but 512 is written as 256,
    // so callers must pass one of the two.
    const uint8_t mode = static_cast<uint8_t>((count == 512 ? 1 : 0) | (table ? 2 : 0));
    std::vector<uint8_t> b{0x36, 0x04, mode, height};
    put_glyphs(b, count, height);
    if (table != nullptr) {
        for (uint32_t g = 0; g < count; ++g) {
            if (auto it = table->find(g); it != table->end()) {
                for (char32_t cp : it->second) {
                    b.push_back(static_cast<uint8_t>(cp));
                    b.push_back(static_cast<uint8_t>(cp >> 8));
                }
            }
            // Written even for a glyph the table does not name: entries are matched to glyphs by
            // position, so a skipped one would shift all that follow.
            b.push_back(0xFF);
            b.push_back(0xFF);
        }
    }
    return b;
}

std::vector<uint8_t> psf2(uint8_t height, uint32_t count, const Table* table) {
    std::vector<uint8_t> b{0x72, 0xB5, 0x4A, 0x86};
    // The height appears twice, first as the bytes per glyph, since a row of 8 pixels is one byte,
    // then as the height itself.
    for (uint32_t v : {0u, 32u, table ? 1u : 0u, count, uint32_t{height}, uint32_t{height}, 8u}) {
        put32(b, v);
    }
    put_glyphs(b, count, height);
    if (table != nullptr) {
        for (uint32_t g = 0; g < count; ++g) {
            if (auto it = table->find(g); it != table->end()) {
                for (char32_t cp : it->second) {
                    put_utf8(b, cp);
                }
            }
            b.push_back(0xFF);
        }
    }
    return b;
}

void name_page(pc::CodePage page) {
    gfx::set_font_characters(pc::page_characters(page), pc::page_characters(pc::CodePage::Cp437));
}

class FontTable : public ::testing::Test {
  protected:
    // Runs even when an ASSERT leaves a test early, so one test's page does not reach the next.
    void TearDown() override { name_page(pc::CodePage::Cp437); }
};

// Cyrillic letters out of code page order: Д (866 code 84h) at glyph 200, д
// (A4h) at 40, and two glyphs claiming Ж (86h): the first, 90, wins.
const Table kCyrillic = {
    {'A', {U'A'}},
    {40, {U'\u0434'}},
    {90, {U'\u0416', U'\u2591'}},
    {120, {U'\u0416'}},
    {200, {U'\u0414', U'\u0402'}},
};

TEST_F(FontTable, EachFormatIsPlacedByItsTableInThePage) {
    name_page(pc::CodePage::Cp866);
    for (const auto& bytes : {psf1(16, 256, &kCyrillic), psf2(16, 256, &kCyrillic)}) {
        const auto r = gfx::parse_psf(bytes);
        ASSERT_TRUE(r.font) << gfx::psf_error_text(r.error);
        // Glyph 200 also claims U+0402, which code page 866 does not hold; that claim must not
        // disturb Д.
        EXPECT_EQ(r.font->map[0x84], 200);
        EXPECT_EQ(r.font->map[0xA4], 40);
        EXPECT_EQ(r.font->map[0x86], 90) << "the first glyph of a character wins";
        EXPECT_EQ(r.font->map[0xB0], 90) << "one glyph may serve several characters";
        EXPECT_EQ(r.font->map['A'], 'A');
        EXPECT_EQ(r.font->map['B'], gfx::kNoGlyph);
        EXPECT_EQ(r.font->map[0x85], gfx::kNoGlyph);
    }
    // Without a table a font is taken in its own order, whatever the page.
    const auto plain = gfx::parse_psf(psf1(16, 256, nullptr));
    ASSERT_TRUE(plain.font);
    EXPECT_EQ(plain.font->map[0x84], 0x84);
    // With 100 glyphs and no table, codes 0 to 99 map to themselves and the rest to no glyph,
    // never to an index past the last.
    const auto few = gfx::parse_psf(psf2(16, 100, nullptr));
    ASSERT_TRUE(few.font);
    EXPECT_EQ(few.font->map[99], 99);
    EXPECT_EQ(few.font->map[100], gfx::kNoGlyph);
}

TEST_F(FontTable, A512GlyphFontIsPlacedByItsTable) {
    name_page(pc::CodePage::Cp737);
    // Glyphs 300 and 511 do not fit in a byte, so the map must hold wider numbers. For ω the order
    // in the file decides, 20 before 511, not the order written here.
    const Table greek = {{300, {U'\u03A9'}}, {511, {U'\u03C9'}}, {20, {U'\u03C9'}}};
    const auto r = gfx::parse_psf(psf1(8, 512, &greek));
    ASSERT_TRUE(r.font);
    EXPECT_EQ(r.font->count, 512u);
    EXPECT_EQ(r.font->map[0x97], 300); // Ω
    EXPECT_EQ(r.font->map[0xE0], 20);  // ω: glyph 20 comes first
}

TEST_F(FontTable, ACutOrEndlessTableIsRefused) {
    name_page(pc::CodePage::Cp866);
    const auto one = psf1(16, 256, &kCyrillic);
    const auto two = psf2(16, 256, &kCyrillic);
    // The last entry's end missing; a table of nothing but code points; one of
    // nothing but sequence marks.
    std::vector<uint8_t> oneCut(one.begin(), one.end() - 1);
    std::vector<uint8_t> twoCut(two.begin(), two.end() - 1);
    std::vector<uint8_t> oneEndless(one.begin(), one.begin() + 4 + 256 * 16);
    std::vector<uint8_t> twoEndless(two.begin(), two.begin() + 32 + 256 * 16);
    // Neither filler contains an end mark: 0x14 0x04 is U+0414 and 0xFE opens a sequence. A parser
    // looking for the end must stop at the end of the buffer.
    for (int i = 0; i < 4000; ++i) {
        oneEndless.insert(oneEndless.end(), {0x14, 0x04});
        twoEndless.push_back(0xFE);
    }
    for (const auto* bytes : {&oneCut, &twoCut, &oneEndless, &twoEndless}) {
        EXPECT_EQ(gfx::parse_psf(*bytes).error, gfx::PsfError::TableCut);
    }
    std::vector<uint8_t> badUtf8(two.begin(), two.begin() + 32 + 256 * 16);
    // 0xD0 opens a two-byte character but 'x' cannot continue one, so the error is BadTable
    // although the table is also too short.
    badUtf8.insert(badUtf8.end(), {0xD0, 'x', 0xFF});
    EXPECT_EQ(gfx::parse_psf(badUtf8).error, gfx::PsfError::BadTable);
    EXPECT_STREQ(gfx::psf_error_text(gfx::PsfError::TableCut), "unicode table cut short");
}

// The rows of the 8 x h cell drawn at the left top of the screen.
std::vector<uint8_t> cell_rows(int h) {
    std::vector<uint8_t> rows;
    const auto pixels = gfx::frame_pixels();
    for (int r = 0; r < h; ++r) {
        uint8_t bits = 0;
        for (int c = 0; c < 8; ++c) {
            // Column 0 ends up in bit 7, as in the font's rows: ink in columns 4 and 7 gives
            // 00001001, which is 9. The frame is taken to be 640 pixels wide.
            bits = static_cast<uint8_t>(bits << 1 |
                                        (pixels[static_cast<std::size_t>(r) * 640 + c] != 0));
        }
        rows.push_back(bits);
    }
    return rows;
}

// Ink is 15 on background 0, so cell_rows can take any non-zero pixel as ink. The frame is not
// cleared between calls, so each character has to overwrite the whole cell of the one before.
std::vector<uint8_t> drawn(uint8_t code, int h) {
    SetPenColor(15);
    SetBackColor(0);
    SetTextAlign(0, 2);
    MoveTo(0, 0);
    DrawChar(static_cast<char>(code));
    return cell_rows(h);
}

std::vector<uint8_t> builtin16(uint8_t glyph) {
    const auto* at = gfx::kFont8x16.data() + glyph * 16;
    return {at, at + 16};
}

class FontStandIns : public KitTest {
  protected:
    void TearDown() override {
        name_page(pc::CodePage::Cp437);
        // The buffers given to SetFont were locals of the test body and are gone by now, so the
        // built-in font is made current again.
        SetFont(nullptr);
        KitTest::TearDown();
    }
};

TEST_F(FontStandIns, ACharacterTheFontLacksDrawsAsTheBuiltInGlyphElseAsQuestionMark) {
    name_page(pc::CodePage::Cp866);
    const Table table = {{9, {U'\u0416'}}, {5, {U'?'}}};
    auto bytes = psf1(16, 256, &table);
    ASSERT_GT(LoadFontBuffer(bytes.data(), static_cast<int32_t>(bytes.size())), 0);
    SetFont(bytes.data());
    EXPECT_EQ(drawn(0x86, 16), std::vector<uint8_t>(16, 9)) << "Ж from the font";
    EXPECT_EQ(drawn('B', 16), builtin16('B')) << "437 has B";
    EXPECT_EQ(drawn(0xB0, 16), builtin16(0xB0)) << "437 has the light shade";
    EXPECT_EQ(drawn(0x01, 16), builtin16(0x01)) << "437 has the face";
    EXPECT_EQ(drawn(0xFC, 16), std::vector<uint8_t>(16, 5)) << "437 lacks №: the font's ?";
    EXPECT_EQ(drawn(0x84, 16), std::vector<uint8_t>(16, 5)) << "437 lacks Д";

    // At a height the built-in fonts do not have, the font's "?" stands in.
    const Table some = {{7, {U'?'}}};
    auto odd = psf2(12, 40, &some);
    ASSERT_GT(LoadFontBuffer(odd.data(), static_cast<int32_t>(odd.size())), 0);
    SetFont(odd.data());
    EXPECT_EQ(drawn('B', 12), std::vector<uint8_t>(12, 7));
}

} // namespace
