// The device switches, SelectDevices, InitGrafix results and the display.
#include "kit_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/devices.h"

using gfx_test::KitTest;

namespace {

gfx::ParseResult parse(std::vector<std::string> words, const char* metaparm = nullptr) {
    std::vector<char*> argv;
    for (auto& w : words) {
        argv.push_back(w.data());
    }
    return gfx::parse_device_options(argv, metaparm);
}

} // namespace

TEST(DeviceOptions, GoodSwitches) {
    auto r = parse({"--display=ega", "--video=headless", "--input=script:run.txt", "--scale=3",
                    "--fullscreen"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->displayCode, 3);
    EXPECT_EQ(r.options->video, gfx::Video::Headless);
    EXPECT_EQ(r.options->input, gfx::Pointing::Script);
    EXPECT_EQ(r.options->scriptPath, "run.txt");
    EXPECT_EQ(r.options->scale, 3);
    EXPECT_TRUE(r.options->fullscreen);

    auto defaults = parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->displayCode, 4);
    EXPECT_EQ(defaults.options->video, gfx::Video::Window);
    EXPECT_EQ(defaults.options->input, gfx::Pointing::Mouse);

    struct Case {
        const char* sw;
        int16_t code;
    };
    for (Case c : {Case{"--display=cga2", 1}, Case{"--display=cga4", 2}, Case{"--display=vga", 4},
                   Case{"--display=mcga", 5}, Case{"--display=vga256", 6},
                   Case{"--display=svga", 7}, Case{"--display=7", 7}, Case{"--display=42", 42}}) {
        auto one = parse({c.sw});
        ASSERT_TRUE(one.options) << c.sw;
        EXPECT_EQ(one.options->displayCode, c.code) << c.sw;
    }
    auto keys = parse({"--input=keys", "--help"});
    ASSERT_TRUE(keys.options);
    EXPECT_EQ(keys.options->input, gfx::Pointing::Keys);
    EXPECT_TRUE(keys.options->help);
}

TEST(DeviceOptions, BadSwitchesNameWhatWasWrong) {
    struct Case {
        const char* sw;
        const char* mention;
    };
    for (Case c :
         {Case{"--bogus", "--bogus"}, Case{"--display=herc", "herc"}, Case{"--display=", "display"},
          Case{"--video=tty", "tty"}, Case{"--input=joystick", "joystick"},
          Case{"--input=script:", "script"}, Case{"--scale=0", "0"}, Case{"--scale=x", "x"},
          Case{"-display=vga", "-display"}, Case{"--display=99999", "99999"}, Case{"-", "-"}}) {
        auto r = parse({c.sw});
        EXPECT_FALSE(r.options) << c.sw;
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << c.sw << ": " << r.error;
    }
}

TEST(DeviceOptions, MetaparmOnlyWhenTheCommandLineHasNoSwitches) {
    auto r = parse({}, "  --display=cga4\t--input=keys  ");
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->displayCode, 2);
    EXPECT_EQ(r.options->input, gfx::Pointing::Keys);
    auto cmd = parse({"--display=ega"}, "--display=cga4");
    ASSERT_TRUE(cmd.options);
    EXPECT_EQ(cmd.options->displayCode, 3);
    EXPECT_FALSE(parse({}, "--nope").options);
}

TEST(DeviceOptions, FolderOrFileAndTheProgramsOwnSwitches) {
    struct Case {
        std::vector<std::string> words;
        const char* metaparm;
        std::string place;
        bool userTemplates, help, version;
        int16_t display;
    };
    const Case cases[] = {
        {{"memos"}, nullptr, "memos", false, false, false, 4},
        {{"--user-templates", "/a b/ünï.zk"}, nullptr, "/a b/ünï.zk", true, false, false, 4},
        {{"--", "-odd.zk"}, nullptr, "-odd.zk", false, false, false, 4},
        {{"-h"}, nullptr, "", false, true, false, 4},
        {{"--version", "x"}, nullptr, "x", false, false, true, 4},
        // The folder and --user-templates are not device switches: METAPARM still counts.
        {{"memos"}, "--display=ega", "memos", false, false, false, 3},
        {{"--user-templates"}, "--display=ega", "", true, false, false, 3},
        {{"--display=cga2", "memos"}, "--display=ega", "memos", false, false, false, 1},
    };
    for (const Case& c : cases) {
        auto r = parse(c.words, c.metaparm);
        ASSERT_TRUE(r.options) << c.words[0] << ": " << r.error;
        EXPECT_EQ(r.options->place, c.place) << c.words[0];
        EXPECT_EQ(r.options->userTemplates, c.userTemplates) << c.words[0];
        EXPECT_EQ(r.options->help, c.help) << c.words[0];
        EXPECT_EQ(r.options->version, c.version) << c.words[0];
        EXPECT_EQ(r.options->displayCode, c.display) << c.words[0];
    }
    auto two = parse({"a", "b"});
    EXPECT_FALSE(two.options);
    EXPECT_EQ(two.error, "more than one folder or file: 'a' and 'b'");
    EXPECT_FALSE(parse({""}).options);
    // METAPARM holds switches only.
    EXPECT_FALSE(parse({}, "memos").options);
}

