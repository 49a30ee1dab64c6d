// The program's entry on its own: the command line's words and the settings
// file's lines.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "main/command_line.h"
#include "main/settings.h"

namespace {

// The words are taken by value because argv needs writable characters. The list holds no program
// name and no closing null pointer. Its pointers die with words when this returns, so a result
// that kept pointers into them would dangle.
entry::CommandLineParse parse(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    return entry::parse_command_line(argv);
}

TEST(CommandLine, OwnSwitchesPlaceAndDeviceSwitches) {
    // place is the folder or file named, empty when there is none; devices are the words handed on
    // to the device selection, in the order given.
    struct Case {
        std::vector<std::string> words;
        std::string place;
        bool userTemplates, help, version;
        std::vector<std::string> devices;
    };
    // A value in the next word is joined to its switch, so "--scale", "2" comes out as
    // "--scale=2". The first "--" ends the switches, which is why the "--help" after it is a
    // place. --help stops the reading, so "a" and "b" are not counted as two places, while
    // --version reads on and keeps "x".
    const Case cases[] = {
        {{"memos"}, "memos", false, false, false, {}},
        {{"--user-templates", "/a b/ünï.zk"}, "/a b/ünï.zk", true, false, false, {}},
        {{"--", "-odd.zk"}, "-odd.zk", false, false, false, {}},
        {{"--scale", "2", "--", "--help"}, "--help", false, false, false, {"--scale=2"}},
        {{"-h"}, "", false, true, false, {}},
        // Help wins over whatever follows it.
        {{"--help", "--bogus", "a", "b"}, "", false, true, false, {}},
        {{"--version", "x"}, "x", false, false, true, {}},
        // Both forms of a valued switch reach the device selection as one word.
        {{"--display", "vga", "--video=headless", "--fullscreen", "--input", "script:a b.txt",
          "memos"},
         "memos",
         false,
         false,
         false,
         {"--display=vga", "--video=headless", "--fullscreen", "--input=script:a b.txt"}},
        // The value is taken as it is, even when it looks like a switch.
        {{"--display", "--help"}, "", false, false, false, {"--display=--help"}},
    };
    for (const Case& c : cases) {
        const auto r = parse(c.words);
        // An assertion rather than an expectation, because the lines below read through r.line,
        // which is empty after an error.
        ASSERT_TRUE(r.line) << c.words[0] << ": " << r.error;
        EXPECT_EQ(r.line->place, c.place) << c.words[0];
        EXPECT_EQ(r.line->userTemplates, c.userTemplates) << c.words[0];
        EXPECT_EQ(r.line->help, c.help) << c.words[0];
        EXPECT_EQ(r.line->version, c.version) << c.words[0];
        EXPECT_EQ(r.line->deviceSwitches, c.devices) << c.words[0];
    }
}

// A URL is a shared link, except after "--"; --link and --page-url take values.
TEST(CommandLine, LinksAndTheirSwitches) {
    // The link goes into a field of its own and place stays empty, so the caller can tell a URL
    // from a path.
    auto r = parse({"--display=ega", "https://memo.example/?x#t=AA&n=a.zk&v=1"});
    ASSERT_TRUE(r.line) << r.error;
    EXPECT_EQ(r.line->link, "https://memo.example/?x#t=AA&n=a.zk&v=1");
    EXPECT_EQ(r.line->place, "");
    // After "--" the word is a file name even if it looks like a URL.
    r = parse({"--", "https://memo.example/#t=AA"});
    ASSERT_TRUE(r.line) << r.error;
    EXPECT_EQ(r.line->link, "");
    EXPECT_EQ(r.line->place, "https://memo.example/#t=AA");
    // One switch has its value in the next word, blank included, and the other after "="; both
    // forms must work for either kind of value.
    r = parse({"--link", "a b.zk", "--page-url=https://memo.example/"});
    ASSERT_TRUE(r.line) << r.error;
    EXPECT_EQ(r.line->linkFile, "a b.zk");
    EXPECT_EQ(r.line->pageUrl, "https://memo.example/");
    // A link counts as the one thing to open, so a folder beside it is one too many.
    EXPECT_EQ(parse({"http://a/#t=x", "memos"}).error,
              "more than one folder or file: 'http://a/#t=x' and 'memos'");
    // A missing word and an empty value after "=" are the same error, named by the switch without
    // its "=".
    EXPECT_EQ(parse({"--link"}).error, "--link needs a value");
    EXPECT_EQ(parse({"--page-url="}).error, "--page-url needs a value");
}

// The value is optional, so the next word cannot be taken for it: "--speech off" turns speech on
// and opens "off". Without the switch the field is empty, which keeps "not given" apart from the
// three values.
TEST(CommandLine, SpeechTakesItsValueOnlyAfterEquals) {
    for (const auto& [words, speech, place] :
         std::vector<std::tuple<std::vector<std::string>, std::string, std::string>>{
             {{"--speech"}, "on", ""},
             {{"--speech", "off"}, "on", "off"},
             {{"--speech=off"}, "off", ""},
             {{"--speech=auto", "memos"}, "auto", "memos"},
             {{"memos"}, "", "memos"},
         }) {
        const auto r = parse(words);
        ASSERT_TRUE(r.line) << r.error;
        EXPECT_EQ(r.line->speech, speech) << words[0];
        EXPECT_EQ(r.line->place, place) << words[0];
    }
}

TEST(CommandLine, Errors) {
    struct Case {
        std::vector<std::string> words;
        std::string error;
        bool unknownSwitch;
    };
    // The message names an unknown switch without its value, "--wibble" for "--wibble=3". A lone
    // "-" counts as a switch, not as a file. A known switch used wrongly is an error too, but
    // leaves unknownSwitch false.
    const Case cases[] = {
        {{"--x"}, "unknown switch '--x'", true},
        {{"--wibble=3"}, "unknown switch '--wibble'", true},
        {{"-"}, "unknown switch '-'", true},
        {{"--help=yes"}, "switch '--help' takes no value", false},
        {{"--version=2"}, "switch '--version' takes no value", false},
        {{"--check=yes"}, "switch '--check' takes no value", false},
        {{"--no-greeting=1"}, "switch '--no-greeting' takes no value", false},
        {{"--scale"}, "--scale needs a value", false},
        {{"--fullscreen=1"}, "switch '--fullscreen' takes no value", false},
        {{"a", "b"}, "more than one folder or file: 'a' and 'b'", false},
        {{""}, "an empty folder or file name", false},
        {{"-v", "a.zk"}, "-v works only with --check", false},
        {{"--speech=loud"}, "--speech is auto, on or off, not 'loud'", false},
        {{"--speech="}, "--speech is auto, on or off, not ''", false},
    };
    for (const Case& c : cases) {
        const auto r = parse(c.words);
        // An error leaves no command line at all, so a caller cannot go on with half of one.
        EXPECT_FALSE(r.line) << c.words[0];
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.unknownSwitch, c.unknownSwitch) << c.words[0];
    }
}

