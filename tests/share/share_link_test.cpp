// Shared links: the inflater against zlib, links made and decoded again
// byte for byte, the blank count against the program's own filling, and the
// links that must be refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/memo_text.h"
#include "main/share_links.h"
#include "pc/codepage.h"
#include "pc/inflate.h"
#include "pc/share_link.h"
#include "support/temp_folder.h"

namespace {

// The span only borrows the characters, so the string must live as long as the span is read. A
// temporary such as stored + "x" passes, since it lasts until the whole expression has ended.
std::span<const uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Takes a whole URL, so link_fragment has to find the part after "#" first. The refusal test skips
// this step and hands its fragments to pc::decode_link directly.
pc::LinkDecode decode(std::string_view link) {
    return pc::decode_link(bytes_of(pc::link_fragment(link)));
}

// The name goes in exactly as given, without percent-encoding, so a case can write a raw "/" or a
// broken escape such as "a%2.zk". The text ends in "&v=1", and the refusal cases rely on that:
// replacing the last character changes the version, and cutting four characters removes the field.
std::string fragment(char kind, std::string_view deflated, std::string_view name = "a.zk") {
    return std::string(1, kind) + "=" + pc::base64url(bytes_of(deflated)) +
           "&n=" + std::string(name) + "&v=1";
}

// Every sample template under templates/, its own folder's name beside it.
std::vector<std::filesystem::path> samples() {
    std::vector<std::filesystem::path> found;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(ZK_SOURCE_DIR "/templates")) {
        if (e.path().extension() == ".zk") {
            found.push_back(e.path());
        }
    }
    // Directory iteration comes in no set order; sorting makes the cases run in the same order
    // everywhere.
    std::sort(found.begin(), found.end());
    return found;
}

constexpr std::string_view kPage = "https://example.org/memo/";

TEST(Inflate, ReadsWhatZlibWritesAtEveryLevelAndStopsAtTheLimit) {
    // A fixed seed, so that a failing text comes back on the next run.
    std::mt19937 random(7);
    // 70000 is more than the 65535 bytes one stored block can hold, so deflate_stored needs
    // several blocks for it. It is also longer than deflate's 32 KiB window.
    for (std::size_t size : {0u, 1u, 300u, 5000u, 70000u}) {
        std::string text;
        // Words from a small set: long matches, short ones and literals.
        const std::vector<std::string> words{"memo ", "//Noun//", "\n\n", "Zonkle ", "\xC3\xA9"};
        while (text.size() < size) {
            text += random() % 5 == 0 ? std::string(1, static_cast<char>(random() % 256))
                                      : words[random() % words.size()];
        }
        // The loop stops at or past the size, so the text is cut to it exactly. The cut may split
        // the two-byte letter, which does not matter here because the inflater works on bytes. For
        // size 0 the loop never runs and the text stays empty.
        text.resize(size);
        SCOPED_TRACE(size);
        const std::string packed = entry::deflate_raw(text);
        // The limit equals the true size, so output that just fills the limit must be accepted.
        auto out = pc::inflate_raw(bytes_of(packed), text.size());
        EXPECT_EQ(out.error, pc::InflateError::None);
        EXPECT_EQ(out.bytes, text);
        const std::string stored = pc::deflate_stored(bytes_of(text));
        EXPECT_EQ(pc::inflate_raw(bytes_of(stored), text.size()).bytes, text);
        // With size 0 the unsigned size - 1 would wrap to the largest value and be no limit at
        // all. For 300 the limit is 299, one byte too few.
        if (size > 0) {
            EXPECT_EQ(pc::inflate_raw(bytes_of(packed), size - 1).error,
                      pc::InflateError::TooLarge);
            EXPECT_EQ(pc::inflate_raw(bytes_of(stored), size - 1).error,
                      pc::InflateError::TooLarge);
            // Cut short, or with bytes after its end, a stream is damaged.
            EXPECT_EQ(pc::inflate_raw(bytes_of(packed).first(packed.size() - 1), size).error,
                      pc::InflateError::Corrupt);
            EXPECT_EQ(pc::inflate_raw(bytes_of(stored + "x"), size).error,
                      pc::InflateError::Corrupt);
        }
    }
}

