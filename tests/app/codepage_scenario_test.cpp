// Memos in the code pages beyond 437: UTF-8 templates and typed words shown
// in the page's font and printed as UTF-8, with a fixture font and with
// Debian's console fonts when they are installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/font_characters.h"
#include "gfx/gzip.h"
#include "gfx/psf.h"
#include "pc/codepage.h"
#include "scenario.h"
#include "support/gzip_bytes.h"
#include "support/temp_folder.h"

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

using Glyph = std::array<uint8_t, kCell>;

// Glyph g of the fixture font shows the page's character of byte 7g + 3
// (mod 256), so no glyph sits at its own code; its first row is g, which
// tells every glyph apart.
uint8_t fixture_code(int glyph) {
    // Multiplying by 7, an odd number, makes the cast to a byte a permutation: glyph 36 gives 255,
    // glyph 37 gives 262, which wraps to 6, and no two glyphs share a code. An even factor would
    // leave some codes of the page without a glyph.
    return static_cast<uint8_t>(glyph * 7 + 3);
}

Glyph fixture_glyph(int g) {
    Glyph rows{};
    for (int r = 0; r < kCell; ++r) {
        // The sum is cut to a byte, so rows after the first may repeat between glyphs. Glyph 2 has
        // 2 in row 0 and 26 + 31 = 57 in row 1.
        rows[r] = static_cast<uint8_t>(r == 0 ? g : g * 13 + r * 31);
    }
    return rows;
}