// With --check the limit of one file is lifted. "a.zk" stands before the switch and "-b.zk" after
// "--", and both are kept in their order; "ega" is the value of --display and must not be listed
// as a file.
TEST(CommandLine, CheckTakesEveryFileNamed) {
    const auto r = parse({"a.zk", "--check", "-v", "--display", "ega", "--", "-b.zk"});
    ASSERT_TRUE(r.line) << r.error;
    EXPECT_TRUE(r.line->check);
    EXPECT_TRUE(r.line->verbose);
    // The outer parentheses are needed: the comma between the braces would otherwise split the
    // macro's arguments. The single-element list below needs none.
    EXPECT_EQ(r.line->files, (std::vector<std::string>{"a.zk", "-b.zk"}));
    EXPECT_EQ(r.line->deviceSwitches, std::vector<std::string>{"--display=ega"});
}

// The home folder is fixed at /home/u, so what "~/" turns into is known. The length goes with the
// text, so a zero byte in it does not end it.
entry::ParsedSettings settings(std::string_view text) {
    return entry::parse_settings(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), "/home/u");
}

TEST(SettingsFile, GoodLinesEveryKey) {
    const auto parsed = settings("\xEF\xBB\xBF# Zonkle Memo\n"
                                 "printer = |lpr -P office\n"
                                 "\n"
                                 "  codepage=auto  \r\n"
                                 "charset =\n"
                                 "font = ~/fonts/Lat2.psf.gz\n"
                                 "switches = --display ega --scale=2\n"
                                 "\ttemplates = ~/memos\n"
                                 "pictures = /srv/shots # not a comment\n"
                                 "printer = ~/Memos/\n"
                                 "page = https://memo.example/zonkle/?display=ega\n");
    // A key given again is taken, its last line counting, and the earlier line is named.
    ASSERT_EQ(parsed.problems.size(), 1U);
    EXPECT_EQ(parsed.problems[0].line, 2);
    EXPECT_EQ(parsed.problems[0].reason, "printer is given again on line 10, which counts");
    // Eleven lines less the comment and the blank one leave nine settings in file order, with both
    // printer lines among them. Blanks and the carriage return around a value are dropped, "~/"
    // becomes the home folder, a closing slash stays, and a "#" inside a value belongs to it.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"printer", "|lpr -P office"},
        {"codepage", "auto"},
        {"charset", ""},
        {"font", "/home/u/fonts/Lat2.psf.gz"},
        {"switches", "--display ega --scale=2"},
        {"templates", "/home/u/memos"},
        {"pictures", "/srv/shots # not a comment"},
        {"printer", "/home/u/Memos/"},
        {"page", "https://memo.example/zonkle/?display=ega"},
    };
    // The sizes are asserted first because the loop uses the same index for both lists.
    ASSERT_EQ(parsed.settings.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(parsed.settings[i].key, want[i].first);
        EXPECT_EQ(parsed.settings[i].value, want[i].second) << want[i].first;
    }
    EXPECT_EQ(parsed.settings[1].line, 4);
    // The environment variable a key stands in for need not resemble the key. templates has none,
    // which is told by an empty string.
    EXPECT_EQ(entry::settings_variable("font"), "METAFONT");
    EXPECT_EQ(entry::settings_variable("speech"), "ZONKLE_SPEECH");
    EXPECT_EQ(entry::settings_variable("templates"), "");
}

