/*
 * Finds the speech server's socket, connects to it and exchanges commands and replies over it. The
 * address and parsing functions hold no state; the connection object keeps the descriptor and the
 * bytes received but not yet used. A command goes out through send_all, then read_reply feeds what
 * arrives to parse_ssip_reply until a whole reply stands at the front of the buffer. The socket
 * never blocks, so waiting is done in poll against a deadline. A failure while sending or reading
 * closes the connection, and open must succeed again before the next command.
 */
#include "host/sdl/speech_ssip.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "pc/codepage.h"

namespace host {
namespace {

// A longer line, finished or not, makes the answer garbage, so a peer that sends no line end
// cannot make the buffer grow without bound.
constexpr std::size_t kLineLimit = 4096;
constexpr std::size_t kReplyLimit = 64 * 1024;
constexpr int kReplyMs = 2000;
constexpr int kQuitMs = 300;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The start of a reply line is three digits and "-" or " "; a part of one
// that cannot become that is not SSIP.
bool line_start_ok(std::string_view line) {
    for (std::size_t i = 0; i < line.size() && i < 3; ++i) {
        if (!is_digit(line[i]))
            return false;
    }
    // Short pieces pass: "25" and "250" are accepted as beginnings, while "2x" and "250x" are
    // refused.
    return line.size() < 4 || line[3] == '-' || line[3] == ' ';
}

// The groups SSIP defines: 1xx to 5xx answers, 7xx events.
bool code_ok(int code) {
    return code >= 100 && code <= 799 && code / 100 != 6;
}

// Reads errno, so it has to run before drop(), whose close() may change it.
std::string errno_text(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

SsipAddress ssip_address(const char* speechdAddress, const char* xdgRuntimeDir) {
    SsipAddress a;
    std::string_view given = speechdAddress != nullptr ? speechdAddress : "";
    if (!given.empty()) {
        a.given = true;
        constexpr std::string_view kUnix = "unix_socket";
        if (!given.starts_with(kUnix) ||
            (given.size() > kUnix.size() && given[kUnix.size()] != ':')) {
            a.error = "SPEECHD_ADDRESS '" + std::string(given) + "' is not unix_socket:PATH";
            return a;
        }
        // With no colon there are only 11 characters to remove, hence the min;
        // "unix_socket:/run/s" loses 12 and leaves "/run/s". An empty rest or "default" goes on to
        // the runtime directory, with given still true.
        given.remove_prefix(std::min(given.size(), kUnix.size() + 1));
        if (!given.empty() && given != "default") {
            a.path = given;
            return a;
        }
    }
    if (xdgRuntimeDir == nullptr || xdgRuntimeDir[0] != '/') {
        a.error = "XDG_RUNTIME_DIR is not set";
        return a;
    }
    a.path = std::string(xdgRuntimeDir) + "/speech-dispatcher/speechd.sock";
    return a;
}

// Walks line by line until one ends the reply. For "250-a\r\n250 OK\r\n" the first line moves at
// to 7 and the second ends the reply with code 250 and length 15; bytes after that are left for
// the caller.
SsipReply parse_ssip_reply(std::span<const char> bytes) {
    const std::string_view all(bytes.data(), bytes.size());
    const SsipReply garbage{SsipReply::State::Garbage, 0, 0};
    for (std::size_t at = 0;;) {
        const std::size_t nl = all.find('\n', at);
        if (nl == std::string_view::npos) {
            // The unfinished tail is checked already, so a peer that speaks something else is
            // refused at once instead of after the timeout.
            const std::string_view part = all.substr(at);
            if (part.size() > kLineLimit || !line_start_ok(part))
                return garbage;
            return {};
        }
        std::string_view line = all.substr(at, nl - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // line_start_ok lets shorter lines pass, so the size test must come before the three
        // digits are read below.
        if (line.size() < 3 || line.size() > kLineLimit || !line_start_ok(line))
            return garbage;
        const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        if (!code_ok(code))
            return garbage;
        at = nl + 1;
        // A bare code without any text also ends the reply.
        if (line.size() == 3 || line[3] == ' ')
            return {SsipReply::State::Done, code, at};
        if (at > kReplyLimit)
            return garbage;
    }
}

std::string ssip_message(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size() + 8);
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
    while (!bytes.empty()) {
        const auto c = pc::first_utf8_char(bytes);
        if (!c) {
            // Skipping just one byte lets decoding pick up again at the next valid character.
            text += "\xEF\xBF\xBD";
            bytes = bytes.subspan(1);
            continue;
        }
        // A CR LF pair becomes two spaces. With no line ends left, the words cannot form the
        // closing "." line early.
        if (c->cp == '\r' || c->cp == '\n')
            text += ' ';
        else
            text.append(reinterpret_cast<const char*>(bytes.data()), c->length);
        bytes = bytes.subspan(c->length);
    }
    // The text is a single line by now, so only its first character can need doubling: ".5" is
    // sent as "..5".
    if (text.starts_with('.'))
        text.insert(0, 1, '.');
    return text + "\r\n.\r\n";
}

SsipConnection::~SsipConnection() {
    drop();
}

bool SsipConnection::open(const std::string& path, std::string& error) {
    drop();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The size must stay below that of sun_path, so that the zeroed array keeps a terminating null
    // after the copy.
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        error = "the socket path '" + path + "' is too long";
        return false;
    }
    std::memcpy(addr.sun_path, path.data(), path.size());
    // Non-blocking, because send_all and read_reply rely on EAGAIN to get back to their deadline
    // checks; close-on-exec keeps the descriptor out of programs started later.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) {
        error = errno_text("socket");
        return false;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        error = path + ": " + std::strerror(errno);
        drop();
        return false;
    }
    in_.clear();
    return true;
}

void SsipConnection::drop() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    in_.clear();
}