void put_utf8(std::string& b, char32_t cp) {
    // Takes characters up to U+FFFF, in one to three bytes. U+0429 takes the middle branch: 0x429
    // >> 6 is 0x10, giving D0, and the low six bits 0x29 give A9. The shift binds tighter than the
    // |, so no brackets are needed around it.
    if (cp < 0x80) {
        b.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        b.push_back(static_cast<char>(0xC0 | cp >> 6));
        b.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        b.push_back(static_cast<char>(0xE0 | cp >> 12));
        b.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        b.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A PSF2 font of the whole page, 8 x 16, with a UTF-8 unicode table.
std::string fixture_font(pc::CodePage page) {
    // The magic number of PSF2. With the seven fields after it the header is 4 + 7 * 4 = 32 bytes,
    // the header size that the second field states.
    std::string b = "\x72\xB5\x4A\x86";
    // In PSF2 order: version, header size, flags (1 announces the unicode table), glyph count,
    // bytes per glyph, height and width. Change the glyph shape or count and these must change
    // with it.
    for (uint32_t v : {0u, 32u, 1u, 256u, 16u, 16u, 8u}) {
        for (int i = 0; i < 4; ++i) {
            // Least significant byte first, as PSF2 wants: 256 becomes 00 01 00 00.
            b.push_back(static_cast<char>(v >> (8 * i)));
        }
    }
    for (int g = 0; g < 256; ++g) {
        for (uint8_t row : fixture_glyph(g)) {
            b.push_back(static_cast<char>(row));
        }
    }
    // The table has one entry per glyph in the order of the bitmaps above, so both loops must run
    // over g alike. The FF that closes an entry cannot be mistaken for text, as UTF-8 has no such
    // byte.
    for (int g = 0; g < 256; ++g) {
        put_utf8(b, pc::page_characters(page)[fixture_code(g)]);
        b.push_back('\xFF');
    }
    return b;
}

// The glyphs of each code of the page in the fixture font.
std::map<uint8_t, Glyph> fixture_glyphs() {
    std::map<uint8_t, Glyph> glyphs;
    for (int g = 0; g < 256; ++g) {
        // The reverse of fixture_code: keyed by code, so a test can go from a byte of the page to
        // the picture expected for it. All 256 codes get an entry, because fixture_code never
        // gives the same one twice.
        glyphs[fixture_code(g)] = fixture_glyph(g);
    }
    return glyphs;
}

// The glyphs of each code of the page in a Debian console font, as the
// program places them; nothing when the font is not installed.
std::optional<std::map<uint8_t, Glyph>> console_glyphs(const std::string& path, pc::CodePage page) {
    const std::string packed = scenario::ReadFile(path);
    // An empty file counts as a font that is not installed.
    if (packed.empty()) {
        return std::nullopt;
    }
    const auto unpacked =
        gfx::gunzip(std::span(reinterpret_cast<const uint8_t*>(packed.data()), packed.size()));
    // parse_psf is not told the page, so the page's characters are set before the call and those
    // of 437 put back straight after it. Without the second call the setting would stay behind for
    // whatever runs later in this process.
    gfx::set_font_characters(pc::page_characters(page), pc::page_characters(pc::CodePage::Cp437));
    const auto parsed = gfx::parse_psf(unpacked.bytes);
    gfx::set_font_characters(pc::page_characters(pc::CodePage::Cp437),
                             pc::page_characters(pc::CodePage::Cp437));
    // A Glyph has room for exactly kCell rows, so a font of another height cannot be compared and
    // is treated like a missing one.
    if (!parsed.font || parsed.font->height != kCell) {
        return std::nullopt;
    }
    std::map<uint8_t, Glyph> glyphs;
    for (int code = 0; code < 256; ++code) {
        // Codes without a glyph stay out of the map, and ShowsAndPrints then fails on a letter
        // that needs one of them.
        if (const uint16_t g = parsed.font->map[code]; g != gfx::kNoGlyph) {
            Glyph rows{};
            // One byte per row, so glyph g starts g * kCell bytes after the first glyph. This
            // reads the raw file bytes, not a drawn form of them.
            std::copy_n(unpacked.bytes.begin() +
                            static_cast<std::ptrdiff_t>(parsed.font->glyphOffset + g * kCell),
                        kCell, rows.begin());
            glyphs[static_cast<uint8_t>(code)] = rows;
        }
    }
    return glyphs;
}

// Looks only at the first text line of the body; col counts cells of 8 pixels, so column 2 starts
// 16 pixels right of kBodyLeft. Clear bits must be white just as set bits must be black, so stray
// pixels fail too.
bool cell_shows(const Image& img, int col, const Glyph& glyph) {
    for (int row = 0; row < kCell; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
            // The highest bit is the leftmost pixel: a row of 0x81 is black at both ends and white
            // between.
            const uint32_t want = (glyph[row] & (0x80 >> bit)) != 0 ? kBlack : kWhite;
            if (img.at(kBodyLeft + col * 8 + bit, kBodyTop + row) != want) {
                return false;
            }
        }
    }
    return true;
}

struct PageCase {
    const char* name; // ZONKLE_CODEPAGE
    pc::CodePage page;
    // The stem of a font file name; the test of the installed fonts adds the folder and
    // "-VGA16.psf.gz".
    const char* consoleFont;
    std::string word;  // in the template
    std::string typed; // the answer typed into the prompt
};

// Each case has letters that 437 lacks, so a run that fell back to 437 could not pass. Keep 866
// first: AutoFollowsTheLocale takes element 0.
const PageCase kPages[] = {
    {"866", pc::CodePage::Cp866, "CyrSlav", "\u0429\u0443\u043A\u0430 \u0451\u0436",
     "\u0413\u0430\u0437\u043F\u0440\u043E\u043C"},
    {"737", pc::CodePage::Cp737, "Greek", "\u03A9\u03BC\u03AD\u03B3\u03B1 \u03C2",
     "\u0391\u03B8\u03AE\u03BD\u03B1"},
    {"852", pc::CodePage::Cp852, "Lat2", "\u017B\u00F3\u0142w \u0159", "\u0141\u00F3d\u017A"},
};

// Runs a memo of the case's word with the typed answer: shows it, prints
// it, and checks every body cell against the glyphs and the printout.
void ShowsAndPrints(const PageCase& c, const std::map<uint8_t, Glyph>& glyphs,
                    const std::map<std::string, std::string>& env) {
    Folder f;
    f.Write("memo.zk", c.word + " //name//.");
    // The pointer goes to the bottom right corner before the shot, so that it covers none of the
    // cells compared below.
    const auto r = f.Run(kGreeting + RandomLoad("Acme", {c.typed}) +
                             "move 639 479\nshot memo.png\n" + kPrintAndExit,
                         "vga", 1000, env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The blank is replaced by the typed word and the full stop stays attached to it. For 852 the
    // body is "Żółw ř Łódź.", then a space and the form feed.
    EXPECT_EQ(Body(f.Printout()), c.word + " " + c.typed + ". \f");
    const Image img = f.Shot("memo.png");
    ASSERT_FALSE(img.empty());
    const std::string shown = c.word + " " + c.typed + ".";
    // In the page's encoding a letter is one byte, so a byte's index is also its screen column.
    // "Żółw" is 7 bytes in UTF-8 but 4 here.
    const std::string bytes = pc::utf8_to_page(
        std::span(reinterpret_cast<const uint8_t*>(shown.data()), shown.size()), c.page);
    // The text has no question mark of its own, so one in the result stands for a character that
    // could not be converted.
    ASSERT_EQ(bytes.find('?'), std::string::npos) << "the page has every letter";
    for (std::size_t col = 0; col < bytes.size(); ++col) {
        // Letters beyond ASCII have codes above 127, which a signed char would turn negative.
        const auto code = static_cast<uint8_t>(bytes[col]);
        ASSERT_TRUE(glyphs.count(code)) << "the font has code " << int(code);
        // Spaces are compared as well. In the fixture font code 32 belongs to glyph 187 (187 * 7 +
        // 3 = 1312, which is 32 mod 256), and that glyph is not blank.
        EXPECT_TRUE(cell_shows(img, static_cast<int>(col), glyphs.at(code)))
            << "column " << col << ", code " << int(code);
    }
}

TEST(CodePageScenario, ATemplateAndATypedWordShowInTheFontAndPrintAsUtf8) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        Folder fonts;
        fonts.Write("page.psf", fixture_font(c.page));
        // The console font folder does not exist, so the glyphs on the screen can come only from
        // the METAFONT file. A failed ASSERT leaves just the helper, and the loop goes on to the
        // next page.
        ShowsAndPrints(c, fixture_glyphs(),
                       {{"ZONKLE_CODEPAGE", c.name},
                        {"METAFONT", (fonts.path() / "page.psf").string()},
                        {"ZONKLE_CONSOLEFONTS", "/nonexistent"}});
    }
}

