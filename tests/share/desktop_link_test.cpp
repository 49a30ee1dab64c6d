// The desktop's end of shared links, as a user runs it: --link on every
// sample, then the link opened headless prints what the file prints, and a
// memo link prints what the same answers typed print.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/share_links.h"
#include "pc/share_link.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through a shell to check that shared links work like the files they came
// from, and that bad input gives one line on stderr and status 2. For a sample, the file is turned
// into a link, the link is decoded to count its blanks, and the printouts from file, template link
// and memo link are compared byte for byte. Arguments pass through shell_word, which wraps them in
// single quotes and writes a quote inside as '\'', so it's becomes 'it'\''s'.
std::string shell_word(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Follows the typed answers when a file or template link is opened, and stands alone for a memo
// link, which already carries the answers.
const std::string kPrintAndExit = "key p\nkey Enter\nkey Enter\nkey x\nkey Enter\n";

TEST(DesktopLink, EverySampleOpensFromItsLinkAsFromItsFile) {
    zk::test::TempFolder dir("zk_link");
    int samples = 0;
    for (const auto& e : fs::recursive_directory_iterator(ZK_SOURCE_DIR "/templates")) {
        if (e.path().extension() != ".zk") {
            continue;
        }
        ++samples;
        SCOPED_TRACE(e.path().string());
        // The name of the folder holding the sample picks the code page, so a template under ru
        // runs with 866; folders not listed here get 437.
        const std::string lang = e.path().parent_path().filename().string();
        const std::string page = lang == "ru"   ? "866"
                                 : lang == "el" ? "737"
                                 : lang == "pl" ? "852"
                                                : "437";
        // The fixed time keeps the clock from making two printouts of the same memo differ.
        const std::string env = "env ZONKLE_TIME=1700000000 ZONKLE_CODEPAGE=" + page + " ";
        const std::string exe = shell_word(ZK_EXE);

        auto made = zk::test::run_in(dir, env + exe + " --link " + shell_word(e.path().string()) +
                                              " --page-url http://127.0.0.1:8000/");
        ASSERT_EQ(made.status, 0) << made.err;
        ASSERT_TRUE(made.out.ends_with("\n"));
        const std::string link = made.out.substr(0, made.out.size() - 1);
        // The decoder is given the link from its # on, without the page address in front.
        const auto decoded =
            pc::decode_link(std::span(reinterpret_cast<const uint8_t*>(link.data()), link.size())
                                .subspan(link.find('#')));
        ASSERT_TRUE(decoded.link) << decoded.error;

        std::vector<std::string> answers;
        std::string typing = "key Enter\ntype ACME\nkey Enter\n";
        // Counted in the template taken from the link, so the typed script and the memo's answers
        // have the same length. With two blanks the answers are w0 and w1, typed after ACME.
        const std::size_t blanks = pc::count_blanks(
            std::span(reinterpret_cast<const uint8_t*>(decoded.link->templateText.data()),
                      decoded.link->templateText.size()));
        for (std::size_t i = 0; i < blanks; ++i) {
            answers.push_back("w" + std::to_string(i));
            typing += "type " + answers.back() + "\nkey Enter\n";
        }
        const auto printout = [&](const std::string& what, const std::string& script) {
            dir.write("script.txt", script);
            // The previous printout is removed first, so a run that prints nothing cannot pass by
            // leaving the old one in place.
            fs::remove(dir / "out.prn");
            const auto o = zk::test::run_in(
                dir, env + "ZONKLE_PRINTER=" + shell_word((dir / "out.prn").string()) + " " + exe +
                         " --video=headless --input=script:script.txt " + what);
            EXPECT_EQ(o.status, 0) << what << ": " << o.err;
            return dir.read("out.prn");
        };
        const std::string fromFile =
            printout(shell_word(e.path().string()), typing + kPrintAndExit);
        // Equal printouts would prove little if the typing had gone astray, so the company name
        // must be found in the one all others are compared with.
        EXPECT_NE(fromFile.find("ACME"), std::string::npos);
        EXPECT_EQ(printout(shell_word(link), typing + kPrintAndExit), fromFile);

        const auto memo = entry::memo_link("http://127.0.0.1:8000/", decoded.link->name,
                                           decoded.link->templateText, "ACME", answers);
        ASSERT_EQ(memo.error, "");
        // No answers are typed here: the same company name and words come out of the link, and the
        // result must still equal the typed run.
        EXPECT_EQ(printout(shell_word(memo.link), kPrintAndExit), fromFile);
    }
    // Guards against a wrong or empty templates folder, where the loop would check nothing and the
    // test would pass.
    EXPECT_GT(samples, 10);
}

TEST(DesktopLink, ABadLinkOrNoPageIsOneLineAndStatusTwo) {
    zk::test::TempFolder dir("zk_link");
    dir.write("a.zk", "//Noun//\n");
    const std::string exe = shell_word(ZK_EXE);
    // The star is outside the base64url alphabet. The single quotes keep the shell from taking &
    // as the end of a command.
    auto o = zk::test::run_in(dir, exe + " --video=headless 'https://x.org/#t=*&n=a.zk&v=1'");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "zonkle: cannot open the link: the link's data is not base64url\n");
    o = zk::test::run_in(dir, exe + " --video=headless 'https://x.org/#t=AA&n=a.zk'");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err,
              "zonkle: cannot open the link: the link has no version (it may have been cut)\n");
    // No page: neither the switch nor the settings name one.
    o = zk::test::run_in(dir, "env XDG_CONFIG_HOME=" + shell_word(dir.path().string()) + " " + exe +
                                  " --link a.zk");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "zonkle: a.zk: no page address: give --page-url URL or set page in the "
                     "settings file\n");
    // The error goes to stderr alone, so a script that captures the output does not take it for a
    // link.
    EXPECT_EQ(o.out, "");
    fs::create_directories(dir / "zonkle");
    dir.write("zonkle/zonkle.conf", "page = https://memo.example/\n");
    o = zk::test::run_in(dir, "env XDG_CONFIG_HOME=" + shell_word(dir.path().string()) + " " + exe +
                                  " --link a.zk");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.out.starts_with("https://memo.example/#t=")) << o.out;
    // The page is given this time, which leaves the missing file as the reason for the failure.
    o = zk::test::run_in(dir, exe + " --link missing.zk --page-url https://memo.example/");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "zonkle: missing.zk: no such file\n");
}

} // namespace
