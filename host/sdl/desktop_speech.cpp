/*
 * Speaks lines through speech-dispatcher from one worker thread. say puts a line in lines_ under
 * mutex_ and wakes run, which takes lines out one by one and talks to the server with the lock
 * released. Once the worker runs, lines_, listening_ and stopping_ are shared under that lock,
 * while server_ and told_ are used by the worker alone, through connect, give_up and
 * drop_connection. The destructor or the exit handler calls finish, which lets run work off the
 * queue until its deadline and joins it.
 */
#include "host/sdl/desktop_speech.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host/sdl/screen_reader.h"
#include "pc/child_signals.h"
#include "pc/messages.h"

extern char** environ;

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// Far more than a listener can follow; older lines give way to newer ones.
constexpr std::size_t kQueueLimit = 64;
constexpr int kBusMs = 1000;
constexpr auto kFlushTime = std::chrono::seconds(1);
constexpr auto kRetryTime = std::chrono::seconds(5);

// The program leaves from anywhere by exit() (the quit key), past the
// window's destructor; the voice that speaks is finished then.
std::atomic<DesktopSpeech*> speaking{nullptr};

// True when both pages fall in the same group: Cp866, Cp737, or all the rest together.
bool is_script(pc::CodePage page, pc::CodePage other) {
    const auto script = [](pc::CodePage p) {
        return p == pc::CodePage::Cp866 ? 1 : p == pc::CodePage::Cp737 ? 2 : 0;
    };
    return script(page) == script(other);
}

// As libspeechd does for the default address: speech-dispatcher --spawn
// starts the server unless its own configuration forbids autospawn, and
// returns once it listens (or at once, when it will not start).
void spawn_server() {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    char name[] = "speech-dispatcher";
    char spawn[] = "--spawn";
    char* argv[] = {name, spawn, nullptr};
    // The signals this program ignores are the server's own again.
    const pc::ChildSignals signals;
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, name, &files, signals.get(), argv, environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    if (!started)
        return;
    // Bounded: a server that never comes back to its parent is left to it.
    for (int i = 0; i < 150; ++i) {
        // Nonzero is either the reaped child or an error, and both end the wait. Otherwise 150
        // rounds of 20 ms make about 3 s.
        if (::waitpid(pid, nullptr, WNOHANG) != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

SpeechMode speech_mode(const char* value, std::string& warning) {
    const std::string_view v = value != nullptr ? value : "";
    if (v.empty() || v == "auto")
        return SpeechMode::Auto;
    if (v == "on")
        return SpeechMode::On;
    if (v == "off")
        return SpeechMode::Off;
    warning =
        pc::fill(pc::tr("zonkle: ZONKLE_SPEECH is auto, on or off, not '%s'; auto is used"), {v});
    return SpeechMode::Auto;
}

std::string speech_language(std::string_view locale, pc::CodePage page) {
    const std::string language = pc::locale_language(locale);
    // Besides sorting out names that are no language, this keeps blanks and line ends out of the
    // SET SELF LANGUAGE command that connect builds.
    const bool says = language.size() >= 2 && language != "posix" &&
                      language.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
    // A locale whose own page is Cp866 while Cp737 is in use fails here, and the switch gives
    // "el".
    if (says && is_script(pc::code_page_for_locale(locale), page))
        return language;
    switch (page) {
    case pc::CodePage::Cp866:
        return "ru";
    case pc::CodePage::Cp737:
        return "el";
    case pc::CodePage::Cp852:
        return "pl";
    default:
        return "en";
    }
}

SpeechOptions SpeechOptions::from_environment(std::string& warning) {
    SpeechOptions o;
    o.mode = speech_mode(std::getenv("ZONKLE_SPEECH"), warning);
    if (o.mode == SpeechMode::Off)
        return o;
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') {
            locale = v;
            break;
        }
    }
    o.language = speech_language(locale, pc::code_page());
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    o.server = ssip_address(std::getenv("SPEECHD_ADDRESS"), runtime);
    o.sessionBus = session_bus_address(std::getenv("DBUS_SESSION_BUS_ADDRESS"), runtime);
    return o;
}

DesktopSpeech::DesktopSpeech(SpeechOptions options) : options_(std::move(options)) {
    if (options_.mode == SpeechMode::Off) {
        // No worker starts, so say only keeps last_ and finish finds nothing to join.
        listening_ = false;
        return;
    }
    worker_ = std::thread([this] { run(); });
    // A static local, so the handler is registered once however many objects are made; speaking
    // tells it which one to finish.
    static const bool registered = std::atexit(finish_at_exit) == 0;
    (void)registered;
    speaking = this;
}

DesktopSpeech::~DesktopSpeech() {
    // Clears speaking only if it still names this object, as a later one may have taken its place.
    DesktopSpeech* self = this;
    speaking.compare_exchange_strong(self, nullptr);
    finish();
}

void DesktopSpeech::finish_at_exit() {
    if (DesktopSpeech* s = speaking.exchange(nullptr))
        s->finish();
}

void DesktopSpeech::finish() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The lock is released by now: run needs it to see stopping_ and end. A second call finds the
    // thread joined and does nothing more.
    if (worker_.joinable())
        worker_.join();
}

