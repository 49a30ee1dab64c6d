// The printer messages fitted to a box: the path gives way in its middle, the
// reason last and only at its end.
#include "app/printer_message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrinterMessage, APathIsShortenedInItsMiddleBeforeTheReasonIsCut) {
    const std::string longName(40, 'p');
    const struct {
        std::string place, reason;
        std::size_t room; // characters the box shows
        std::string shown;
    } cases[] = {
        {"/tmp/out.prn", "Permission denied", 80,
         "Printer not ready: /tmp/out.prn: Permission denied"},
        {"", "lp not found", 80, "Printer not ready: lp not found"},
        // Whole folder names on both sides of the gap.
        {"/home/someone/letters/old/memos/out.prn", "Permission denied", 61,
         "Printer not ready: /home/.../memos/out.prn: Permission denied"},
        {"/home/someone/letters/old/memos/out.prn", "Permission denied", 60,
         "Printer not ready: /home/.../out.prn: Permission denied"},
        {"memos/letters/old/out.prn", "Permission denied", 55,
         "Printer not ready: memos/.../out.prn: Permission denied"},
        {"/home/someone/letters/old/memos/out.prn", "Permission denied", 50,
         "Printer not ready: /.../out.prn: Permission denied"},
        // One long name: the first and last characters of the path.
        {"/" + longName + ".prn", "No space left on device", 60,
         "Printer not ready: /ppppp...ppp.prn: No space left on device"},
        // Nothing left of the path: the reason is cut at its end.
        // No room for a trace of the path: the reason alone, cut at its
        // end when even that does not fit.
        {"/home/someone/out.prn", "Permission denied", 37, "Printer not ready: Permission denied"},
        {"/home/someone/out.prn", "Permission denied", 30, "Printer not ready: Permission "},
        {"", "lp: Error - no default destination available.", 40,
         "Printer not ready: lp: Error - no defaul"},
    };
    for (const auto& c : cases) {
        const std::string shown =
            PrinterMessage(pc::PrinterFailure{c.place, c.reason},
                           [&](std::string_view t) { return t.size() <= c.room; });
        EXPECT_EQ(shown, c.shown) << c.place << " in " << c.room;
        EXPECT_LE(shown.size(), c.room);
    }
}

TEST(SavedMessage, HomeIsATildeAndTheFolderGivesWayInItsMiddle) {
    const std::string file = "/home/u/Documents/Zonkle Memo/memo-20261221-101010.txt";
    const struct {
        std::string path, home;
        std::size_t room;
        std::string shown;
    } cases[] = {
        {file, "/home/u", 80, "Saved as ~/Documents/Zonkle Memo/memo-20261221-101010.txt"},
        {file, "/home/u/", 80, "Saved as ~/Documents/Zonkle Memo/memo-20261221-101010.txt"},
        {file, "/home/u", 50, "Saved as ~/.../memo-20261221-101010.txt"},
        {file, "/home/u", 55, "Saved as ~/.../Zonkle Memo/memo-20261221-101010.txt"},
        // Not in HOME, or HOME only a name's start: the path as it is.
        {file, "/home/us", 80, "Saved as /home/u/Documents/Zonkle Memo/memo-20261221-101010.txt"},
        {file, "", 80, "Saved as /home/u/Documents/Zonkle Memo/memo-20261221-101010.txt"},
        {file, "/", 80, "Saved as /home/u/Documents/Zonkle Memo/memo-20261221-101010.txt"},
        {"/srv/memo.txt", "/home/u", 80, "Saved as /srv/memo.txt"},
    };
    for (const auto& c : cases) {
        const std::string shown =
            SavedMessage(c.path, c.home, [&](std::string_view t) { return t.size() <= c.room; });
        EXPECT_EQ(shown, c.shown) << c.home << " in " << c.room;
        EXPECT_LE(shown.size(), c.room);
    }
}

} // namespace