// The template link of each case decodes to the text the program reads from
// the file: UTF-8 as it was, code page bytes as the same characters.
TEST(ShareLink, TemplateLinksCarryTheTemplateWhole) {
    struct Case {
        std::string what, bytes;
        pc::CodePage page = pc::CodePage::Cp437;
    };
    // The template of kLinkDataLimit bytes repeats one letter, so it deflates to very little. The
    // link stays short, and only the limit on the data is tried, not the one on the link's length.
    std::vector<Case> cases{
        {"code page 437 bytes", "Caf\x82 //Noun// \x9B\xE1 \xDB\xB0\r\n\x1A", pc::CodePage::Cp437},
        {"empty prompts", "A //// and ////.\n", pc::CodePage::Cp437},
        {"the empty template", "", pc::CodePage::Cp437},
        {"the largest allowed", std::string(pc::kLinkDataLimit, 'x'), pc::CodePage::Cp437},
    };
    for (const auto& path : samples()) {
        // The folder's name picks the page: a sample in templates/ru gives "ru" and is read as
        // code page 866. Samples directly under templates/ and those of languages not listed here
        // are read as 437.
        const std::string lang = path.parent_path().filename().string();
        const pc::CodePage page = lang == "ru"   ? pc::CodePage::Cp866
                                  : lang == "el" ? pc::CodePage::Cp737
                                  : lang == "pl" ? pc::CodePage::Cp852
                                                 : pc::CodePage::Cp437;
        cases.push_back({path.string(), zk::test::read_file(path), page});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder in "dir/x.zk" must not travel with the link; the decoded name below is "x.zk"
        // alone.
        const auto made = entry::template_link(kPage, "dir/x.zk", c.bytes, c.page);
        ASSERT_EQ(made.error, "");
        EXPECT_TRUE(made.link.starts_with(std::string(kPage) + "#t="));
        const auto decoded = decode(made.link);
        ASSERT_TRUE(decoded.link) << decoded.error;
        EXPECT_EQ(decoded.link->kind, pc::SharedLink::Kind::Template);
        EXPECT_EQ(decoded.link->name, "x.zk");
        // Both sides pass through template_text because the link holds UTF-8 while the file may
        // hold code page bytes, so their raw bytes can differ for the same text.
        EXPECT_EQ(pc::template_text(bytes_of(decoded.link->templateText), pc::Charset::Utf8),
                  pc::template_text(bytes_of(c.bytes), pc::Charset::Utf8));
        // For code page files the link's text is turned back into the page and must give the
        // file's bytes again, line ends and the closing \x1A included. A file that is already
        // UTF-8 has no page bytes to return to, so it is left out.
        if (!pc::is_utf8_text(bytes_of(c.bytes))) {
            EXPECT_EQ(pc::utf8_to_page(bytes_of(decoded.link->templateText), c.page), c.bytes);
        }
    }
    // One byte over the limit must be refused. The loop above has shown that the limit itself
    // passes.
    const auto tooLarge = entry::template_link(
        kPage, "x.zk", std::string(pc::kLinkDataLimit + 1, 'x'), pc::CodePage::Cp437);
    EXPECT_EQ(tooLarge.error, "the template is larger than 64 KiB");
}