TEST(DeviceOptions, UsageListsSwitchesAndDevices) {
    std::string u = gfx::usage_text();
    for (const char* s : {"--display=", "--video=", "--input=", "--scale=", "--fullscreen",
                          "--help", "cga2", "cga4", "ega", "vga256", "mcga", "svga", "800 x 600"}) {
        EXPECT_NE(u.find(s), std::string::npos) << s;
    }
    // --help adds what else the program reads and the keys that work everywhere.
    const std::string h = gfx::help_text();
    EXPECT_EQ(h.rfind(u, 0), 0u);
    for (const char* s : {"--user-templates", "-h",
                          "--version",        "DIR",
                          "FILE.zk",          "METAPARM",
                          "ZONKLE_PRINTER",   "ZONKLE_TIME",
                          "ZONKLE_EMS",       "ZONKLE_TONE_LOG",
                          "ZONKLE_CHARSET",   "METAFONT",
                          "NoEMSwarn",        "XDG_DATA_HOME",
                          "XDG_PICTURES_DIR", "Ctrl+Z",
                          "Alt+Enter",        "F12",
                          "vxcolors.cfg",     "Larrow.CUR",
                          "Rarrow.CUR"}) {
        EXPECT_NE(h.find(s), std::string::npos) << s;
    }
    EXPECT_NE(h.find("ZONKLE_SPEECH_LOG"), std::string::npos);
    EXPECT_EQ(gfx::version_text(), "zonkle 1.0");
    ASSERT_TRUE(gfx::device_by_code(3));
    EXPECT_EQ(gfx::device_by_code(3)->height, 350);
    EXPECT_FALSE(gfx::device_by_code(8));
}

TEST(SelectDevicesDeath, BadSwitchExits2AndHelpExits0) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char prog[] = "zonkle";
    char bad[] = "--wibble";
    char help[] = "--help";
    char* badArgv[] = {prog, bad, nullptr};
    char* helpArgv[] = {prog, help, nullptr};
    int16_t d = 0, in = 0;
    EXPECT_EXIT(SelectDevices(2, badArgv, &d, &in), testing::ExitedWithCode(2),
                "zonkle: unknown switch '--wibble'\nusage:");
    EXPECT_EXIT(SelectDevices(2, helpArgv, &d, &in), testing::ExitedWithCode(0), "");
}

TEST(SelectDevices, SetsTheDeviceCodes) {
    char prog[] = "zonkle";
    char disp[] = "--display=cga4";
    char input[] = "--input=script:x";
    char* argv[] = {prog, disp, input, nullptr};
    int16_t d = 0, in = -1;
    SelectDevices(3, argv, &d, &in);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(in, gfx::kInputScript);
    char* none[] = {prog, nullptr};
    setenv("METAPARM", "--display=99 --input=keys", 1);
    SelectDevices(1, none, &d, &in);
    unsetenv("METAPARM");
    EXPECT_EQ(d, 99) << "a code not in the table is passed on";
    EXPECT_EQ(in, gfx::kInputNone);
    EXPECT_EQ(InitGrafix(static_cast<int16_t>(-d)), -2);
}

TEST_F(KitTest, SetDisplayClosesAndReopensTheDriver) {
    EXPECT_EQ(driver.opens, 1);
    SetDisplay(256);
    EXPECT_EQ(driver.opens, 1) << "already on";
    SetDisplay(0);
    ClearTextScreen();
    EXPECT_EQ(driver.closes, 1);
    SetDisplay(256);
    EXPECT_EQ(driver.opens, 2);
}