TEST(CodePageScenario, DebiansConsoleFontsServeTheirPages) {
    int found = 0;
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        const std::string path =
            std::string("/usr/share/consolefonts/") + c.consoleFont + "-VGA16.psf.gz";
        const auto glyphs = console_glyphs(path, c.page);
        if (!glyphs) {
            continue;
        }
        ++found;
        // Neither METAFONT nor a font folder is given here, so the program has to find the
        // installed font by itself.
        ShowsAndPrints(c, *glyphs, {{"ZONKLE_CODEPAGE", c.name}});
    }
    // One font is enough for the test to count; it is skipped only when none of the pages has a
    // usable one.
    if (found == 0) {
        GTEST_SKIP() << "console-setup-linux is not installed";
    }
}

TEST(CodePageScenario, AutoFollowsTheLocale) {
    Folder fonts;
    fonts.Write("page.psf", fixture_font(pc::CodePage::Cp866));
    const PageCase& c = kPages[0];
    // Expects the same result as naming 866 outright, with the page now chosen from the ru_RU
    // locale. LC_ALL is set too because it outranks LC_CTYPE under POSIX.
    ShowsAndPrints(c, fixture_glyphs(),
                   {{"ZONKLE_CODEPAGE", "auto"},
                    {"LC_ALL", ""},
                    {"LC_CTYPE", "ru_RU.UTF-8"},
                    {"METAFONT", (fonts.path() / "page.psf").string()}});
}

TEST(CodePageScenario, WithoutAFontOrAKnownPageTheProgramGoesOnIn437) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string err;
    };
    // Messages are compared whole, so their order counts: in the second case the METAFONT failure
    // comes before the hint about the page.
    const Case cases[] = {
        {{{"ZONKLE_CODEPAGE", "866"}, {"ZONKLE_CONSOLEFONTS", "/nonexistent"}},
         "zonkle: code page 866 needs a console font (install console-setup-linux, or set "
         "METAFONT)\n"},
        {{{"ZONKLE_CODEPAGE", "737"},
          {"ZONKLE_CONSOLEFONTS", "/nonexistent"},
          {"METAFONT", "/nonexistent/font.psf"}},
         "zonkle: METAFONT /nonexistent/font.psf: No such file or directory\n"
         "zonkle: code page 737 needs a console font (install console-setup-linux, or set "
         "METAFONT)\n"},
        {{{"ZONKLE_CODEPAGE", "cp1251"}},
         "zonkle: ZONKLE_CODEPAGE=cp1251 is not known (use 437, 850, 852, 866, 737 or auto); "
         "using 437\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        Folder f;
        // One letter that 437 lacks and one it has, so the printout tells the fallback from a run
        // in 866 or 737: the first becomes a question mark, the second survives.
        f.Write("memo.zk", "\u0429\u00FC");
        const auto r = f.Run(kGreeting + RandomLoad("Acme") + kPrintAndExit, "vga", 1000, c.env);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(Body(f.Printout()), "?\u00FC \f") << "read and printed in 437";
    }
}

