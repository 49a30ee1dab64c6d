// Text outside ASCII through the whole program: typed accents, UTF-8 and code
// page 437 templates, the glyphs on the screen and the UTF-8 printout.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gfx/font_data.h"
#include "scenario.h"

using scenario::Body;
using scenario::Folder;
using scenario::Image;
using scenario::kGreeting;
using scenario::kPrintAndExit;
using scenario::RandomLoad;

namespace {

using scenario::kBlack;
using scenario::kBodyLeft;
using scenario::kBodyTop;
using scenario::kCell;
using scenario::kWhite;

// True when the body cell at column col shows the built-in 8 x 16 glyph of
// the code page 437 byte in black on white.
bool CellShows(const Image& img, int col, uint8_t byte) {
    for (int row = 0; row < kCell; ++row) {
        const uint8_t bits = gfx::kFont8x16[static_cast<std::size_t>(byte) * kCell + row];
        for (int bit = 0; bit < 8; ++bit) {
            const uint32_t want = (bits & (0x80 >> bit)) != 0 ? kBlack : kWhite;
            if (img.at(kBodyLeft + col * 8 + bit, kBodyTop + row) != want) {
                return false;
            }
        }
    }
    return true;
}

TEST(Charset, AnAccentTypedIntoTheCompanyNameStaysInIt) {
    Folder f;
    f.Write("memo.zk", "Dear //name//.");
    const auto r = f.Run(kGreeting + RandomLoad("Café Noir", {"Bob"}) + kPrintAndExit);
    ASSERT_EQ(r.status, 0) << r.err;
    // The heading is centred on the nine characters, not on the UTF-8 bytes.
    EXPECT_EQ(f.Printout(), std::string(37, ' ') + "Caf\xC3\xA9 Noir\n\r" + std::string(33, ' ') +
                                "Inter-Office Memo\n\r\n\rDear Bob. \f");
}

TEST(Charset, AUtf8TemplateShowsCodePage437GlyphsAndPrintsUtf8) {
    const std::string utf8 = "M\u00FCller Stra\u00DFe \u00F1";
    Folder f;
    f.Write("memo.zk", utf8);
    const auto r =
        f.Run(kGreeting + RandomLoad("Acme") + "move 639 479\nshot memo.png\n" + kPrintAndExit);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image img = f.Shot("memo.png");
    ASSERT_FALSE(img.empty());
    EXPECT_TRUE(CellShows(img, 0, 'M'));
    EXPECT_TRUE(CellShows(img, 1, 0x81));  // ü
    EXPECT_TRUE(CellShows(img, 2, 'l'));   // one cell a character
    EXPECT_TRUE(CellShows(img, 11, 0xE1)); // ß
    EXPECT_TRUE(CellShows(img, 14, 0xA4)); // ñ
    EXPECT_EQ(Body(f.Printout()), utf8 + " \f");
}

TEST(Charset, TemplatesUnderEachSettingPrintAsExpected) {
    struct Case {
        const char* what;
        std::string file;
        std::string charset; // ZONKLE_CHARSET, "" = unset
        std::string body;
    };
    const Case cases[] = {
        {"utf8 byte for byte under 437", "M\u00FCller \u00F1", "437", "M\u00FCller \u00F1 \f"},
        {"a 437 template", "M\x81ller caf\x82", "", "M\u00FCller caf\u00E9 \f"},
        {"a 437 template under 437", "M\x81ller caf\x82", "437", "M\x81ller caf\x82 \f"},
        {"an unknown setting counts as unset", "M\u00FCller", "utf8", "M\u00FCller \f"},
        {"a BOM is dropped", "\xEF\xBB\xBFZo\u00EB", "", "Zo\u00EB \f"},
        {"characters 437 lacks", "5\u20AC \u0416", "", "5? ? \f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        f.Write("memo.zk", c.file);
        std::map<std::string, std::string> env;
        if (!c.charset.empty()) {
            env["ZONKLE_CHARSET"] = c.charset;
        }
        const auto r = f.Run(kGreeting + RandomLoad("Acme") + kPrintAndExit, "vga", 1000, env);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Body(f.Printout()), c.body);
        const bool warns = c.charset == "utf8";
        EXPECT_EQ(r.err.find("ZONKLE_CHARSET=utf8") != std::string::npos, warns) << r.err;
    }
}

TEST(Charset, LimitsCountCharactersNotUtf8Bytes) {
    Folder f;
    // Line 1 fills to column 60 exactly when é is one column.
    const std::string first = std::string(53, 'a') + " caf\u00E9";
    // A prompt of 40 characters (80 bytes) makes a field of 40 + 12 cells.
    std::string prompt;
    for (int i = 0; i < 40; ++i) {
        prompt += "\u00E9";
    }
    f.Write("memo.zk", first + " end //" + prompt + "//");
    const auto r = f.Run(kGreeting + RandomLoad("Acme", {std::string(100, 'q')}) + kPrintAndExit);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Body(f.Printout()), first + " \n\rend " + std::string(52, 'q') + " \f");
}

TEST(Charset, AUtf8MemoIsCutAtItsCharacterLimit) {
    std::string word;
    for (int i = 0; i < 40000; ++i) {
        word += "\u00E9";
    }
    Folder f;
    f.Write("memo.zk", word);
    const auto r = f.Run(kGreeting + RandomLoad("Acme") + "key Enter\n" + kPrintAndExit);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string body = Body(f.Printout());
    std::size_t count = 0;
    for (std::size_t at = body.find("\u00E9"); at != std::string::npos;
         at = body.find("\u00E9", at + 2)) {
        ++count;
    }
    EXPECT_EQ(count, 31960u);
}

} // namespace