TEST(SettingsFile, BadLinesArePassedOverWithTheirReason) {
    // Every line but the fourteenth has a fault. Keys are matched with their capitals, so
    // "Printer" is unknown, and "= value" has an empty key.
    const auto parsed = settings("just words\n"
                                 "Printer = x\n"
                                 "codepage = 1252\n"
                                 "charset = utf8\n"
                                 "font =\n"
                                 "switches = --display herc\n"
                                 "switches = --user-templates\n"
                                 "templates = memos\n"
                                 "pictures = ~user/pics\n"
                                 "= value\n"
                                 "speech = loud\n"
                                 "page = memo.example/zonkle/\n"
                                 "page = https://memo.example/#t=\n"
                                 "codepage = 866\n"
                                 "\xFF\xFE caf\xC3\xA9 = x\n");
    const std::vector<std::pair<int, std::string>> want = {
        {1, "not a key = value line"},
        {2, "unknown key 'Printer'"},
        {3, "codepage is 437, 850, 852, 866, 737 or auto, not '1252'"},
        {4, "charset is 437, raw or empty, not 'utf8'"},
        {5, "font needs a file name"},
        {6, "switches: unknown display device 'herc'"},
        {7, "switches: unknown switch '--user-templates'"},
        {8, "templates needs an absolute folder (or ~/...), not 'memos'"},
        {9, "pictures needs an absolute folder (or ~/...), not '~user/pics'"},
        {10, "unknown key ''"},
        {11, "speech is auto, on or off, not 'loud'"},
        {12, "page needs an http:// or https:// address without #, not 'memo.example/zonkle/'"},
        {13, "page needs an http:// or https:// address without #, not 'https://memo.example/#t='"},
        // Stray bytes are shown as "?"; a well-formed letter as itself.
        {15, "unknown key '?? caf\xC3\xA9'"},
    };
    ASSERT_EQ(parsed.problems.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(parsed.problems[i].line, want[i].first);
        EXPECT_EQ(parsed.problems[i].reason, want[i].second);
    }
    // Fourteen problems and one setting make up the fifteen lines, so the good line survives the
    // bad ones around it.
    ASSERT_EQ(parsed.settings.size(), 1u);
    EXPECT_EQ(parsed.settings[0].value, "866");
}

TEST(SettingsFile, BinaryBytesMakeTheWholeFileUnused) {
    // The first text is 13 characters and a zero byte, so the length of 14 has to be given;
    // without it the view would stop before the zero. Each text has a good line ahead of the stray
    // byte, and that line must be dropped as well.
    for (std::string_view text : {std::string_view("printer = /x\n\0", 14),
                                  std::string_view("codepage = 437\n\x1b[0m\n")}) {
        const auto parsed = settings(text);
        EXPECT_TRUE(parsed.binary);
        EXPECT_TRUE(parsed.settings.empty());
        EXPECT_TRUE(parsed.problems.empty());
    }
    // Bytes above 0x7F do not make a file binary. Even the ill-formed ones in the test before this
    // were only part of an unknown key.
    EXPECT_FALSE(settings("printer = /caf\xC3\xA9/\n").binary) << "UTF-8 is text";
}

TEST(SettingsFile, ThePathFollowsXdgConfigHome) {
    // Only an absolute XDG_CONFIG_HOME is used; unset or relative, it gives way to .config in the
    // home folder. With neither, the path is empty and there is no file to read.
    EXPECT_EQ(entry::settings_path("/cfg", "/home/u"), "/cfg/zonkle/zonkle.conf");
    EXPECT_EQ(entry::settings_path(nullptr, "/home/u"), "/home/u/.config/zonkle/zonkle.conf");
    EXPECT_EQ(entry::settings_path("rel", "/home/u"), "/home/u/.config/zonkle/zonkle.conf");
    EXPECT_EQ(entry::settings_path("", nullptr), "");
}

} // namespace
