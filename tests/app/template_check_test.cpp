// `zonkle --check`: broken templates against their findings and exit status
// in two code pages, files that are no templates, and the page's JSON.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_folder.h"

// These are declared by hand. C linkage carries no parameter types, so a definition with changed
// parameters would still link; keep the two in step.
extern "C" const char* zk_check_template(const char* bytes, int length, int display);
extern "C" const char* zk_template_text(const char* bytes, int length);

namespace {

using zk::test::Outcome;
using zk::test::run_in;
using zk::test::TempFolder;

// The program as an author runs it, the user's settings kept out.
Outcome Check(const TempFolder& dir, const std::string& page, const std::string& args) {
    // The relative config folder keeps settings inside the test's own directory. The arguments go
    // into the shell command unquoted, so that one string can hold several switches and file
    // names; a name with a space would need quotes of its own.
    return run_in(dir, "env -u METAPARM -u ZONKLE_CHARSET XDG_CONFIG_HOME=config ZONKLE_CODEPAGE=" +
                           page + " '" + ZK_EXE + "' --check " + args);
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// All the files are written first and then checked one at a time, once for each code page, so the
// findings of one template cannot mix with those of another.
TEST(TemplateCheck, BrokenTemplatesGiveTheirFindingsAndStatus) {
    // Both outputs are complete, not excerpts. An empty out866 would demand silence in code page
    // 866, which is not the same as "=". The status follows the severity: warnings alone leave it
    // 0, an error makes it 1.
    struct Row {
        std::string name, bytes;
        std::string out437;
        std::string out866; // "=" when the same as in 437
        int status;
        std::string args = ""; // more switches
    };
    // Findings on the template as a whole carry no line and column. This text therefore starts at
    // the severity, and the row puts the file name in front.
    const std::string tall = "warning: with each answer as long as its prompt, the memo runs 8 "
                             "lines below its window in vga (lines over in the other modes: cga2 "
                             "fits, cga4 14, ega 14, mcga 14, vga256 8, svga 1)\n";
    // Columns start at 1 and count characters as the program reads them. In letters.zk the
    // accented letter is two bytes but one column, so the letter after the space is at 6. In
    // mixed.zk the same two bytes are read singly and take two columns, which puts 0x82 at 11. In
    // toolong.zk the cut after 31960 characters is reported at 31961. In pipes.zk the "|" inside
    // the prompt, at 6, does not end the memo; the one at 14 does. Bytes with a NUL are given with
    // their length, since a plain literal would end there.
    const std::vector<Row> rows = {
        {"clean.zk", "Dear //name//, all is well.\r\n", "", "=", 0},
        {"unclosed.zk", "Dear //name, all is well.\nBye.\n",
         "unclosed.zk:1:6: error: this blank is never closed: its prompt runs to the end of the "
         "file, and the memo ends here\n",
         "=", 1},
        {"slash.zk", "Feed the //animal/. Now.\n",
         "slash.zk:1:10: error: the blank is closed by one slash; the \".\" after it is dropped\n",
         "=", 1},
        {"empty.zk", "Hello ///name//.\n",
         "empty.zk:1:7: error: this blank has an empty prompt: the user sees only \":\", and the "
         "\"n\" after it is dropped (\"///\" opens a blank)\n"
         "empty.zk:1:14: error: this blank is never closed: its prompt runs to the end of the "
         "file, and the memo ends here\n",
         "=", 1},
        {"long.zk", "A //" + Repeat("x", 70) + "// b\n",
         "long.zk:1:3: warning: this prompt is 70 characters long; the prompt box shows only its "
         "first 67: \"" +
             Repeat("x", 67) +
             "\"\n"
             "long.zk:1:3: warning: this prompt is too wide for the prompt box in vga: it shows "
             "\"" +
             Repeat("x", 67) +
             ":        \" and its field scrolls; no display mode shows it whole, as the prompt box "
             "takes only its first 67 characters\n",
         "=", 0},
        // In svga the box is wide enough, but the prompt is still cut.
        {"longsvga.zk", "A //" + Repeat("x", 110) + "// b\n",
         "longsvga.zk:1:3: warning: this prompt is 110 characters long; the prompt box shows only "
         "its first 67: \"" +
             Repeat("x", 67) +
             "\"\n"
             "longsvga.zk: 1 blank, fits no display mode; prompts too wide in cga2, cga4, ega, "
             "vga, mcga, vga256, svga\n",
         "=", 0, "--display=svga -v"},
        {"wide.zk", "A //" + Repeat("y", 40) + "// b\n",
         "wide.zk:1:3: warning: this prompt is too wide for the prompt box in cga4: it shows \"" +
             Repeat("y", 36) +
             "\" and its field scrolls; cga2 is the narrowest display mode that shows it whole\n",
         "=", 0, "--display=cga4"},
        {"toolong.zk", Repeat("word ", 6400) + "//late// end\n",
         "toolong.zk:1:31961: error: the memo reaches 31960 characters here (with each answer "
         "as long as its prompt) and is cut: \"Memo too long\" shows only after the answers, and "
         "nothing after this point is read or asked\n"
         "toolong.zk: warning: with each answer as long as its prompt, the memo runs 892 lines "
         "below its window in vga (lines over in the other modes: cga2 411, cga4 898, ega 898, "
         "mcga 898, vga256 892, svga 885)\n",
         "=", 1},
        {"letters.zk", "Caf\u00E9 \u0416uk //noun//\n",
         "letters.zk:1:6: warning: \"\u0416\" is not in code page 437 and shows as \"?\"\n",
         "letters.zk:1:4: warning: \"\u00E9\" is not in code page 866 and shows as \"?\"\n", 0},
        {"none.zk", "Nothing to fill in here.\n",
         "none.zk: warning: no blank: the template asks only for the company name\n", "=", 0},
        {"tall.zk", Repeat("Words to fill the memo. ", 40) + "//x//\n", "tall.zk: " + tall, "=", 0},
        {"break.zk", "A //long\nprompt// b\n",
         "break.zk:1:3: warning: the prompt runs over a line break (to line 2); the prompt box "
         "shows the break as \"\u25D9\"\n",
         "=", 0},
        {"nul.zk", std::string("A long enough line of text before the gap\0here //noun//\n", 56),
         "nul.zk:1:42: error: a NUL byte, which shows as a gap\n", "=", 1},
        {"nulshort.zk", std::string("Memo \0 with //noun// NUL\0.\n", 27),
         "nulshort.zk:1:6: error: a NUL byte, which shows as a gap (the file holds 2)\n", "=", 1},
        // The control bytes after Ctrl+Z are never read.
        {"dospad.zk", "Memo //noun// end.\x1A" + std::string(96, '\x01'), "", "=", 0},
        {"pipe.zk", "Memo //noun// | after //adj//\n",
         "pipe.zk:1:15: warning: the memo ends at this \"|\": the text after it is never shown or "
         "printed, yet its 1 blank is still asked\n",
         "=", 0},
        {"pipes.zk", "A //x|y// b /| c\n| d //e// f | //g//\n",
         "pipes.zk:1:14: warning: the memo ends at this \"|\": the text after it is never shown or "
         "printed, yet its 2 blanks are still asked\n",
         "=", 0},
        {"pipenotes.zk", "Memo //noun//. | Notes: no blank here.\n", "", "=", 0},
        {"mixed.zk", "Caf\xC3\xA9 and \x82t\xE9 //noun//\n",
         "mixed.zk:1:11: warning: not valid UTF-8 (byte 0x82) though the file holds UTF-8 "
         "elsewhere: it is read byte for byte in code page 437, so \"\u00E9\" shows as "
         "\"\u251C\u2310\"\n",
         "mixed.zk:1:11: warning: not valid UTF-8 (byte 0x82) though the file holds UTF-8 "
         "elsewhere: it is read byte for byte in code page 866, so \"\u00E9\" shows as "
         "\"\u251C\u0439\"\n",
         0},
        {"twins.zk", "A //noun// and a //Noun // b\n//noun//\n",
         "twins.zk:1:18: warning: the prompt \"Noun \" differs from \"noun\" on line 1 only in "
         "case or spacing; a typo?\n",
         "=", 0},
    };
    TempFolder dir("zkcheck");
    for (const Row& row : rows)
        dir.write(row.name, row.bytes);
    // Most rows read alike in both pages. letters.zk does not: 437 has the accented Latin letter
    // but not the Cyrillic one, and 866 the reverse.
    for (const std::string page : {"437", "866"}) {
        for (const Row& row : rows) {
            const Outcome o = Check(dir, page, row.args + " " + row.name);
            // Takes out866 just when the page is 866 and the row has its own text for it; "="
            // falls back to out437.
            const std::string& want = page == "866" && row.out866 != "=" ? row.out866 : row.out437;
            EXPECT_EQ(o.out, want) << row.name << " in " << page;
            EXPECT_EQ(o.status, row.status) << row.name << " in " << page;
            // Findings belong on standard output, even errors. Standard error must stay empty for
            // a file that could be read as a template.
            EXPECT_EQ(o.err, "") << row.name << " in " << page;
        }
    }
}

// The modes are numbered 1 to 7 in the JSON further down, so these codes lie outside them. The
// refusal has status 2, apart from the 1 of a template with errors, and comes before any finding
// is printed.
TEST(TemplateCheck, ADisplayCodeWithNoModeIsRefused) {
    TempFolder dir("zkcheck");
    dir.write("a.zk", "Dear //name//.\n");
    for (const std::string code : {"0", "9", "-1"}) {
        const Outcome o = Check(dir, "437", "--display=" + code + " a.zk");
        EXPECT_EQ(o.status, 2) << code;
        EXPECT_EQ(o.out, "") << code;
        // Compares the first line alone, so whatever may follow it is free to change. Without a
        // newline, find gives npos and substr takes the whole text.
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')),
                  "zonkle: unknown display device '" + code + "'");
    }
}

// The two folders hold different templates, so the output tells which one was read. The switch
// alone turns to the user's folder, a file name beside it wins over it, and without the switch the
// current folder is checked.
TEST(TemplateCheck, UserTemplatesChecksTheUserTemplatesFolder) {
    TempFolder dir("zkcheck");
    dir.write("here.zk", "Dear //name//.\n");
    std::filesystem::create_directories(dir / "data/zonkle/templates");
    // This one is broken while here.zk is sound, so reading the wrong folder changes the status as
    // well as the text.
    dir.write("data/zonkle/templates/mine.zk", "Dear //name/.\n");
    struct Row {
        std::string args, out, err;
        int status;
    };
    // The absolute path serves twice: as XDG_DATA_HOME, and at the start of the file name the
    // findings must show.
    const std::string data = (dir / "data").string();
    const std::string mine = data + "/zonkle/templates/mine.zk";
    const std::vector<Row> rows = {
        {"--user-templates -v",
         mine + ":1:6: error: the blank is closed by one slash; the \".\" after it is dropped\n" +
             mine + ": 1 blank, fits every display mode\n",
         "", 1},
        // A file named is checked where it is.
        {"--user-templates -v here.zk", "here.zk: 1 blank, fits every display mode\n", "", 0},
        {"-v", "here.zk: 1 blank, fits every display mode\n", "", 0},
    };
    for (const Row& row : rows) {
        // The command is the one Check builds, with XDG_DATA_HOME added, which Check has no way to
        // pass.
        const Outcome o = run_in(dir, "env -u METAPARM -u ZONKLE_CHARSET XDG_CONFIG_HOME=config "
                                      "ZONKLE_CODEPAGE=437 XDG_DATA_HOME='" +
                                          data + "' '" + ZK_EXE + "' --check " + row.args);
        EXPECT_EQ(o.out, row.out) << row.args;
        EXPECT_EQ(o.err, row.err) << row.args;
        EXPECT_EQ(o.status, row.status) << row.args;
    }
}

TEST(TemplateCheck, EverySampleChecksCleanInVga) {
    const std::string samples = std::string(ZK_SOURCE_DIR) + "/templates";
    // Each folder is paired with a code page that has its letters, such as 852 for Polish, 866 for
    // Russian and 737 for Greek. In a page without them, the missing letters would be reported.
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"", "437"},    {"/de", "437"}, {"/fr", "437"}, {"/es", "437"},
        {"/pl", "852"}, {"/ru", "866"}, {"/el", "737"},
    };
    TempFolder config("zkcheck");
    for (const auto& [folder, page] : folders) {
        // In a subshell, so that the output files stay in the temporary folder.
        const Outcome o = run_in(config, "(cd '" + samples + folder +
                                             "' && env -u METAPARM -u ZONKLE_CHARSET "
                                             "XDG_CONFIG_HOME=/nonexistent ZONKLE_CODEPAGE=" +
                                             page + " '" + ZK_EXE + "' --check --display=vga)");
        // Even a warning fails a sample, as the output must be empty. A folder that cannot be
        // entered also prints nothing here, and the status catches that case: the && then skips
        // the program and the subshell fails.
        EXPECT_EQ(o.out, "") << folder;
        EXPECT_EQ(o.status, 0) << folder << o.err;
    }
}

