// Every dialog in every display mode, with texts too wide for the small
// screens: each one leaves the screen and the save stack as it found them.
#include <array>
#include <string>

#include "menu_fixture.h"

namespace {

using namespace menu_test;

// Takes one script through a message box, a prompt, the bar with its confirmation and a titled
// pull-down, once for each display named at the end. The dialogs share the script, so one that
// read a key too many or too few would upset the next. After each, the frame must equal the one
// taken at the start.
class EveryMode : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryMode, DialogsLeaveNoTrace) {
    Kit kit("key Enter\n"
            "type answer\nkey Enter\n"
            "key x\nkey Enter\n"
            "key Esc\n",
            GetParam());
    MemoMenus m;
    // Drawn ahead of the reference frame, so confirm() has to unhighlight the bar's entry for the
    // frames to match.
    VX_bar_draw(&m.bar, false);
    const Frame before = frame();

    VX_message(std::string(79, 'W'));
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(saveDepth, 1);

    std::array<char, kAnswerSize> answer{};
    VX_prompt(std::string(79, 'P'), answer, "");
    EXPECT_EQ(std::string(answer.data()), "answer");
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(saveDepth, 1);

    int16_t choice = 0;
    VX_bar_choose(&choice, &m.bar);
    ASSERT_EQ(choice, 3);
    const Confirm got = confirm(m, m.exitMenu);
    EXPECT_EQ(got.follow, 0);
    EXPECT_EQ(got.pulled, 1);
    EXPECT_EQ(frame(), before);

    MenuList tall{};
    fill_list(&tall, {"A", "B"});
    VX_menu_set_title(&tall, std::string(79, 'T'));
    tall.left = screenRect.right;
    tall.top = screenRect.bottom;
    // A choice can leave its closing key pending; cleared, so that the run below waits for the
    // scripted Esc.
    inputEvent.keyHit = 0;
    VX_pull_draw(&tall, true);
    VX_pull_title(&tall, true);
    VX_pull_run(&tall, &choice, true);
    EXPECT_EQ(choice, -1);
    VX_pop_rect(&kitStatus);
    VX_pop_rect(&kitStatus);
    VX_menu_free(&tall);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(saveDepth, 1);
}

INSTANTIATE_TEST_SUITE_P(Displays, EveryMode,
                         ::testing::Values("cga2", "cga4", "ega", "vga", "mcga", "vga256", "svga"));

} // namespace