bool SsipConnection::send_all(std::string_view bytes, std::string& error) {
    // One deadline covers the whole text; partial sends do not extend it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyMs);
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left.count() > 0) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
            continue;
        }
        error = n < 0 && errno != EAGAIN ? errno_text("send") : "the server takes nothing";
        drop();
        return false;
    }
    return true;
}

int SsipConnection::read_reply(std::string& error) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyMs);
    for (;;) {
        // The buffer is parsed before any waiting, since an earlier read may already have brought
        // this reply.
        const SsipReply r = parse_ssip_reply(in_);
        if (r.state == SsipReply::State::Garbage) {
            error = "the server's answer is not SSIP";
            drop();
            return 0;
        }
        if (r.state == SsipReply::State::Done) {
            // Only this reply is removed; bytes behind it stay for the next turn or the next
            // command.
            in_.erase(0, r.length);
            // An event notification is no answer to a command.
            if (r.code / 100 == 7)
                continue;
            return r.code;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error = "the server did not answer";
            drop();
            return 0;
        }
        pollfd p{fd_, POLLIN, 0};
        // A timeout or an interrupted poll falls through to recv, which then reports EAGAIN if
        // nothing came, and the loop checks the clock again.
        if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            error = errno_text("poll");
            drop();
            return 0;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            in_.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            error = "the server closed the connection";
            drop();
            return 0;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = errno_text("recv");
            drop();
            return 0;
        }
    }
}

// A refusal by the server still returns its code and keeps the connection; 0 means that no reply
// was obtained.
int SsipConnection::command(std::string_view line, std::string& error) {
    if (fd_ < 0) {
        error = "not connected";
        return 0;
    }
    if (!send_all(std::string(line) + "\r\n", error))
        return 0;
    return read_reply(error);
}

bool SsipConnection::speak(std::string_view utf8, std::string& error) {
    const int go = command("SPEAK", error);
    // The words may go out only after a 2xx, or the server would read them as commands. A failed
    // connection gives 0 and stops here too; a refusal leaves the connection open and error
    // unchanged.
    if (go / 100 != 2)
        return false;
    if (!send_all(ssip_message(utf8), error))
        return false;
    return read_reply(error) / 100 == 2;
}

void SsipConnection::close() {
    if (fd_ < 0)
        return;
    // QUIT is a courtesy: its answer is waited for only briefly.
    const std::string_view quit = "QUIT\r\n";
    // The poll result is ignored, as drop() follows either way. The destructor calls drop()
    // directly and so sends no QUIT and does not wait.
    if (::send(fd_, quit.data(), quit.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(quit.size())) {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, kQuitMs);
    }
    drop();
}

} // namespace host
