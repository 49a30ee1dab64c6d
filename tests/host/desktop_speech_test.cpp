// The window's voice: SSIP's replies and messages, where the server is, the
// language and the mode, and whole runs against a recording stand-in for
// speech-dispatcher (good, garbage, silent, hanging up) and, for auto, a
// private D-Bus daemon with a stand-in for at-spi's bus launcher.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/a11y_standin/a11y_standin.h"
#include "host/sdl/desktop_speech.h"
#include "host/sdl/screen_reader.h"
#include "host/sdl/speech_ssip.h"
#include "host/ssip_recorder/ssip_recorder.h"
#include "support/temp_folder.h"

// POSIX leaves this declaration to the program. PrivateBus hands it to posix_spawnp so that
// dbus-daemon gets the test's own environment.
extern char** environ;

namespace {

using host::SsipReply;
using Manner = zk::test::SsipRecorder::Manner;

// Incomplete means more bytes could still finish the reply; Garbage means that none could. So "22"
// waits, while "h" is refused at once because no code starts that way. The length covers just the
// one reply, continuation lines included: 8 + 23 = 31 in the second case, which leaves "next" in
// the buffer.
TEST(Ssip, RepliesAreReadWholeAndGarbageIsKnown) {
    using S = SsipReply::State;
    struct Case {
        std::string bytes;
        S state;
        int code;
        std::size_t length;
    };
    const Case cases[] = {
        {"208 OK CLIENT NAME SET\r\n", S::Done, 208, 24},
        {"225-21\r\n225 OK MESSAGE QUEUED\r\nnext", S::Done, 225, 31},
        {"230 OK RECEIVING DATA\n", S::Done, 230, 22}, // a bare LF is taken too
        {"410 ERR\r\n", S::Done, 410, 9},              // a refusal is still SSIP
        {"701-3\r\n701-7\r\n701 BEGIN\r\n", S::Done, 701, 25},
        {"", S::Incomplete, 0, 0},
        {"22", S::Incomplete, 0, 0},
        {"225-21\r\n225 OK MESS", S::Incomplete, 0, 0},
        {"hello\r\n", S::Garbage, 0, 0},
        {"2x5 OK\r\n", S::Garbage, 0, 0},
        {"225+OK\r\n", S::Garbage, 0, 0},
        {"600 OK\r\n", S::Garbage, 0, 0},
        {"099 OK\r\n", S::Garbage, 0, 0},
        {"20\r\n", S::Garbage, 0, 0},
        {"h", S::Garbage, 0, 0},
        {"200 " + std::string(5000, 'x'), S::Garbage, 0, 0}, // a line without end
        {"200-x\r\n" + std::string(70000, '2'), S::Garbage, 0, 0},
    };
    for (const Case& c : cases) {
        const SsipReply r = host::parse_ssip_reply(c.bytes);
        EXPECT_EQ(r.state, c.state) << c.bytes.substr(0, 40);
        EXPECT_EQ(r.code, c.code) << c.bytes.substr(0, 40);
        EXPECT_EQ(r.length, c.length) << c.bytes.substr(0, 40);
    }
    // Every line here is well formed, but 70000 bytes of continuation without a last line must be
    // given up, or a server could keep the reader waiting for good.
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "200-x\r\n";
    EXPECT_EQ(host::parse_ssip_reply(many).state, S::Garbage) << "a reply without end";
}

// A line with a lone dot ends the text in SSIP, so a leading dot is doubled. CR and LF each become
// a space, which keeps the text on one line: the QUIT inside it cannot turn into a command. A byte
// that is not valid UTF-8 becomes U+FFFD.
TEST(Ssip, MessagesAndAddresses) {
    EXPECT_EQ(host::ssip_message("Société Générale"), "Société Générale\r\n.\r\n");
    EXPECT_EQ(host::ssip_message("."), "..\r\n.\r\n");
    EXPECT_EQ(host::ssip_message("...and so"), "....and so\r\n.\r\n");
    EXPECT_EQ(host::ssip_message("a\r\n.\r\nQUIT"), "a  .  QUIT\r\n.\r\n") << "no line ends";
    EXPECT_EQ(host::ssip_message("caf\xC3"), "caf\xEF\xBF\xBD\r\n.\r\n");

    struct Case {
        const char* speechd;
        const char* runtime;
        std::string path;
        bool given;
        bool error;
    };
    // An empty variable counts as unset. Given is true as soon as the variable holds something,
    // even the word for the default socket or an address that is refused. On an error the path
    // stays empty, and a runtime folder that is not absolute is one.
    const Case cases[] = {
        {nullptr, "/run/user/7", "/run/user/7/speech-dispatcher/speechd.sock", false, false},
        {"", "/run/user/7", "/run/user/7/speech-dispatcher/speechd.sock", false, false},
        {"unix_socket:/tmp/s d.sock", nullptr, "/tmp/s d.sock", true, false},
        {"unix_socket", "/r", "/r/speech-dispatcher/speechd.sock", true, false},
        {"unix_socket:default", "/r", "/r/speech-dispatcher/speechd.sock", true, false},
        {"inet_socket:127.0.0.1:6560", "/r", "", true, true},
        {"unix_socketx:/a", "/r", "", true, true},
        {nullptr, nullptr, "", false, true},
        {nullptr, "relative", "", false, true},
    };
    for (const Case& c : cases) {
        const host::SsipAddress a = host::ssip_address(c.speechd, c.runtime);
        const std::string name = c.speechd != nullptr ? c.speechd : "(unset)";
        EXPECT_EQ(a.path, c.path) << name;
        EXPECT_EQ(a.given, c.given) << name;
        EXPECT_EQ(!a.error.empty(), c.error) << name;
    }
}

TEST(Speech, ModeAndLanguage) {
    std::string warning;
    EXPECT_EQ(host::speech_mode(nullptr, warning), host::SpeechMode::Auto);
    EXPECT_EQ(host::speech_mode("", warning), host::SpeechMode::Auto);
    EXPECT_EQ(host::speech_mode("on", warning), host::SpeechMode::On);
    EXPECT_EQ(host::speech_mode("off", warning), host::SpeechMode::Off);
    // The same string went through all four calls, so none of the accepted values may write to it.
    EXPECT_TRUE(warning.empty());
    EXPECT_EQ(host::speech_mode("loud", warning), host::SpeechMode::Auto);
    EXPECT_EQ(warning, "zonkle: ZONKLE_SPEECH is auto, on or off, not 'loud'; auto is used");

    using P = pc::CodePage;
    struct Case {
        const char* locale;
        P page;
        const char* language;
    };
    // The locale's language is kept if it is written in the script of the code page: Czech stays
    // on Cp437, Serbian in Latin script on Cp852. Otherwise the text on screen decides, so an
    // English locale with Cp866 is read as Russian.
    const Case cases[] = {
        {"de_DE.UTF-8", P::Cp437, "de"},
        {"pl_PL.UTF-8", P::Cp852, "pl"},
        {"cs_CZ", P::Cp437, "cs"},
        {"uk_UA.UTF-8", P::Cp866, "uk"},
        {"el_GR.UTF-8", P::Cp737, "el"},
        {"sr_RS@latin", P::Cp852, "sr"},
        // The locale in another script than the page's, or none: the page's.
        {"en_US.UTF-8", P::Cp866, "ru"},
        {"ru_RU.UTF-8", P::Cp437, "en"},
        {"de_DE", P::Cp737, "el"},
        {"C", P::Cp437, "en"},
        {"POSIX", P::Cp852, "pl"},
        {"", P::Cp866, "ru"},
        {"C.UTF-8", P::Cp850, "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::speech_language(c.locale, c.page), c.language) << c.locale;
}

// The socket is passed as a SPEECHD_ADDRESS value, so the address counts as given and no server is
// asked to start. The bus matters only for the auto mode and may stay empty otherwise.
host::SpeechOptions options(host::SpeechMode mode, const std::string& socket,
                            const std::string& bus = {}) {
    host::SpeechOptions o;
    o.mode = mode;
    o.language = "de";
    o.server = host::ssip_address(("unix_socket:" + socket).c_str(), nullptr);
    o.sessionBus = bus;
    return o;
}

TEST(DesktopSpeech, LinesGoInOrderAndAMovedHighlightCancelsFirst) {
    zk::test::TempFolder dir("zk-speech");
    const std::string socket = (dir / "speechd.sock").string();
    zk::test::SsipRecorder server(socket, Manner::Answers);
    const char* user = std::getenv("USER");
    // Copied before setenv, which may make the pointer from getenv invalid.
    const std::string userBefore = user != nullptr ? user : "";
    ::setenv("USER", "ann", 1);
    {
        // The inner block ends the speech object before the records are compared, since its end is
        // what sends the closing QUIT.
        host::DesktopSpeech speech(options(host::SpeechMode::On, socket));
        speech.say("Choose", false);
        speech.say("COFFEE.ZK, 1 of 8", false);
        speech.say("DRESS.ZK, 2 of 8", true);
        // Speaks the last line again and cancels first, although it takes no flag for that. This
        // is why DRESS.ZK appears twice below, each time after a CANCEL.
        speech.repeat_last();
        speech.say(".hidden, 3 of 8", true);
    }
    // The three settings are sent once, ahead of the first line. A line said with false only
    // queues SPEAK and its text; one said with true has CANCEL self before it. The dot of .hidden
    // is single here although it is doubled on the wire.
    const std::vector<std::string> want = {
        "SET SELF CLIENT_NAME ann:zonkle:main",
        "SET SELF PRIORITY message",
        "SET SELF LANGUAGE de",
        "SPEAK",
        "TEXT Choose",
        "SPEAK",
        "TEXT COFFEE.ZK, 1 of 8",
        "CANCEL self",
        "SPEAK",
        "TEXT DRESS.ZK, 2 of 8",
        "CANCEL self",
        "SPEAK",
        "TEXT DRESS.ZK, 2 of 8",
        "CANCEL self",
        "SPEAK",
        "TEXT .hidden, 3 of 8",
        "QUIT",
    };
    ASSERT_TRUE(server.wait_records(want.size()));
    EXPECT_EQ(server.records(), want);
    EXPECT_EQ(server.connections(), 1);

    // A user name that is no plain word does not go into a command.
    ::setenv("USER", "ann\r\nQUIT", 1);
    { host::DesktopSpeech(options(host::SpeechMode::On, socket)).say("x", false); }
    ::setenv("USER", userBefore.c_str(), 1);
    // The second object opens a connection of its own, so its first command is the record after
    // the 17 above. The line end in the name would have slipped in a QUIT, so the whole name is
    // replaced by "user".
    ASSERT_TRUE(server.wait_records(want.size() + 1));
    EXPECT_EQ(server.records()[want.size()], "SET SELF CLIENT_NAME user:zonkle:main");
}

// None of these may hold up say() or the end, nor speak later; only "on"
// says so, in one line.
TEST(DesktopSpeech, AMissingOrBrokenServerLeavesTheWindowSilent) {
    struct Case {
        const char* name;
        std::optional<Manner> manner; // none: nothing listens
        std::size_t records;          // what the server saw at most
    };
    // The record limits show how soon the client gives up: after one command if the answer is
    // garbage or never comes. For the server that hangs up, three settings, SPEAK and the text
    // make five, and one further command may still arrive.
    const Case cases[] = {
        {"no server", std::nullopt, 0},
        {"garbage", Manner::Garbage, 1},
        {"no answer", Manner::Silent, 1},
        {"hangs up after the first line", Manner::HangsUp, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zk::test::TempFolder dir("zk-speech");
        const std::string socket = (dir / "speechd.sock").string();
        std::optional<zk::test::SsipRecorder> server;
        if (c.manner)
            server.emplace(socket, *c.manner);
        // Capturing starts before the object exists and is read after it is gone, so a message
        // from its start or its end is counted too.
        testing::internal::CaptureStderr();
        {
            host::DesktopSpeech speech(options(host::SpeechMode::On, socket));
            // Far more lines than a broken server takes, every second one with a cancel. The 500
            // calls must still leave a single message.
            for (int i = 0; i < 500; ++i)
                speech.say("line " + std::to_string(i), i % 2 == 1);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(err.starts_with("zonkle: speech: ")) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        if (server) {
            EXPECT_LE(server->records().size(), c.records)
                << testing::PrintToString(server->records());
        }
    }
}

// As libspeechd does, the default socket with nothing on it has the server
// asked to start (it may refuse); a socket named by SPEECHD_ADDRESS never.
TEST(DesktopSpeech, OnlyTheDefaultSocketAsksTheServerToStart) {
    // A small script named speech-dispatcher, put first on PATH, takes the place of the real
    // program and appends its arguments to a file, one line for each start.
    zk::test::TempFolder dir("zk-spawn");
    const std::string calls = (dir / "calls").string();
    dir.write("speech-dispatcher", "#!/bin/sh\necho \"$@\" >> '" + calls + "'\n");
    // Without the execute permission the PATH search would pass over the script.
    std::filesystem::permissions(dir / "speech-dispatcher", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.path().string() + ":" + path).c_str(), 1);
    for (const bool given : {false, true}) {
        host::SpeechOptions o = options(host::SpeechMode::On, (dir / "none.sock").string());
        // Makes the temporary folder the runtime folder, with no address given. The default socket
        // would then lie below speech-dispatcher, which is a plain file here, so nothing can be
        // listening there.
        if (!given)
            o.server = host::ssip_address(nullptr, dir.path().c_str());
        testing::internal::CaptureStderr();
        {
            host::DesktopSpeech speech(std::move(o));
            speech.say("Zonkle Memo", false);
        }
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    }
    ::setenv("PATH", path.c_str(), 1);
    // As the script appends, a start for the given socket as well would show up as a second line.
    EXPECT_EQ(zk::test::read_file(calls), "--spawn\n") << "once, for the default socket";
}

// A private session bus (dbus-daemon, ended with the object) with a stand-in
// for at-spi's launcher that answers ScreenReaderEnabled.
class PrivateBus {
  public:
    // Starts the daemon and waits for its socket. With --nofork the daemon remains the process in
    // pid_, so the destructor can end and reap it. The arguments are arrays and a non-const string
    // because argv wants char*, and they have to live until the spawn call returns.
    explicit PrivateBus(const std::filesystem::path& dir) {
        const std::string socket = (dir / "bus").string();
        address_ = "unix:path=" + socket;
        std::string listen = "--address=" + address_;
        char exe[] = "dbus-daemon";
        char session[] = "--session";
        char nofork[] = "--nofork";
        char* argv[] = {exe, session, nofork, listen.data(), nullptr};
        // The daemon is looked up on PATH. If it cannot be started, pid_ becomes -1, which skips
        // the wait and makes running() false.
        if (posix_spawnp(&pid_, exe, nullptr, nullptr, argv, environ) != 0)
            pid_ = -1;
        // Looks for the socket file every 10 ms, up to 500 times, about five seconds. Connecting
        // before it exists would fail.
        for (int i = 0; i < 500 && pid_ > 0; ++i) {
            struct stat st {};
            if (::stat(socket.c_str(), &st) == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~PrivateBus() {
        standIn_.reset();
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would end and wait for the same process twice.
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Tells that the process was started, not that its socket came up in time.
    bool running() const { return pid_ > 0; }
    const std::string& address() const { return address_; }

    // Owns org.a11y.Bus and answers the property with on.
    void serve(bool on) { standIn_.emplace(address_, on); }

  private:
    pid_t pid_ = -1;
    std::string address_;
    std::optional<zk::test::A11yStandIn> standIn_;
};

TEST(DesktopSpeech, AutoSpeaksOnlyWhileTheScreenReaderIsOn) {
    struct Case {
        const char* name;
        std::optional<bool> reader; // none: no launcher on the bus
        bool speaks;
    };
    const Case cases[] = {
        {"screen reader on", true, true},
        {"screen reader off", false, false},
        {"no launcher on the bus", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zk::test::TempFolder dir("zk-bus");
        PrivateBus bus(dir.path());
        // Without the daemon there is nothing to ask, so the test is skipped, not failed.
        if (!bus.running())
            GTEST_SKIP() << "dbus-daemon is not installed";
        if (c.reader)
            bus.serve(*c.reader);
        EXPECT_EQ(host::screen_reader_enabled(bus.address(), 2000), c.speaks);
        const std::string socket = (dir / "speechd.sock").string();
        // The speech server answers in every case, so silence can only come from the choice auto
        // made.
        zk::test::SsipRecorder server(socket, Manner::Answers);
        testing::internal::CaptureStderr();
        {
            host::DesktopSpeech speech(options(host::SpeechMode::Auto, socket, bus.address()));
            speech.say("Zonkle Memo", false);
        }
        // With auto, staying silent is a normal outcome and must not print anything, unlike a
        // failure with "on".
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(server.texts(),
                  c.speaks ? std::vector<std::string>{"Zonkle Memo"} : std::vector<std::string>{});
    }
    // No session bus at all: off.
    EXPECT_FALSE(host::screen_reader_enabled("", 100));
    // The first argument is the address from the environment, the second the runtime folder to
    // fall back on. That folder has no bus, so the result is empty, which counts as no session
    // bus.
    EXPECT_EQ(host::session_bus_address(nullptr, "/nonexistent"), "");
    EXPECT_EQ(host::session_bus_address("unix:path=/x", nullptr), "unix:path=/x");
    EXPECT_EQ(host::session_bus_address("autolaunch:", nullptr), "");
    // Only the autolaunch entry is taken out of the list; the others keep their order. An address
    // that is nothing but autolaunch therefore comes out empty, as just above.
    EXPECT_EQ(host::session_bus_address("unix:path=/x;autolaunch:scope=*user;tcp:host=h", nullptr),
              "unix:path=/x;tcp:host=h");
}

} // namespace
