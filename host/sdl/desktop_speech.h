#pragma once
// The window's voice: the speech channel's lines go to speech-dispatcher as
// messages of priority "message", each a line in the order said, from a
// thread of their own, so the frame path never waits on the server. A line
// that replaces the one before it (the highlight moved on) first cancels
// what is still being said. No server, a server that goes away or one that
// answers garbage leaves the program silent and otherwise as it was.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "host/sdl/speech_ssip.h"
#include "pc/codepage.h"

namespace host {

enum class SpeechMode {
    Off,
    Auto, // speak while the desktop's screen reader is on
    On,   // speak; say on stderr, once, when it cannot
};

// ZONKLE_SPEECH: auto (also unset or empty), on or off; any other value
// gives auto and a warning.
SpeechMode speech_mode(const char* value, std::string& warning);

// The language the lines are said in: the locale's when it is written in
// the code page's script, else the page's own (en, ru, el, pl).
std::string speech_language(std::string_view locale, pc::CodePage page);

struct SpeechOptions {
    SpeechMode mode = SpeechMode::Off;
    std::string language = "en";
    SsipAddress server;
    std::string sessionBus; // asked for the screen reader in auto
    // From ZONKLE_SPEECH, SPEECHD_ADDRESS, XDG_RUNTIME_DIR, the session bus's
    // address, the locale (LC_ALL, LC_MESSAGES, LANG) and the code page.
    static SpeechOptions from_environment(std::string& warning);
};

class DesktopSpeech {
  public:
    explicit DesktopSpeech(SpeechOptions options);
    // Lines still waiting get a second to go out, here or, when the program
    // leaves by exit(), as it ends.
    ~DesktopSpeech();
    DesktopSpeech(const DesktopSpeech&) = delete;
    DesktopSpeech& operator=(const DesktopSpeech&) = delete;

    // Never waits for the server.
    void say(std::string_view utf8, bool replaces);
    // The last line said, again, in place of whatever is being said.
    void repeat_last();

  private:
    struct Line {
        std::string text;
        bool replaces = false;
    };
    void run();
    void finish();
    static void finish_at_exit();
    bool connect();
    void give_up(const std::string& why);
    void drop_connection(const std::string& why);

    SpeechOptions options_;
    std::string last_; // the frame path's own
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Line> lines_;
    bool listening_ = true; // false once speech is off for the run
    bool stopping_ = false;
    SsipConnection server_;
    bool told_ = false; // the one stderr line has been written
    std::thread worker_;
};

} // namespace host
