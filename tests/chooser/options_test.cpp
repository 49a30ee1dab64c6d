// The options menu, on its own and through a dialog that allows options.
#include <cstring>

#include "chooser_fixture.h"

namespace chooser_test {
namespace {

// Plays key scripts into the options menu and checks what it hands back, first called directly and
// then from inside a file dialog, where the answers lead to a new sort or a new scan. Both helpers
// start a kit with the script and afterwards check that the screen and save depth are as before
// and that every scripted key was used. A menu that closes too early or waits for another key
// therefore shows up as well.
class ChooserOptions : public ::testing::Test {
  protected:
    // The tables fill this by position. A sortKey of 1 is by name and 3 by date and time;
    // listChoice is 0 for none, 1 for v, 2 for the filter and 3 for c.
    struct Outcome {
        uint8_t ascending;
        int16_t sortKey;
        int16_t listChoice;
        uint8_t rescan;
    };

    Outcome menu(const std::string& script, uint8_t allowList) {
        Kit kit(script);
        const auto before = Kit::screen();
        // rescan starts at 9, so the 0 expected in most cases shows that the menu wrote it.
        Outcome o{1, 1, 0, 9};
        VX_chooser_options(100, 100, 1, 1, allowList, 1, &o.ascending, filespec, path, filter,
                           &o.sortKey, &o.listChoice, &o.rescan);
        EXPECT_EQ(saveDepth, 1);
        EXPECT_TRUE(Kit::screen() == before);
        EXPECT_TRUE(kit.script_done()) << script;
        return o;
    }