// With no file named, the current folder's templates are checked, the extension in either case,
// and listed in byte order, so "B.ZK" comes before "a.zk". The hidden file and the .txt file each
// hold an unclosed blank, which would add a finding if they were read.
TEST(TemplateCheck, EveryTemplateOfTheFolderAndTheirSummaries) {
    TempFolder dir("zkcheck");
    dir.write("a.zk", "Dear //name//.\n");
    dir.write("B.ZK", "Dear //name/.\n");
    dir.write(".hidden.zk", "//");
    dir.write("notes.txt", "//");
    const Outcome o = Check(dir, "437", "-v");
    EXPECT_EQ(o.out, "B.ZK:1:6: error: the blank is closed by one slash; the \".\" after it is "
                     "dropped\nB.ZK: 1 blank, fits every display mode\n"
                     "a.zk: 1 blank, fits every display mode\n");
    EXPECT_EQ(o.status, 1);
    // A file that cannot be read wins over an error in another.
    const Outcome gone = Check(dir, "437", "B.ZK gone.zk");
    // B.ZK alone would give 1, so the 2 shows that the missing file decides the status.
    EXPECT_EQ(gone.status, 2);
    EXPECT_EQ(gone.err, "zonkle: gone.zk: No such file or directory\n");
}

// Each file is refused for a different reason: its size, its bytes, or its kind. The messages keep
// the order of the arguments, and one refusal does not stop the files after it.
TEST(TemplateCheck, FilesThatAreNoTemplatesGetOneLineEach) {
    TempFolder dir("zkcheck");
    // 10 << 20 is 10 MiB, well over the limit the message names. The content is plain letters, so
    // size is the one ground for refusing it.
    dir.write("big.zk", std::string(10 << 20, 'a'));
    std::string binary;
    // As 7 is odd, i * 7 % 256 passes through all 256 byte values before it repeats, so the file
    // holds 16 of each, NUL and the other control bytes included.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>(i * 7 % 256);
    dir.write("binary.zk", binary);
    std::filesystem::create_directory(dir / "folder.zk");
    // Without the FIFO the last expected message could not appear, so a failure to make it ends
    // the test here.
    ASSERT_EQ(::mkfifo((dir / "fifo.zk").c_str(), 0600), 0);
    // A FIFO with no writer would hold a reader that waits for one.
    const Outcome o = Check(dir, "437", "big.zk binary.zk folder.zk fifo.zk");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "zonkle: big.zk: larger than 4 MiB, far more than a template\n"
                     "zonkle: binary.zk: not a text file\n"
                     "zonkle: folder.zk: a folder, not a template\n"
                     "zonkle: fifo.zk: a FIFO, not a template\n");
}

