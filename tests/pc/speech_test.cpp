// The words for screen readers: one line of UTF-8 from code page text.
#include "pc/speech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_link.h"
#include "pc/codepage.h"
#include "pc/host_link.h"

namespace {

// Checks how code page text becomes spoken words and how those words reach the host link. The
// first two tests call pc::spoken_line directly; the other two create a Listener, speak through
// pc::say and pc::say_highlight, and compare the recorded list with what was expected. The code
// page and the utterance count belong to the whole program and outlast a test, so the page is set
// again after use and the count is compared as a difference.
TEST(Speech, TextBecomesOneLineOfUtf8) {
    const struct {
        std::string page, line;
    } cases[] = {
        {"Company Name", "Company Name"},
        {"  (enter or mouse button)  ", "(enter or mouse button)"},
        {"Soci\x82t\x82 G\x82n\x82rale", "Société Générale"},
        {"two\r\nlines\tand\x1A"
         "control\x7F"
         "bytes",
         "two lines and control bytes"},
        {"a    b", "a b"},
        {"", ""},
        {" \n\t", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pc::spoken_line(c.page), c.line) << c.page;
}

TEST(Speech, TextLeavesThroughTheProgramsCodePage) {
    pc::set_code_page(pc::CodePage::Cp866);
    const std::string line = pc::spoken_line("\x8C\xA8\xE0"); // Мир
    // Set again before the check, because later conversions use this page too: byte 82 is é in 437
    // but the letter В in 866.
    pc::set_code_page(pc::CodePage::Cp437);
    EXPECT_EQ(line, "Мир");
}

class Listener : public pc_test::FakeLink {
  public:
    // The words are copied into a string, so the record does not depend on the caller's buffer
    // staying alive.
    void say(std::string_view utf8) override { said.emplace_back(utf8); }
    std::vector<std::string> said;
};

TEST(Speech, ReachesTheHostAndCountsWhatWasSaid) {
    Listener link;
    const uint64_t before = pc::utterances();
    pc::say("DRESS.ZK, 2 of 8");
    pc::say("   "); // no word: nothing said, nothing counted
    pc::say("Print");
    EXPECT_EQ(link.said, (std::vector<std::string>{"DRESS.ZK, 2 of 8", "Print"}));
    EXPECT_EQ(pc::utterances() - before, 2u);
}

// A highlight's words replace the same list's just before them, and only those.
TEST(Speech, AHighlightMovingOnInOneListReplacesItsWords) {
    class Replaced : public Listener {
      public:
        // The prefix shows in the one recorded list which of the two calls brought the words, and
        // in what order.
        void say_instead(std::string_view utf8) override {
            said.push_back("instead " + std::string(utf8));
        }
    } link;
    // The address tells the lists apart, not the value: both are 0, yet they count as two lists.
    const int bar = 0, rows = 0;
    pc::say("Zonkle Memo");
    pc::say_highlight("Choose", &bar);
    pc::say_highlight("COFFEE.ZK, 1 of 8", &rows);
    pc::say_highlight("DRESS.ZK, 2 of 8", &rows);
    pc::say_highlight("  ", &rows); // no word: nothing said, the list's words stay
    pc::say_highlight("FRIDGE.ZK, 3 of 8", &rows);
    pc::say("Company Name");
    // Said in full although &bar was used before: a plain line and another list's words came in
    // between. The next call follows directly on the same list, so it replaces.
    pc::say_highlight("Print", &bar);
    pc::say_highlight("eXit", &bar);
    EXPECT_EQ(link.said,
              (std::vector<std::string>{"Zonkle Memo", "Choose", "COFFEE.ZK, 1 of 8",
                                        "instead DRESS.ZK, 2 of 8", "instead FRIDGE.ZK, 3 of 8",
                                        "Company Name", "Print", "instead eXit"}));
}

} // namespace
