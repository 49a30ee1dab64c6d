/*
 * Runs one worker thread that accepts connections and polls them all, cuts the received bytes into
 * lines ending in CR LF, and answers each line as the chosen manner dictates. A line becomes a
 * record at once; the lines between SPEAK and a lone dot are gathered into a single TEXT record
 * instead. The records and the connection count are shared with the test's thread under one mutex,
 * while the clients belong to the worker alone until the destructor has joined it. A new record
 * wakes those waiting in wait_records.
 */
#pragma once
// A stand-in for speech-dispatcher on a Unix socket: it answers SSIP (or, as
// told, answers garbage, never answers, or hangs up after the first
// message) and records every command and every message's text. Header only:
// the unit tests run it in a thread, the window check as a program.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zk::test {

class SsipRecorder {
  public:
    enum class Manner { Answers, Garbage, Silent, HangsUp };
    // Called with each record as it is made ("TEXT words" for a message).
    using Sink = std::function<void(const std::string&)>;

    SsipRecorder(const std::string& path, Manner manner, Sink sink = {})
        : path_(path), manner_(manner), sink_(std::move(sink)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // A path as long as the array is refused too, so the zeroed address keeps a terminating
        // zero: on Linux, with 108 bytes, 107 characters is the longest path.
        if (path.size() >= sizeof addr.sun_path)
            throw std::runtime_error("socket path too long: " + path);
        std::memcpy(addr.sun_path, path.data(), path.size());
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 8) != 0)
            throw std::runtime_error("cannot listen on " + path + ": " + std::strerror(errno));
        if (::pipe2(stop_, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        // Started last, because run() polls the listening socket and the pipe from its first
        // round.
        thread_ = std::thread([this] { run(); });
    }
    // The byte in the pipe wakes a poll that has no timeout, and the join must come before the
    // closing: until then the worker may still use these descriptors and the client list.
    ~SsipRecorder() {
        (void)!::write(stop_[1], "x", 1);
        thread_.join();
        for (const Client& c : clients_)
            ::close(c.fd);
        ::close(listen_);
        ::close(stop_[0]);
        ::close(stop_[1]);
        ::unlink(path_.c_str());
    }
    SsipRecorder(const SsipRecorder&) = delete;
    SsipRecorder& operator=(const SsipRecorder&) = delete;

    std::vector<std::string> records() const {
        // A copy is returned, so the caller can go through it while the worker adds more.
        const std::lock_guard lock(mutex_);
        return records_;
    }
    // The messages' texts alone.
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const std::string& r : records())
            if (r.starts_with("TEXT "))
                t.push_back(r.substr(5));
        return t;
    }
    int connections() const {
        const std::lock_guard lock(mutex_);
        return connections_;
    }
    // Waits (at most 10 s) until there are count records.
    bool wait_records(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return records_.size() >= count; });
    }

  private:
    struct Client {
        int fd;
        std::string in;
        bool data = false; // between SPEAK and the closing dot
        std::string text;
    };

    void record(std::string r) {
        // The sink runs on the worker's thread, outside the lock and before the record is stored:
        // once wait_records sees a record, its sink call has returned.
        if (sink_)
            sink_(r);
        const std::lock_guard lock(mutex_);
        records_.push_back(std::move(r));
        changed_.notify_all();
    }

    static void send(const Client& c, std::string_view s) {
        (void)!::send(c.fd, s.data(), s.size(), MSG_NOSIGNAL);
    }

    // False: the client is to be closed.
    bool line(Client& c, std::string l) {
        if (c.data) {
            if (l != ".") {
                // Undoes SSIP's dot stuffing: a text line ".a" arrives as "..a" and is stored as
                // ".a", so only a lone dot ends the message.
                c.text += (c.text.empty() ? "" : "\n") + (l.starts_with("..") ? l.substr(1) : l);
                return true;
            }
            c.data = false;
            record("TEXT " + c.text);
            c.text.clear();
            // The message number counts over all connections, from 1. HangsUp still sends this
            // reply and closes only afterwards.
            send(c, "225-" + std::to_string(++messages_) + "\r\n225 OK MESSAGE QUEUED\r\n");
            return manner_ != Manner::HangsUp;
        }
        record(l);
        // Silent and Garbage return before SPEAK is looked at, so data stays false and whatever
        // text a client sends is recorded line by line, without TEXT.
        if (manner_ == Manner::Silent)
            return true;
        if (manner_ == Manner::Garbage) {
            send(c, "hello, this is not a speech server\r\n");
            return true;
        }
        if (l == "SPEAK") {
            c.data = true;
            send(c, "230 OK RECEIVING DATA\r\n");
        } else if (l == "QUIT") {
            send(c, "231 HAPPY HACKING\r\n");
            return false;
        } else {
            send(c, "200 OK\r\n");
        }
        return true;
    }

    void run() {
        for (;;) {
            // Rebuilt every round: entry i + 2 stands for clients_[i].
            std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
            for (const Client& c : clients_)
                fds.push_back({c.fd, POLLIN, 0});
            // After an interrupted poll all revents are still zero, so the round does nothing and
            // polls again.
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                return;
            if (fds[0].revents != 0)
                return;
            if (fds[1].revents & POLLIN) {
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    clients_.push_back({fd, {}, false, {}});
                    const std::lock_guard lock(mutex_);
                    ++connections_;
                }
            }
            // A client accepted just above has no entry in fds yet and is first read in the next
            // round.
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (fds[i].revents == 0)
                    continue;
                Client& c = clients_[i - 2];
                char buffer[4096];
                const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                bool keep = n > 0;
                if (keep)
                    c.in.append(buffer, static_cast<std::size_t>(n));
                // One read may hold several lines or part of one: "SPEAK\r\nhel" yields SPEAK and
                // leaves "hel" for the next read.
                for (std::size_t nl; keep && (nl = c.in.find("\r\n")) != std::string::npos;) {
                    std::string l = c.in.substr(0, nl);
                    c.in.erase(0, nl + 2);
                    keep = line(c, std::move(l));
                }
                if (!keep) {
                    ::close(c.fd);
                    c.fd = -1;
                }
            }
            // Removed only after the loop, since erasing earlier would shift the clients against
            // their fds entries.
            std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
        }
    }

    std::string path_;
    Manner manner_;
    Sink sink_;
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int messages_ = 0;
    std::vector<Client> clients_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> records_;
    int connections_ = 0;
    std::thread thread_;
};

} // namespace zk::test
