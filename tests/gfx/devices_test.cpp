// The device switches, SelectDevices, InitGrafix results and the display.
#include "support/kit_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/devices.h"

using zk::test::KitTest;

namespace {

// Runs the parser on words without a program name. They are taken by value because argv needs
// writable characters, and they are gone once this returns, so the result must not point into
// them.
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

    // An empty command line isn't an error: it selects VGA in a window with the mouse.
    auto defaults = parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->displayCode, 4);
    EXPECT_EQ(defaults.options->video, gfx::Video::Window);
    EXPECT_EQ(defaults.options->input, gfx::Pointing::Mouse);

    struct Case {
        const char* sw;
        int16_t code;
    };
    // Names map to codes, while a number is taken as it stands. Code 42 belongs to no device, yet
    // it parses; InitGrafix is what turns such codes down.
    for (Case c : {Case{"--display=cga2", 1}, Case{"--display=cga4", 2}, Case{"--display=vga", 4},
                   Case{"--display=mcga", 5}, Case{"--display=vga256", 6},
                   Case{"--display=svga", 7}, Case{"--display=7", 7}, Case{"--display=42", 42}}) {
        auto one = parse({c.sw});
        ASSERT_TRUE(one.options) << c.sw;
        EXPECT_EQ(one.options->displayCode, c.code) << c.sw;
    }
    // Every valued switch also takes its value as the next word.
    auto split = parse({"--display", "ega", "--video", "headless", "--input", "script:run.txt",
                        "--scale", "3", "--fullscreen"});
    ASSERT_TRUE(split.options) << split.error;
    EXPECT_EQ(split.options->displayCode, 3);
    EXPECT_EQ(split.options->video, gfx::Video::Headless);
    EXPECT_EQ(split.options->scriptPath, "run.txt");
    EXPECT_EQ(split.options->scale, 3);
    EXPECT_TRUE(split.options->fullscreen);
}

TEST(DeviceOptions, BadSwitchesNameWhatWasWrong) {
    struct Case {
        const char* sw;
        const char* mention;
    };
    // The error has to quote the part that was wrong: the value if there is one, otherwise the
    // switch. 99999 is refused where 42 is not, as it doesn't fit the 16-bit device code.
    for (Case c :
         {Case{"--bogus", "--bogus"}, Case{"--display=herc", "herc"}, Case{"--display=", "display"},
          Case{"--video=tty", "tty"}, Case{"--input=joystick", "joystick"},
          Case{"--input=script:", "script"}, Case{"--scale=0", "0"}, Case{"--scale=x", "x"},
          Case{"-display=vga", "-display"}, Case{"--display=99999", "99999"}, Case{"-", "-"}}) {
        auto r = parse({c.sw});
        EXPECT_FALSE(r.options) << c.sw;
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << c.sw << ": " << r.error;
    }
    // Only a switch nobody knows is answered with the one line; a bad value
    // shows the switches and devices.
    auto unknown = parse({"--bogus=1"});
    EXPECT_EQ(gfx::device_error_text(unknown),
              "zonkle: unknown switch '--bogus'; see zonkle --help\n");
    // A valued switch at the end of the line has no next word to take.
    auto bad = parse({"--scale"});
    EXPECT_EQ(bad.error, "--scale needs a value");
    EXPECT_FALSE(bad.unknownSwitch);
    EXPECT_EQ(gfx::device_error_text(bad),
              "zonkle: --scale needs a value\n" + gfx::device_usage_text());
    // The program's own switches and a folder are not the device selection's.
    for (const char* word : {"--help", "--user-templates", "memos"}) {
        EXPECT_FALSE(parse({word}).options) << word;
    }
}

TEST(DeviceOptions, MetaparmOnlyWhenTheCommandLineHasNoSwitches) {
    // Spaces and tabs both separate the words, and those at either end make no empty word.
    auto r = parse({}, "  --display=cga4\t--input=keys  ");
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->displayCode, 2);
    EXPECT_EQ(r.options->input, gfx::Pointing::Keys);
    auto split = parse({}, "--display cga4 --scale\t2");
    ASSERT_TRUE(split.options) << split.error;
    EXPECT_EQ(split.options->displayCode, 2);
    EXPECT_EQ(split.options->scale, 2);
    // One switch on the command line puts METAPARM aside, so ega wins over cga4.
    auto cmd = parse({"--display=ega"}, "--display=cga4");
    ASSERT_TRUE(cmd.options);
    EXPECT_EQ(cmd.options->displayCode, 3);
    EXPECT_FALSE(parse({}, "--nope").options);
}

TEST(DeviceOptions, UsageListsSwitchesAndDevices) {
    std::string u = gfx::device_usage_text();
    for (const char* s : {"--display ", "--video ", "--input ", "--scale ", "--fullscreen", "cga2",
                          "cga4", "ega", "vga256", "mcga", "svga", "800 x 600"}) {
        EXPECT_NE(u.find(s), std::string::npos) << s;
    }
    ASSERT_TRUE(gfx::device_by_code(3));
    // The table holds the height in rows, one more than the last row, 349. Code 8 is the first
    // after the last device.
    EXPECT_EQ(gfx::device_by_code(3)->height, 350);
    EXPECT_FALSE(gfx::device_by_code(8));
}

TEST(SelectDevicesDeath, BadSwitchesExit2) {
    // Runs each death test in a freshly started copy of the test program instead of a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char prog[] = "zonkle";
    char bad[] = "--wibble";
    char badValue[] = "--display=herc";
    char* badArgv[] = {prog, bad, nullptr};
    char* badValueArgv[] = {prog, badValue, nullptr};
    int16_t d = 0, in = 0;
    // The anchors make this the whole of stderr. The pattern for the bad value has none, as the
    // list of switches follows the message.
    EXPECT_EXIT(SelectDevices(2, badArgv, &d, &in), testing::ExitedWithCode(2),
                "^zonkle: unknown switch '--wibble'; see zonkle --help\n$");
    EXPECT_EXIT(SelectDevices(2, badValueArgv, &d, &in), testing::ExitedWithCode(2),
                "zonkle: unknown display device 'herc'\nDevice switches");
}

TEST(SelectDevices, SetsTheDeviceCodes) {
    char prog[] = "zonkle";
    char disp[] = "--display=cga4";
    char input[] = "--input=script:x";
    char* argv[] = {prog, disp, input, nullptr};
    // Neither start value is an expected result, so both checks depend on SelectDevices storing
    // something.
    int16_t d = 0, in = -1;
    SelectDevices(3, argv, &d, &in);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(in, gfx::kInputScript);
    char* none[] = {prog, nullptr};
    // Taken into account because this argv has only the program name. It is unset right after the
    // call, as a plain TEST has no TearDown to do it.
    setenv("METAPARM", "--display=99 --input=keys", 1);
    SelectDevices(1, none, &d, &in);
    unsetenv("METAPARM");
    EXPECT_EQ(d, 99) << "a code not in the table is passed on";
    EXPECT_EQ(in, gfx::kInputNone);
    // Code 99 gets through the selection and is refused only here, negated as InitGrafix expects.
    EXPECT_EQ(InitGrafix(static_cast<int16_t>(-d)), -2);
}

// The fixture has opened the driver once. Switching on again must not reopen it; after switching
// off there is one close, and the next switch on makes the second open.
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