void DesktopSpeech::say(std::string_view utf8, bool replaces) {
    last_ = utf8;
    {
        const std::lock_guard lock(mutex_);
        if (!listening_)
            return;
        if (lines_.size() == kQueueLimit)
            lines_.pop_front();
        lines_.push_back({std::string(utf8), replaces});
    }
    wake_.notify_one();
}

void DesktopSpeech::repeat_last() {
    // say assigns to last_, so it gets a copy rather than a view into the string it overwrites.
    if (!last_.empty())
        say(std::string(last_), true);
}

void DesktopSpeech::give_up(const std::string& why) {
    // told_ holds this to one message per object, however often run retries; Auto stays quiet.
    if (options_.mode == SpeechMode::On && !told_) {
        std::fprintf(stderr, "%s\n", pc::fill(pc::tr("zonkle: speech: %s"), {why}).c_str());
        told_ = true;
    }
}

void DesktopSpeech::drop_connection(const std::string& why) {
    give_up("speech-dispatcher: " + why);
    server_.close();
}

bool DesktopSpeech::connect() {
    const SsipAddress& a = options_.server;
    if (!a.error.empty()) {
        give_up(a.error);
        return false;
    }
    std::string error;
    bool open = server_.open(a.path, error);
    // A server is started only when the address is not marked as given, and then the same path is
    // tried once more.
    if (!open && !a.given) {
        spawn_server();
        open = server_.open(a.path, error);
    }
    if (!open) {
        give_up(pc::fill(pc::tr("cannot reach speech-dispatcher at %s"), {error}));
        return false;
    }
    // The user's name is a word of the command line: only a plain one goes.
    const char* user = std::getenv("USER");
    std::string name = user != nullptr ? user : "";
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") != std::string::npos)
        name = "user";
    name += ":zonkle:main";
    // A setting the server refuses (a language it lacks) is no reason to
    // stay silent; only a broken connection is.
    for (const std::string& line :
         {"SET SELF CLIENT_NAME " + name, std::string("SET SELF PRIORITY message"),
          "SET SELF LANGUAGE " + options_.language}) {
        // A result of 0 is treated as a lost connection; other replies, refusals among them, let
        // the loop go on.
        if (server_.command(line, error) == 0) {
            drop_connection(error);
            return false;
        }
    }
    return true;
}

void DesktopSpeech::run() {
    // Asked here rather than in the constructor, which would have to wait for the bus. Lines
    // queued meanwhile are cleared under the lock, so none stays behind once listening_ is false.
    if (options_.mode == SpeechMode::Auto && !screen_reader_enabled(options_.sessionBus, kBusMs)) {
        const std::lock_guard lock(mutex_);
        listening_ = false;
        lines_.clear();
        return;
    }
    bool tried = false;
    Clock::time_point retry{};
    std::optional<Clock::time_point> flushEnd;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !lines_.empty(); });
        // Set once, on the first pass that sees stopping_. The deadline is tested between lines,
        // so it does not cut off a line being sent.
        if (stopping_ && !flushEnd)
            flushEnd = Clock::now() + kFlushTime;
        if (lines_.empty() || (flushEnd && Clock::now() >= *flushEnd))
            break;
        const Line line = std::move(lines_.front());
        lines_.pop_front();
        lock.unlock();
        // After a failure the server is tried again only now and then.
        if (!server_.is_open() && (!tried || Clock::now() >= retry)) {
            tried = true;
            // Counted from before connect, so a slow attempt uses up part of the 5 s. Lines taken
            // meanwhile are dropped: after a failure at 0 s, one at 2 s is lost and one at 6 s
            // tries again.
            retry = Clock::now() + kRetryTime;
            connect();
        }
        std::string error;
        if (server_.is_open() && line.replaces && server_.command("CANCEL self", error) == 0)
            drop_connection(error);
        // A failed speak that leaves the connection open costs this one line; only a closed one is
        // reported and dropped.
        if (server_.is_open() && !server_.speak(line.text, error) && !server_.is_open())
            drop_connection(error);
        lock.lock();
    }
    lock.unlock();
    server_.close();
}

} // namespace host