TEST(ShareLink, MemoLinksCarryTheAnswersAndNamesKeepTheirLetters) {
    // Four answers for the four blanks in text: a, b, the empty prompt "////" and the one after
    // the line end. Decoding refuses a memo whose answers and blanks differ in number, so the two
    // lists must be changed together.
    const std::vector<std::string> answers{"Zoë", "", "two words", std::string(79, 'w')};
    const std::string text = "//a// //b// ////\r\n//\xE2\x82\xAC//";
    // The name holds "&" and "%", which have a meaning of their own in the fragment: unescaped,
    // "&" would end the name's field early.
    const auto made =
        entry::memo_link(kPage, "Überraschung & 100%.zk", text, "ACME Ünïcode", answers);
    ASSERT_EQ(made.error, "");
    const auto decoded = decode(made.link);
    ASSERT_TRUE(decoded.link) << decoded.error;
    EXPECT_EQ(decoded.link->kind, pc::SharedLink::Kind::Memo);
    EXPECT_EQ(decoded.link->name, "Überraschung & 100%.zk");
    EXPECT_EQ(decoded.link->templateText, text);
    EXPECT_EQ(decoded.link->company, "ACME Ünïcode");
    EXPECT_EQ(decoded.link->answers, answers);

    // The folder is dropped and ".zk" is added unless the name ends in it already, in capitals or
    // not.
    EXPECT_EQ(pc::link_name_for("/home/me/notes.txt"), "notes.txt.zk");
    EXPECT_EQ(pc::link_name_for("PARTY.ZK"), "PARTY.ZK");
    EXPECT_EQ(entry::template_link("", "a.zk", "x", pc::CodePage::Cp437).error,
              "no page address: give --page-url URL or set page in the settings file");
    // Hardly compressible text past the limit chat programs keep.
    std::mt19937 random(3);
    std::string noise;
    // A random letter out of 26 carries about 4.7 bits, so 12000 of them need some 7050 bytes
    // deflated and about 9400 characters in base64url. That is over 8000, while the 12000 bytes
    // are far below the 64 KiB data limit, so the length of the link is what fails.
    for (int i = 0; i < 12000; ++i) {
        noise.push_back(static_cast<char>('a' + random() % 26));
    }
    EXPECT_TRUE(entry::template_link(kPage, "a.zk", noise, pc::CodePage::Cp437)
                    .error.ends_with("chat programs cut links over 8000"));
}

// The links a page or a friend could be handed that must never load.
TEST(ShareLink, RefusesWhatNoEncoderMakes) {
    // A sound template, so that each case built on it has just the fault its own text adds.
    const std::string good = pc::deflate_stored(bytes_of("//x// memo"));
    // A memo's payload is the number of answers, the company name and the answers, each ended by a
    // zero byte, then the template up to the end. "1\0ACME\0a\0//x//" is one answer, "a", for one
    // blank.
    const auto memo = [](std::string_view payload) {
        return pc::deflate_stored(bytes_of(payload));
    };
    using namespace std::string_literals;
    // The s after the memo literals keeps their zero bytes; a plain literal would be cut at the
    // first one. The megabyte of "a" deflates to a short link, so it meets the limit on unpacked
    // data and not the limit on length. The company name is held to the rules for answers and
    // fails with the same messages.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"t=ab*c&n=a.zk&v=1", "the link's data is not base64url"},
        {"t=abcde&n=a.zk&v=1", "the link's data is not base64url"},
        {"t=AB==&n=a.zk&v=1", "the link's data is not base64url"},
        {fragment('t', entry::deflate_raw(std::string(1 << 20, 'a'))),
         "the link's data unpacks to more than 64 KiB"},
        {fragment('t', "\x07garbage"), "the link's data is damaged"},
        {fragment('t', pc::deflate_stored(bytes_of("caf\xE9"))), "the template is not UTF-8 text"},
        {fragment('t', good).replace(fragment('t', good).size() - 1, 1, "2"),
         "the link is of an unknown version"},
        {fragment('t', good).substr(0, fragment('t', good).size() - 4),
         "the link has no version (it may have been cut)"},
        {fragment('t', good) + "&x=1", "the link holds a field no version 1 link has"},
        {fragment('t', good) + "&n=b.zk", "the link holds a field twice"},
        {"n=a.zk&v=1", "the link carries no template or no name"},
        {fragment('t', good, "a/b.zk"), "the template's name is not a plain file name"},
        {fragment('t', good, "a%2Fb.zk"), "the template's name is not a plain file name"},
        {fragment('t', good, "a%5Cb.zk"), "the template's name is not a plain file name"},
        {fragment('t', good, "..%2Fa.zk"), "the template's name is not a plain file name"},
        {fragment('t', good, "a..zk"), "the template's name is not a plain file name"},
        {fragment('t', good, ".a.zk"), "the template's name is not a plain file name"},
        {fragment('t', good, "a%0Ab.zk"), "the template's name is not a plain file name"},
        {fragment('t', good, "a%C2%85.zk"), "the template's name is not a plain file name"},
        {fragment('t', good, "a%FF.zk"), "the template's name is not UTF-8"},
        {fragment('t', good, "a%2.zk"), "the template's name is not percent-encoded"},
        {fragment('t', good, "a.txt"), "the template's name does not end in .zk"},
        {fragment('t', good, ""), "the template's name is empty or too long"},
        {fragment('m', memo("1\0ACME\0"s)), "the memo holds fewer answers than it says"},
        {fragment('m', memo("2\0ACME\0a\0b\0//x//"s)),
         "the memo's answers do not match its template's blanks"},
        {fragment('m', memo("0\0ACME\0//x//"s)),
         "the memo's answers do not match its template's blanks"},
        {fragment('m', memo("01\0ACME\0a\0//x//"s)),
         "the memo's answers are not in the link's form"},
        {fragment('m', memo("1\0ACME\0?again\0//x//"s)),
         "an answer holds a character no prompt takes"},
        {fragment('m', memo("1\0AC\tME\0a\0//x//"s)),
         "an answer holds a character no prompt takes"},
        {fragment('m', memo("1\0"s + std::string(27, 'c') + "\0a\0//x//"s)),
         "an answer is too long"},
        {fragment('m', memo("1\0ACME\0\xC3\0//x//"s)), "an answer is not UTF-8"},
        {"t=" + std::string(8000, 'A') + "&n=a.zk&v=1", "the link is longer than 8000 characters"},
    };
    for (const auto& [link, error] : cases) {
        // The label is cut because one of the links is more than 8000 characters long.
        SCOPED_TRACE(link.substr(0, 80));
        const auto decoded = pc::decode_link(bytes_of("#" + link));
        EXPECT_FALSE(decoded.link);
        EXPECT_EQ(decoded.error, error);
    }
    // The same builders without a fault give links that load, so the refusals above come from the
    // faults. One link has its "#" and the other does not: decode_link takes both.
    EXPECT_TRUE(pc::decode_link(bytes_of("#" + fragment('t', good))).link);
    EXPECT_TRUE(pc::decode_link(bytes_of(fragment('m', memo("1\0ACME\0a\0//x//"s)))).link);
}

