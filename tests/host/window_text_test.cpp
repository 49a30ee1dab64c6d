// The window's keys and text as SDL delivers them, on SDL's dummy video
// driver: text with no key press before it (an input method's commit, a
// compose sequence) types its characters in order, none lost at the 16-key
// buffer; a key whose text also arrives is typed once, with its scan code.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/driver.h"
#include "host/sdl/sdl_window.h"
#include "pc/keyboard.h"
#include "support/tone_log.h"

namespace {

class WindowText : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend_ = host::make_window_backend(gfx::DeviceOptions{}, nullptr);
        auto* display = dynamic_cast<gfx::DisplayDriver*>(backend_.get());
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(display->open(gfx::DeviceInfo{4, 640, 480, 16}));
        pc::kbd_clear();
    }
    void TearDown() override {
        backend_.reset();
        pc::kbd_clear();
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_AUDIODRIVER");
    }

    static void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void key(SDL_Scancode code, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Every keystroke the program can take now, read as it reads them.
    static std::vector<pc::Keystroke> typed() {
        std::vector<pc::Keystroke> out;
        while (pc::kbd_hit())
            out.push_back(pc::kbd_read_key());
        return out;
    }

  private:
    std::unique_ptr<host::Backend> backend_;
};

using S = pc::Keystroke;

TEST_F(WindowText, TextWithoutAKeyIsTypedInOrderAndNoneIsLost) {
    // 24 characters at once, more than the keyboard buffer's 16.
    text("Zoë and the quick foxes");
    const std::string want = "Zo\x89 and the quick foxes";
    const std::vector<S> got = typed();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i].ch, static_cast<uint8_t>(want[i])) << i;
    EXPECT_EQ(got[0], (S{'Z', 44}));
    EXPECT_EQ(got[2], (S{0x89, 0}));
}

TEST_F(WindowText, AKeyAndItsTextAreTypedOnceWithTheKeysScanCode) {
    zk::test::ToneLog tones;
    key(SDL_SCANCODE_C, SDLK_c);
    text("c");
    // A Russian letter that code page 437 lacks, on the C key: the key alone
    // (the program decides what it does), and no tone from the window.
    key(SDL_SCANCODE_C, 0x441);
    text("\xD1\x81");
    // A Greek letter 437 holds, on the P key.
    key(SDL_SCANCODE_P, 0x3C0);
    text("\xCF\x80");
    // A key with no text, then an input method's commit: the commit is not
    // that key's.
    key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    text("\xC3\xA9");
    // Text the page lacks without a key: nothing typed, one low tone.
    text("\xE2\x82\xAC");
    EXPECT_EQ(typed(), (std::vector<S>{S{'c', 46}, pc::key_only(46), S{0xE3, 25}, S{0x82, 0}}));
    // The window's clock is the real one: the tone lasts about 60 ms.
    const std::string log = tones.text();
    EXPECT_EQ(log.rfind("220 ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// Text the page lacks, more than the window's whole type-ahead, then Ctrl+Z:
// the tones hold nothing, Ctrl+Z is there at the first look, and the run of
// missing characters sounds once.
TEST_F(WindowText, CtrlZAfterAFloodOfMissingCharactersIsTypedAtOnce) {
    zk::test::ToneLog tones;
    for (int i = 0; i < 300; ++i)
        text("\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96"); // Ж x 8
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_Z;
    e.key.keysym.sym = SDLK_z;
    e.key.keysym.mod = KMOD_LCTRL;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(typed(), std::vector<S>{(S{26, 44})});
    const std::string log = tones.text();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

} // namespace
