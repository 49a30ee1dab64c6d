// What the kit and the program say for screen readers along whole roads,
// as the headless backend writes it to ZONKLE_SPEECH_LOG (the page's test
// holds its live region to the same lines).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenario.h"

namespace {

// One row of the table: script goes to the program, and said is the complete log it must leave, so
// a missing, extra or reordered utterance fails the row.
struct Road {
    const char* name;
    std::string script;
    std::vector<std::string> said;
    // Rows that leave it out get true. The last row sets it to false, so that Random finds no *.ZK
    // file and its message box comes up.
    bool samples = true; // the folder holds the sample templates
};

// Cuts the text at its newlines: "a\nb\n" gives a and b, "a\n\n" gives a and an empty line, and
// empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
        lines.push_back(text.substr(at, nl - at));
    }
    // The loop leaves at one past the last newline, or at 0 when there is none, so this holds just
    // when the text is empty or ends in a newline. Being an EXPECT, it still lets the caller
    // compare the lines found.
    EXPECT_EQ(at, text.size()) << "every utterance ends its line";
    return lines;
}

const std::string kGreetingSaid = "Zonkle Memo 1.0 (c) 2026 Zonkle Memo (enter or mouse button)";

TEST(Speech, RoadsSayWhatIsInFrontOfTheUser) {
    const std::vector<Road> roads = {
        {"the main road: a template chosen, filled, shown, printed, left",
         "key Enter\nkey c\nkey Down\nkey Enter\n"
         "type Société Générale\nkey Enter\n" +
             scenario::Answers(
                 {"red", "kettle", "fuzzy", "kilt", "spoons", "elbow", "Bob", "janitor"}) +
             "key p\nkey Enter\nkey Enter\nkey x\nkey Enter\n",
         {kGreetingSaid, "Choose", "COFFEE.ZK, 1 of 8", "DRESS.ZK, 2 of 8", "Company Name",
          "Société Générale", "colour:", "red", "noun:", "kettle", "adjective:", "fuzzy",
          "piece of clothing:", "kilt", "plural noun:", "spoons", "body part:", "elbow",
          "silly name:", "Bob", "job title:", "janitor", "Société Générale Inter-Office Memo",
          // The memo a sentence at a time.
          "Memo: The new dress code",
          "After much discussion, the board has agreed on a dress code for the season.",
          "On Mondays, staff are asked to wear something red.",
          "On Tuesdays, hats shaped like a kettle are encouraged.",
          "Wednesday is \"fuzzy Wednesday\".", "Thursdays are for kilt and sensible shoes.",
          "On Fridays, anything goes, except spoons, banned since the incident in accounts.",
          "Name badges must be worn on the elbow at all times.",
          "Anyone who forgets will wear a badge that reads \"Bob\" and must keep it until the "
          "end of the month.",
          "Questions and/or complaints may be sent to the janitor, who is on leave.", "Print",
          "Print: confirm", "Please make printer ready. (enter or mouse button)", "eXit",
          "eXit: confirm"}},
        // The highlight walks the list and the bar; a row it stays on is not
        // said again; an empty answer says nothing.
        {"a chooser walk, the bar walked with the arrows",
         "key Enter\nkey c\nkey Down\nkey Down\nkey Up\nkey Up\nkey Up\nkey End\nkey Esc\n"
         "key x\nkey Right\nkey Left\nkey Esc\nkey Ctrl+Z\n",
         {kGreetingSaid, "Choose", "COFFEE.ZK, 1 of 8", "DRESS.ZK, 2 of 8", "FRIDGE.ZK, 3 of 8",
          "DRESS.ZK, 2 of 8", "COFFEE.ZK, 1 of 8", "SURVEY.ZK, 8 of 8", "eXit", "Print", "eXit"}},
        {"Random says the template it picked",
         "key Enter\nkey r\nkey Ctrl+Z\n",
         {kGreetingSaid, "Random", "Random: PARKING.ZK", "Company Name"}},
        {"a message box says its text with its answer line",
         "key Enter\nkey r\nkey Enter\nkey Ctrl+Z\n",
         {kGreetingSaid, "Random", "No *.ZK files exist (enter or mouse button)"},
         false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        scenario::Folder f;
        // The iterator does not go down into subfolders. The expected "1 of 8" and the template
        // Random picks depend on the files copied here, so a sample added to that folder changes
        // these rows.
        for (const auto& entry : std::filesystem::directory_iterator(ZK_SOURCE_DIR "/templates")) {
            if (road.samples && entry.is_regular_file()) {
                f.CopyIn(entry.path());
            }
        }
        const auto log = f.path() / "speech.log";
        // The time is fixed because the random pick takes its seed from the low sixteen bits of
        // it, here 61696; another time could pick a template other than PARKING.ZK.
        const scenario::Result r =
            f.Run(road.script, "vga", 1700000000, {{"ZONKLE_SPEECH_LOG", log.string()}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(scenario::ReadFile(log)), road.said);
    }
}

} // namespace