TEST(TemplateCheck, ThePageGetsTheFindingsAsJson) {
    const std::string bytes = "Dear //na\"me/.\n";
    // The returned text is copied into a string at once, so the test does not depend on how long
    // the pointer stays valid. The last argument chooses cga4, yet the modes list still covers all
    // seven.
    const std::string json = zk_check_template(bytes.data(), static_cast<int>(bytes.size()), 2);
    // The comparison is on the exact text, so the order of the keys counts too. The blank opens at
    // column 6, its closing slash is at 13 and the dropped "." at 14; endColumn is 15, one past
    // what the blank uses up. The quotes around the "." must come out escaped.
    EXPECT_EQ(json, "{\"blanks\":1,\"errors\":true,\"refused\":\"\",\"summary\":\"1 blank, fits "
                    "every display mode\",\"findings\":[{\"line\":1,\"column\":6,\"severity\":"
                    "\"error\",\"text\":\"the blank is closed by one slash; the \\\".\\\" after "
                    "it is dropped\"}],\"blankPlaces\":[{\"line\":1,\"column\":6,"
                    "\"endLine\":1,\"endColumn\":15}],\"modes\":[{\"display\":1,\"name\":\"cga2\","
                    "\"promptsCut\":"
                    "0,\"linesOver\":0},{\"display\":2,\"name\":\"cga4\",\"promptsCut\":0,"
                    "\"linesOver\":0},{\"display\":3,\"name\":\"ega\",\"promptsCut\":0,"
                    "\"linesOver\":0},{\"display\":4,\"name\":\"vga\",\"promptsCut\":0,"
                    "\"linesOver\":0},{\"display\":5,\"name\":\"mcga\",\"promptsCut\":0,"
                    "\"linesOver\":0},{\"display\":6,\"name\":\"vga256\",\"promptsCut\":0,"
                    "\"linesOver\":0},{\"display\":7,\"name\":\"svga\",\"promptsCut\":0,"
                    "\"linesOver\":0}]}");
}

TEST(TemplateCheck, ThePageEditsATemplateAsTheProgramReadsIt) {
    // The length is passed on its own so that a NUL inside the bytes reaches the function. The
    // result comes back as a C string, which a NUL would cut short.
    const auto text = [](const std::string& bytes) {
        return std::string(zk_template_text(bytes.data(), static_cast<int>(bytes.size())));
    };
    EXPECT_EQ(text("M\x81ller caf\x82\r\n"), "M\u00FCller caf\u00E9\r\n"); // code page 437
    EXPECT_EQ(text("\xEF\xBB\xBFM\u00FCller \u0416"), "M\u00FCller ?");    // UTF-8, BOM dropped
    // The NUL comes back as a space, so the text after it is kept and the columns stay the same.
    EXPECT_EQ(text(std::string("a\0b", 3)), "a b");
}

} // namespace