// The blank count that memo links are checked against is the number of
// prompts the program asks while it fills the template.
TEST(ShareLink, BlankCountIsThePromptsTheProgramAsks) {
    // The edges of finding a blank: blanks never closed, slashes parted by a space or a carriage
    // return, three slashes in a row, and \x1a in the middle of a blank.
    std::vector<std::string> texts{"",        "/",          "a/b",          "//x",   "//x/",
                                   "////",    "\r/\r/x//",  "//a\x1a//b//", "x/ /y", "//a//b//c//d",
                                   "///x///", "a//b/c//d//"};
    for (const auto& path : samples()) {
        texts.push_back(zk::test::read_file(path));
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        std::size_t asked = 0;
        MemoBlock block = NewMemoBlock();
        // The callback runs once for each prompt and answers it, so asked is the program's own
        // count. The filled block is not looked at.
        FillMemo(
            DosTextReader(bytes_of(text)),
            [&](std::string_view) {
                ++asked;
                return std::string("w");
            },
            block);
        EXPECT_EQ(pc::count_blanks(bytes_of(text)), asked);
    }
}

TEST(ShareLink, OnlyURLsAreLinks) {
    EXPECT_TRUE(pc::looks_like_link("https://example.org/#t=x"));
    EXPECT_TRUE(pc::looks_like_link("http://127.0.0.1:8000/?display=ega#m=x"));
    EXPECT_FALSE(pc::looks_like_link("party.zk"));
    EXPECT_FALSE(pc::looks_like_link("memos/a://b.zk"));
    EXPECT_FALSE(pc::looks_like_link("://x"));
    EXPECT_EQ(pc::link_fragment("https://x/?a#t=1#2"), "t=1#2");
}

} // namespace