    // These belong to the fixture, so an edit made by one menu call is still there for the next
    // call in the same test.
    char filespec[80] = "*.zk";
    char path[80] = "";
    char filter[80] = "";
};

TEST_F(ChooserOptions, ChoicesReachTheirValues) {
    struct Case {
        const char* script;
        uint8_t allowList;
        Outcome expected;
    };
    // In the second script s opens Sort, the first d picks date and time (sortKey 3) and the
    // second d picks descending (ascending 0).
    const Case cases[] = {
        {"key Esc\n", 0, {1, 1, 0, 0}},
        {"key s Enter d Enter d Enter\n", 0, {0, 3, 0, 0}},
        {"key s Enter n Enter a Enter\n", 0, {1, 1, 0, 0}},
        // Esc in the Sort submenu still brings up the order submenu.
        {"key s Enter Esc d Enter\n", 0, {0, 1, 0, 0}},
        // "Extension" can never be chosen: e finds no item.
        {"key s Enter e Enter Esc\n", 0, {1, 1, 0, 0}},
        // "List" is greyed when not allowed: l finds nothing.
        {"key l Enter\n", 0, {1, 1, 0, 0}},
        {"key l Enter v Enter\n", 1, {1, 1, 1, 0}},
        {"key l Enter c Enter\n", 1, {1, 1, 3, 0}},
        {"key l Enter Esc\n", 1, {1, 1, 0, 0}},
        // An answer abandoned with Esc still asks for a rescan.
        {"key f Enter Esc\n", 0, {1, 1, 0, 1}},
        {"key p Enter Enter\n", 0, {1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const Outcome o = menu(c.script, c.allowList);
        EXPECT_EQ(o.ascending, c.expected.ascending) << c.script;
        EXPECT_EQ(o.sortKey, c.expected.sortKey) << c.script;
        EXPECT_EQ(o.listChoice, c.expected.listChoice) << c.script;
        EXPECT_EQ(o.rescan, c.expected.rescan) << c.script;
        // The prompts in this table are abandoned or accepted unchanged, so the texts must stay as
        // they were, for the later cases too.
        EXPECT_STREQ(filespec, "*.zk");
        EXPECT_STREQ(path, "");
    }
}

TEST_F(ChooserOptions, PromptsEditTheCallersTexts) {
    // Typing replaces the old text and isn't added to it: "*.zk" becomes "*.txt".
    menu("key f Enter\ntype *.txt\nkey Enter\n", 0);
    EXPECT_STREQ(filespec, "*.txt");
    menu("key p Enter\ntype sub/\nkey Enter\n", 0);
    EXPECT_STREQ(path, "sub/");
    const Outcome o = menu("key l Enter f Enter\ntype ab\nkey Enter\n", 1);
    EXPECT_EQ(o.listChoice, 2);
    EXPECT_STREQ(filter, "ab");
}

// The list, texts and counts outlive the kit that run makes, so a test can look at them after the
// dialog has closed. Files must exist before run is called.
class ChooserDialogOptions : public ::testing::Test {
  protected:
    // Runs a multi-select dialog that allows options on *.zk.
    void run(const std::string& script) {
        Kit kit(script);
        const auto before = Kit::screen();
        VX_file_dialog("Files", "", 40, 40, filespec, path, "", 1, 1, 1, 1, 1, &owned.list, &index,
                       &count);
        EXPECT_EQ(saveDepth, 1);
        EXPECT_TRUE(Kit::screen() == before);
        EXPECT_TRUE(kit.script_done()) << script;
    }

    TempFolder folder{kMadeCurrent, "zk-chooser"};
    OwnedList owned;
    char filespec[80] = "*.zk";
    char path[80] = "";
    int16_t index = 0;
    int16_t count = 0;
};

TEST_F(ChooserDialogOptions, DateTimeDescendingResortsNewestFirstKeepingMarks) {
    touch("a.zk", local_time(2001, 1, 1));
    touch("b.zk", local_time(2020, 1, 1));
    touch("c.zk", local_time(2010, 1, 1));
    // The first Enter marks a.zk, the top entry by name. Sorting newest first moves it from slot 1
    // to 3 with its mark.
    run("key Enter Ctrl+O s Enter d Enter d Enter Esc\n");
    EXPECT_EQ(names_of(owned.list), (std::vector<std::string>{"b.zk", "c.zk", "a.zk"}));
    EXPECT_EQ(marked_names(owned.list), std::vector<std::string>{"a.zk"});
    EXPECT_EQ(count, 0); // ended with Esc
}

TEST_F(ChooserDialogOptions, AltOOpensTheMenuToo) {
    for (const char* name : {"a.zk", "b.zk"}) {
        touch(name);
    }
    run("key Alt+O s Enter n Enter d Enter Esc\n");
    EXPECT_EQ(names_of(owned.list), (std::vector<std::string>{"b.zk", "a.zk"}));
}

// Accepting "*.zk" unchanged still reads the folder again: the page goes back to the top and the
// mark on f11.zk is lost.
TEST_F(ChooserDialogOptions, UnchangedFilespecStillRescans) {
    touch_numbered("f%d.zk", 11, 22);
    run("key Enter PgDn Ctrl+O f Enter Enter Esc\n");
    EXPECT_EQ(owned.list.topEntry, 1);
    EXPECT_TRUE(marked_names(owned.list).empty());
}

// The same start as the test above, but leaving the menu with Esc keeps page and mark. With 8 rows
// to a page the last top of 12 entries is 12 - 8 + 1 = 5.
TEST_F(ChooserDialogOptions, EscInOptionsResortsWithoutRescan) {
    touch_numbered("f%d.zk", 11, 22);
    run("key Enter PgDn Ctrl+O Esc Esc\n");
    EXPECT_EQ(owned.list.topEntry, 5); // the last page of 12
    EXPECT_EQ(marked_names(owned.list), std::vector<std::string>{"f11.zk"});
}

TEST_F(ChooserDialogOptions, APathWithoutMatchesIsNotValidAndTheMenuComesBack) {
    touch("top.zk");
    fs::create_directory("empty");
    touch("empty/notes.txt");
    fs::create_directory("sub");
    touch("sub/inner.zk");
    // The second "p Enter" has no Ctrl+O before it, because the menu opens again by itself once
    // the message is acknowledged.
    run("key Ctrl+O p Enter\ntype empty/\nkey Enter\n"
        "key Enter\n" // acknowledges "empty/*.zk not valid"
        "key p Enter\ntype sub/\nkey Enter\nkey Esc\n");
    EXPECT_STREQ(path, "sub/");
    EXPECT_EQ(names_of(owned.list), std::vector<std::string>{"inner.zk"});
}

} // namespace
} // namespace chooser_test
