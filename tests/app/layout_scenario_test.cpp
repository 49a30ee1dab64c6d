// Keys under layouts whose letters code page 437 lacks or holds elsewhere,
// given as a layout gives them (the physical key and its character): the
// menus choose by the key, a prompt types nothing it cannot show and says so
// with one low tone a key.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "scenario.h"
#include "support/temp_folder.h"

using scenario::Folder;
using scenario::kGreeting;

namespace {

// Choose by the Russian letter on the C key, the file by Enter; in the
// company prompt Russian letters, then Latin ones; Print and eXit by their
// keys, each confirmed.
const std::string kRussian = kGreeting + "key C=с\nkey Enter\n"
                                         "key A=ф C=с M=ь E=у\ntype Acme\nkey Enter\n"
                                         "key P=з\nkey Enter\nkey Enter\nkey X=ч\nkey Enter\n";
const std::string kLatin = kGreeting + "key c\nkey Enter\n"
                                       "type Acme\nkey Enter\n"
                                       "key p\nkey Enter\nkey Enter\nkey x\nkey Enter\n";

TEST(Layouts, RussianKeysChooseAtMenusAndTypeNothingUnder437) {
    Folder russian, latin;
    for (const Folder* f : {&russian, &latin})
        f->Write("memo.zk", "A memo.");
    zk::test::TempFolder logs("zk-layout");
    const auto r = russian.Run(kRussian, "vga", 1000,
                               {{"ZONKLE_TONE_LOG", (logs.path() / "tones.log").string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(latin.Run(kLatin).status, 0);
    EXPECT_EQ(russian.Printout(), latin.Printout());
    EXPECT_NE(russian.Printout().find("Acme\n\r"), std::string::npos);
    // One tone for the four letters typed in a row in the prompt, none at
    // the menus.
    EXPECT_EQ(zk::test::read_file(logs.path() / "tones.log"), "220 60\n");
}

TEST(Layouts, GreekPThatCodePage437HoldsStillChoosesPrint) {
    Folder greek, latin;
    for (const Folder* f : {&greek, &latin})
        f->Write("memo.zk", "A memo.");
    // π is typed where a prompt takes it, and chooses Print at the bar.
    ASSERT_EQ(greek
                  .Run(kGreeting + "key r\nkey P=π\nkey Enter\nkey P=π\nkey Enter\nkey Enter\n" +
                       "key X=χ\nkey Enter\n")
                  .status,
              0);
    ASSERT_EQ(latin
                  .Run(kGreeting + "key r\ntype π\nkey Enter\nkey p\nkey Enter\nkey Enter\n" +
                       "key x\nkey Enter\n")
                  .status,
              0);
    EXPECT_EQ(greek.Printout(), latin.Printout());
    EXPECT_NE(greek.Printout().find("\xCF\x80\n\r"), std::string::npos) << "π in UTF-8";
}

// Under the Cyrillic code page the same keys type their letters in a prompt
// and still choose by the key at the bar (where the program has that page).
TEST(Layouts, RussianKeysTypeUnder866AndStillChooseByTheKey) {
    Folder russian, latin;
    for (const Folder* f : {&russian, &latin})
        f->Write("memo.zk", "A memo.");
    const std::map<std::string, std::string> page{{"ZONKLE_CODEPAGE", "866"}};
    // A program without the page cannot even read a script that types с.
    const auto probe = latin.Run("type с\nkey Ctrl+Z\n", "vga", 1000, page);
    if (probe.status != 0 || probe.err.find("unknown") != std::string::npos)
        GTEST_SKIP() << "ZONKLE_CODEPAGE=866 is not honoured: " << probe.err;
    const auto r = russian.Run(kGreeting + "key C=с\nkey Enter\nkey A=ф C=с\nkey Enter\n" +
                                   "key P=з\nkey Enter\nkey Enter\nkey X=ч\nkey Enter\n",
                               "vga", 1000, page);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(latin
                  .Run(kGreeting + "key c\nkey Enter\ntype фс\nkey Enter\n" +
                           "key p\nkey Enter\nkey Enter\nkey x\nkey Enter\n",
                       "vga", 1000, page)
                  .status,
              0);
    EXPECT_EQ(russian.Printout(), latin.Printout());
    EXPECT_NE(russian.Printout().find("фс\n\r"), std::string::npos);
}

} // namespace
