// The chooser in every display mode. Where its list box fits it is drawn
// exactly where it always was (frame hashes taken from the placement before
// the chooser was fitted to small screens).
#include <string>

#include "chooser_fixture.h"
#include "support/poll_shot.h"

namespace chooser_test {
namespace {

using zk::test::PollShot;

struct Shot {
    const char* display;
    int files;
    bool options; // the dialog with every setting: multi-select, "Opt"
    uint64_t hash;
};

uint64_t shot_of(const Shot& s) {
    TempFolder folder;
    touch_numbered("memo%02d.zk", 1, s.files);
    Kit kit("key Esc\n", s.display);
    PollShot::arm();
    if (s.options) {
        OwnedList owned;
        char spec[80] = "*.zk";
        char dir[80] = "";
        int16_t index = 0;
        int16_t count = 0;
        VX_file_dialog("Zonkle Memo Files", "", screenCentreX,
                       static_cast<int16_t>(screenRect.top + 3 * lineHeight), spec, dir, "", 1, 1,
                       1, 1, 1, &owned.list, &index, &count);
    } else {
        char result[kChosenNameSize] = {};
        int16_t status = 0;
        VX_choose_file("Zonkle Memo Files", "*.zk", result, &status);
    }
    PollShot::disarm();
    EXPECT_TRUE(PollShot::taken);
    EXPECT_EQ(saveDepth, 1);
    return zk::test::frame_hash(PollShot::pixels);
}

TEST(ChooserThatFits, IsDrawnWhereItWas) {
    const Shot shots[] = {
        {"cga2", 3, false, 0x62f0e471e88c2484ull},    {"cga2", 3, true, 0xc02172d5e203a9fbull},
        {"cga2", 12, false, 0x60c401bfaddd7b6bull},   {"cga2", 12, true, 0x53be1f2d9745c9f8ull},
        {"cga4", 3, false, 0x40177ab2b4ecfb84ull},    {"cga4", 3, true, 0x1a17e3d05add3b1cull},
        {"ega", 3, false, 0x0d62f2fa4518c239ull},     {"ega", 3, true, 0x0d07a14753fdca0full},
        {"ega", 12, false, 0x6c71723ef5483f00ull},    {"ega", 12, true, 0x1260bbfe0b15d42aull},
        {"vga", 3, false, 0x59671196df3a5f51ull},     {"vga", 3, true, 0x175f855b61854497ull},
        {"vga", 12, false, 0x2a755788667e5e5bull},    {"vga", 12, true, 0x7c2daaa7bcf93de9ull},
        {"mcga", 3, false, 0x2efa0d6d1b3c3b71ull},    {"mcga", 3, true, 0xf1a6f50f0e8302b5ull},
        {"vga256", 3, false, 0x59671196df3a5f51ull},  {"vga256", 3, true, 0x175f855b61854497ull},
        {"vga256", 12, false, 0x2a755788667e5e5bull}, {"vga256", 12, true, 0x7c2daaa7bcf93de9ull},
        {"svga", 3, false, 0x5d5a51e57bf0cd11ull},    {"svga", 3, true, 0xdc6119e122831957ull},
        {"svga", 12, false, 0xaa0d7205e33164dbull},   {"svga", 12, true, 0x6e7dd002edfd4569ull},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(std::string(s.display) + " " + std::to_string(s.files) + " files" +
                     (s.options ? " with options" : ""));
        EXPECT_EQ(shot_of(s), s.hash);
    }
}

} // namespace
} // namespace chooser_test
