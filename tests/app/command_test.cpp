// The command loop in-process on the headless kit, stopped where its script
// runs out, so the screen can be read in the middle of a command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/memo.h"
#include "app/program.h"
#include "support/headless_run.h"
#include "support/temp_folder.h"
#include "vx/core/vx.h"

using zk::test::HeadlessRun;
using zk::test::ScriptExhausted;
namespace fs = std::filesystem;

namespace {

class Commands : public testing::Test {
  protected:
    void SetUp() override { dir_.write("memo.zk", "Hello //noun//."); }
    void TearDown() override {
        memoText = {};
        memoBuffer = MemoBlock{};
        companyName.fill('\0');
        templatePath.fill('\0');
    }
    // Everything below the menu bar.
    static std::vector<uint8_t> BelowTheBar(const HeadlessRun& run) {
        return run.pixels(Rect{0, 40, screenRect.right, screenRect.bottom});
    }

    zk::test::TempFolder dir_{"zkcmd"};
    zk::test::WorkingFolder working_{dir_.path()};
};

TEST_F(Commands, AnEntryPressedWithTheMouseActsOnceTheButtonIsUpOrThePointerOffIt) {
    struct Case {
        const char* what;
        const char* steps;
        bool acted;
    };
    // The bar's entries: "Choose" from x 15, "Random" from x 79, on y 7 to 28.
    const Case cases[] = {
        {"Choose held on its entry", "move 30 15\npress\n", false},
        {"Random held on its entry", "move 100 15\npress\n", false},
        {"Random held, then the pointer leaves it", "move 100 15\npress\nmove 300 300\n", true},
    };
    for (const Case& c : cases) {
        HeadlessRun run("vga", c.steps);
        VX_open(run.argc(), run.argv());
        ASSERT_TRUE(BuildMenus());
        const std::vector<uint8_t> before = BelowTheBar(run);
        // The script ends with the button still down; the wait it ends in
        // gives up, and the screen shows how far the command got.
        EXPECT_THROW(CommandLoop(), ScriptExhausted) << c.what;
        EXPECT_EQ(BelowTheBar(run) != before, c.acted) << c.what;
        VX_close();
    }
}

} // namespace
