#pragma once
// speech-dispatcher's protocol, SSIP, spoken over its Unix socket: where the
// socket is, the bytes of a message, the reader of the server's replies, and
// one connection that sends a command and waits a bounded time for its
// answer. Commands are lines ended by CR LF; a reply is lines "NNN-text" and
// a last line "NNN text", and only 1xx and 2xx mean success.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace host {

// The server's socket: SPEECHD_ADDRESS "unix_socket:PATH" (no PATH: the
// default one), else $XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock, the
// server's own default. Empty path with error set: no socket to try.
struct SsipAddress {
    std::string path;
    bool given = false; // named by SPEECHD_ADDRESS
    std::string error;  // why there is none
};
SsipAddress ssip_address(const char* speechdAddress, const char* xdgRuntimeDir);

// One reply at the start of bytes the server sent.
struct SsipReply {
    enum class State {
        Incomplete, // its last line has not come yet
        Done,       // code and length are set
        Garbage,    // not SSIP: the connection cannot be trusted
    };
    State state = State::Incomplete;
    int code = 0;           // the last line's code, 100 to 799
    std::size_t length = 0; // the bytes it took, its last line end included
};
SsipReply parse_ssip_reply(std::span<const char> bytes);

// The text of SPEAK as it goes after the server's go-ahead: the words as
// UTF-8 (a malformed byte becomes U+FFFD, a line end a space), a line that
// begins with "." doubled, then the closing line ".".
std::string ssip_message(std::string_view utf8);

// A connection to the server. Every wait has its limit, so a server that
// stops answering costs at most that long; any failure closes it.
class SsipConnection {
  public:
    SsipConnection() = default;
    ~SsipConnection();
    SsipConnection(const SsipConnection&) = delete;
    SsipConnection& operator=(const SsipConnection&) = delete;

    bool open(const std::string& path, std::string& error);
    bool is_open() const { return fd_ >= 0; }
    // Sends a command line (without its CR LF) and reads its reply: its code,
    // or 0 when the connection failed (and is closed; error says why).
    int command(std::string_view line, std::string& error);
    // SPEAK with the words: true when the server queued them.
    bool speak(std::string_view utf8, std::string& error);
    // QUIT, then closes.
    void close();

  private:
    bool send_all(std::string_view bytes, std::string& error);
    int read_reply(std::string& error);
    void drop();

    int fd_ = -1;
    std::string in_; // bytes read past the last reply
};

} // namespace host