// A console font that is there but cannot serve is named with its reason;
// the hint to install the fonts is for a font that is missing.
TEST(CodePageScenario, AConsoleFontThatIsThereButUnusableIsNamedWithItsReason) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        // Puts something at the font's path, where nothing exists yet. The lambdas capture
        // nothing, which lets them convert to this plain function pointer.
        void (*make)(const fs::path& font);
        const char* reason; // nullptr: missing, the install hint
    } cases[] = {
        {"missing", [](const fs::path&) {}, nullptr},
        {"a dangling link", [](const fs::path& f) { fs::create_symlink(f.string() + ".gone", f); },
         nullptr},
        {"corrupt gzip",
         [](const fs::path& f) { // A block of the reserved type after a good header.
             // The length is given because the literal holds NUL bytes, at which the string would
             // otherwise end. After the ten header bytes, the low three bits of FF mark a last
             // block of type 3, which deflate reserves.
             zk::test::write_file(f,
                                  std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03\xff\xff\xff\xff", 14));
         },
         "corrupt gzip data"},
        {"a gzip bomb",
         [](const fs::path& f) {
             // 2 MiB of zeros, twice the limit in the message, pack into a small file, so only the
             // unpacked size can give it away.
             const std::vector<uint8_t> packed =
                 zk::test::gzip_bytes(std::vector<uint8_t>(2u << 20, 0));
             zk::test::write_file(f, std::string(packed.begin(), packed.end()));
         },
         "unpacks to more than 1 MiB"},
        {"a FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }, "not a regular file"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file"},
        {"a link loop", [](const fs::path& f) { fs::create_symlink(f, f); },
         "Too many levels of symbolic links"},
        {"/dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zk::test::TempFolder fonts("zk-fonts");
        const fs::path font = fonts / "CyrSlav-VGA16.psf.gz";
        c.make(font);
        Folder f;
        f.Write("memo.zk", "A memo.");
        const auto r =
            f.Run(kGreeting + RandomLoad("Acme") + kPrintAndExit, "vga", 1000,
                  {{"ZONKLE_CODEPAGE", "866"}, {"ZONKLE_CONSOLEFONTS", fonts.path().string()}});
        ASSERT_EQ(r.status, 0) << r.err;
        // With a reason, the line names the full path and then the reason, as in
        // "...CyrSlav-VGA16.psf.gz: corrupt gzip data; using 437". Status 0 above shows that the
        // memo is still printed and the program ends normally.
        EXPECT_EQ(r.err, c.reason == nullptr
                             ? "zonkle: code page 866 needs a console font (install "
                               "console-setup-linux, or set METAFONT)\n"
                             : "zonkle: code page 866: " + font.string() + ": " + c.reason +
                                   "; using 437\n");
    }
}

TEST(CodePageScenario, TheSamplesInEachLanguageFitTheirPage) {
    const std::pair<const char*, pc::CodePage> languages[] = {
        {"de", pc::CodePage::Cp437}, {"fr", pc::CodePage::Cp437}, {"es", pc::CodePage::Cp437},
        {"pl", pc::CodePage::Cp852}, {"ru", pc::CodePage::Cp866}, {"el", pc::CodePage::Cp737},
    };
    for (const auto& [language, page] : languages) {
        int samples = 0;
        for (const auto& e : std::filesystem::directory_iterator(
                 std::filesystem::path(ZK_SOURCE_DIR) / "templates" / language)) {
            SCOPED_TRACE(e.path().string());
            const std::string text = scenario::ReadFile(e.path());
            const auto bytes =
                std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
            ASSERT_TRUE(pc::is_utf8_text(bytes));
            const std::string decoded = pc::utf8_to_page(bytes, page);
            // Samples may contain question marks, so the counts are compared instead of asking for
            // none. A sample with two must still have two after conversion; a third would be a
            // character the page could not take.
            EXPECT_EQ(std::count(decoded.begin(), decoded.end(), '?'),
                      std::count(text.begin(), text.end(), '?'))
                << "a character the page lacks";
            ++samples;
        }
        // Exactly two samples per language, so adding one to a folder means changing this number.
        EXPECT_EQ(samples, 2) << language;
    }
}

} // namespace
