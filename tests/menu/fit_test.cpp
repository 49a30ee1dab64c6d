// Pop-ups near the screen's right edge in every display mode. A box that
// fits is drawn exactly where it always was: the frame hashes below were
// taken from the placement before boxes were fitted to small screens.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "support/poll_shot.h"

namespace {

using namespace menu_test;
using zk::test::PollShot;

// Letters and blanks, so a cut shows where it falls.
std::string text_of(std::size_t n, char first = 'a') {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += (i % 6 == 5) ? ' ' : static_cast<char>(first + i % 26);
    return s;
}

enum class Box { Prompt, LongInitial, Message, Pulldown };

struct Shot {
    const char* display;
    Box box;
    int length;
    uint64_t hash;
};

const char* answerSeen = nullptr;

// The screen the dialog shows while it waits, with the memo program's bar
// under it.
uint64_t shot_of(const Shot& s) {
    std::string script = s.box == Box::Message ? "key Enter\n" : "key Esc\n";
    if (s.box == Box::Prompt || s.box == Box::LongInitial)
        script = "type Wordy\nkey Enter\n";
    Kit kit(script, s.display);
    MemoMenus m;
    VX_bar_draw(&m.bar, false);
    std::array<char, kAnswerSize> answer{};
    answerSeen = answer.data();
    switch (s.box) {
    case Box::Prompt:
        PollShot::arm([] { return blinkOn != 0 && std::strlen(answerSeen) == 5; });
        VX_prompt(text_of(static_cast<std::size_t>(s.length)), answer, "");
        break;
    case Box::LongInitial:
        PollShot::arm([] { return blinkOn != 0 && std::strlen(answerSeen) == 5; });
        VX_prompt("Path:", answer, text_of(static_cast<std::size_t>(s.length), 'A'));
        break;
    case Box::Message:
        PollShot::arm();
        VX_message(text_of(static_cast<std::size_t>(s.length)));
        break;
    case Box::Pulldown: {
        // Hung near the right edge, as from the last entry of a bar.
        MenuList pull{};
        fill_list(&pull, {text_of(static_cast<std::size_t>(s.length), 'A'), "Second"});
        pull.left = static_cast<int16_t>(screenRect.right - 40);
        pull.top = 20;
        pull.shadow = 1;
        PollShot::arm();
        VX_pull_draw(&pull, true);
        int16_t choice = 0;
        VX_pull_run(&pull, &choice, false);
        VX_pop_rect(&kitStatus);
        VX_menu_free(&pull);
        break;
    }
    }
    PollShot::disarm();
    EXPECT_TRUE(PollShot::taken);
    EXPECT_EQ(saveDepth, 1);
    return zk::test::frame_hash(PollShot::pixels);
}

TEST(BoxesThatFit, AreDrawnWhereTheyWere) {
    const Shot shots[] = {
        {"cga2", Box::Prompt, 10, 0x14319f74fd13221aull},
        {"cga2", Box::Prompt, 23, 0xd48bb3dab43ebc55ull},
        {"cga2", Box::Prompt, 40, 0x21f8166dcd724ad2ull},
        {"cga2", Box::Prompt, 50, 0x960145ab5f26c461ull},
        {"cga2", Box::LongInitial, 20, 0x67c8bde6487a15fbull},
        {"cga2", Box::LongInitial, 40, 0x626f35916fe1c8bbull},
        {"cga2", Box::Message, 10, 0x5ffafa4b9a063678ull},
        {"cga2", Box::Message, 23, 0x7069d4156f8a2d44ull},
        {"cga2", Box::Message, 36, 0x33055f7d01ff1960ull},
        {"cga2", Box::Message, 37, 0x57059dc8f1aee807ull},
        {"cga2", Box::Message, 40, 0x2308643792e7879bull},
        {"cga2", Box::Message, 60, 0xdc1e03e988ccbfd5ull},
        {"cga2", Box::Pulldown, 5, 0x2c698952885109deull},
        {"cga2", Box::Pulldown, 30, 0xb421057266840e7eull},
        {"cga2", Box::Pulldown, 36, 0xece36030169fe99aull},
        {"cga2", Box::Pulldown, 60, 0x9af86adf23d485ffull},
        {"cga4", Box::Prompt, 10, 0xd39bf81d674886e7ull},
        {"cga4", Box::Prompt, 23, 0x4c559895aed1b68aull},
        {"cga4", Box::LongInitial, 20, 0x6d9e80ccec88a5b4ull},
        {"cga4", Box::Message, 10, 0x81ae6f5726695d27ull},
        {"cga4", Box::Message, 23, 0x72e6650f04985e5bull},
        {"cga4", Box::Message, 36, 0x4b9d82f278c711cfull},
        {"cga4", Box::Pulldown, 5, 0xc802a4bbb32e4a50ull},
        {"cga4", Box::Pulldown, 30, 0x5f56eebea4a4c750ull},
        {"cga4", Box::Pulldown, 36, 0xf3b54f04ad8a8c94ull},
        {"ega", Box::Prompt, 10, 0xca75f88abd62f66bull},
        {"ega", Box::Prompt, 23, 0x73588ba1936a5499ull},
        {"ega", Box::Prompt, 40, 0xaa58a5162fb65321ull},
        {"ega", Box::Prompt, 50, 0x7831c024b04d7a4full},
        {"ega", Box::LongInitial, 20, 0xd9c5be873122959dull},
        {"ega", Box::LongInitial, 40, 0x462247265abbaafdull},
        {"ega", Box::Message, 10, 0xa2c0e07e7b636dfdull},
        {"ega", Box::Message, 23, 0xec65645dcae77c3eull},
        {"ega", Box::Message, 36, 0x90139b5cb198695eull},
        {"ega", Box::Message, 37, 0x3caaab5a1fcb57c8ull},
        {"ega", Box::Message, 40, 0xb56fb3462a612802ull},
        {"ega", Box::Message, 60, 0xddb0ef71500e5c77ull},
        {"ega", Box::Pulldown, 5, 0xa2d741c687032b1dull},
        {"ega", Box::Pulldown, 30, 0x99a839189d548ec3ull},
        {"ega", Box::Pulldown, 36, 0x1c620cc2865b73f5ull},
        {"ega", Box::Pulldown, 60, 0xecd5c42edaa88039ull},
        {"vga", Box::Prompt, 10, 0x8a5f4f7d7f49975bull},
        {"vga", Box::Prompt, 23, 0xb170c8957ffbe659ull},
        {"vga", Box::Prompt, 40, 0xc60d8e1b16e00809ull},
        {"vga", Box::Prompt, 50, 0x9ecf6f136378f61full},
        {"vga", Box::LongInitial, 20, 0xefcc73773eb7547dull},
        {"vga", Box::LongInitial, 40, 0x7d956bb0eade1fddull},
        {"vga", Box::Message, 10, 0x47254ac1a91bbf97ull},
        {"vga", Box::Message, 23, 0x0b090e22be67e798ull},
        {"vga", Box::Message, 36, 0xb19a0e4a622068b0ull},
        {"vga", Box::Message, 37, 0x38b548a1368cac1eull},
        {"vga", Box::Message, 40, 0x8ee4189834970ec0ull},
        {"vga", Box::Message, 60, 0x27df9690eb7e0891ull},
        {"vga", Box::Pulldown, 5, 0xa461753b95ea93abull},
        {"vga", Box::Pulldown, 30, 0x8260e8f84feb8811ull},
        {"vga", Box::Pulldown, 36, 0x0985bd97e0047d19ull},
        {"vga", Box::Pulldown, 60, 0xbdcee1d495f889bfull},
        {"mcga", Box::Prompt, 10, 0x425fb3035c51b3edull},
        {"mcga", Box::Prompt, 23, 0xa8eb8c6079f4eb33ull},
        {"mcga", Box::LongInitial, 20, 0xadaa63aaec937441ull},
        {"mcga", Box::Message, 10, 0x617ad5dc694711feull},
        {"mcga", Box::Message, 23, 0xebcb2f8073d688d2ull},
        {"mcga", Box::Message, 36, 0xa21e3d7883ee1602ull},
        {"mcga", Box::Pulldown, 5, 0xdb0f8060badb57dfull},
        {"mcga", Box::Pulldown, 30, 0x00e3b0fcc8595bafull},
        {"mcga", Box::Pulldown, 36, 0x47a4065ceff73bafull},
        {"vga256", Box::Prompt, 10, 0x8a5f4f7d7f49975bull},
        {"vga256", Box::Prompt, 23, 0xb170c8957ffbe659ull},
        {"vga256", Box::Prompt, 40, 0xc60d8e1b16e00809ull},
        {"vga256", Box::Prompt, 50, 0x9ecf6f136378f61full},
        {"vga256", Box::LongInitial, 20, 0xefcc73773eb7547dull},
        {"vga256", Box::LongInitial, 40, 0x7d956bb0eade1fddull},
        {"vga256", Box::Message, 10, 0x47254ac1a91bbf97ull},
        {"vga256", Box::Message, 23, 0x0b090e22be67e798ull},
        {"vga256", Box::Message, 36, 0xb19a0e4a622068b0ull},
        {"vga256", Box::Message, 37, 0x38b548a1368cac1eull},
        {"vga256", Box::Message, 40, 0x8ee4189834970ec0ull},
        {"vga256", Box::Message, 60, 0x27df9690eb7e0891ull},
        {"vga256", Box::Pulldown, 5, 0xa461753b95ea93abull},
        {"vga256", Box::Pulldown, 30, 0x8260e8f84feb8811ull},
        {"vga256", Box::Pulldown, 36, 0x0985bd97e0047d19ull},
        {"vga256", Box::Pulldown, 60, 0xbdcee1d495f889bfull},
        {"svga", Box::Prompt, 10, 0x2bd77bc4e345bf0dull},
        {"svga", Box::Prompt, 23, 0x901a31d6c90c5dbfull},
        {"svga", Box::Prompt, 40, 0x602e1ddeebdf777full},
        {"svga", Box::Prompt, 50, 0x993bf5b487e6e4e1ull},
        {"svga", Box::Prompt, 51, 0x20f1dac99b5caba7ull},
        {"svga", Box::Prompt, 63, 0x51ac3878c28b49d5ull},
        {"svga", Box::LongInitial, 20, 0x2f105294eb6bb207ull},
        {"svga", Box::LongInitial, 40, 0xc4b7acff28f72867ull},
        {"svga", Box::LongInitial, 60, 0xaed6d4ff748aaec7ull},
        {"svga", Box::Message, 10, 0xd40f51892693bb57ull},
        {"svga", Box::Message, 23, 0x8657c2736bca3cb8ull},
        {"svga", Box::Message, 36, 0x085aa82550a1dd50ull},
        {"svga", Box::Message, 37, 0x3c8a27dd05bed77eull},
        {"svga", Box::Message, 40, 0x8aeeeeb37c3b5520ull},
        {"svga", Box::Message, 60, 0xb4908712a1f59e11ull},
        {"svga", Box::Message, 79, 0x4a10648824995d64ull},
        {"svga", Box::Pulldown, 5, 0x593b8069a88fe48bull},
        {"svga", Box::Pulldown, 30, 0xa723cc686eb0aef1ull},
        {"svga", Box::Pulldown, 36, 0x017235fef7aed0f9ull},
        {"svga", Box::Pulldown, 60, 0xa865d7ecd9d3dd05ull},
        {"svga", Box::Pulldown, 79, 0x126ee4c03acb1551ull},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(std::string(s.display) + " box " + std::to_string(static_cast<int>(s.box)) +
                     " length " + std::to_string(s.length));
        EXPECT_EQ(shot_of(s), s.hash);
    }
}

} // namespace
