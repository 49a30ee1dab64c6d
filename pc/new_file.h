#pragma once
// Files the program makes for the user (a printed memo, a screenshot, the
// samples list): written under a hidden temporary name in the target's folder
// and put in place whole, so no reader and no signal ever meets part of one;
// never over anything but a regular file of the user's own.
#include <csignal>
#include <functional>
#include <string>
#include <string_view>

namespace pc {

// Why what stands at path must not be replaced by a file the program writes:
// empty when nothing is there or it is a regular file of the user's own;
// else "is a symbolic link", "is a folder", "is a FIFO", "is a device",
// "is a socket", "belongs to another user", or why it cannot be looked at.
std::string not_ours(const std::string& path);

// Holds the signals that end the program (all but the faults a bad access
// raises) for its scope; those that arrive meanwhile act when it ends.
class SignalHold {
  public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

  private:
    sigset_t old_{};
};

// Writes all of bytes to fd; false with errno set (a write that takes no
// byte counts as no space).
bool write_all(int fd, std::string_view bytes);

class NewFile {
  public:
    // Creates a new hidden file in the folder of path, with O_EXCL and
    // O_NOFOLLOW. Signals are held until the object is gone, so that none
    // leaves the temporary file behind.
    explicit NewFile(const std::string& path);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // 0 while the file is open or finished; else the error number.
    int error() const { return err_; }
    int fd() const { return fd_; }
    // Writes all of bytes; false with the error kept.
    bool write(std::string_view bytes);
    // Ends the writing: the bytes synced, the file closed; false with the
    // error kept.
    bool finish();
    // Makes the finished file path without replacing anything: 0, EEXIST
    // when the name is taken, else the error number.
    int link_as(const std::string& path);
    // Makes the finished file path, replacing what is there only when
    // not_ours(path) finds it ours; the reason it is not done, else empty.
    std::string put_at(const std::string& path);

    // For tests: called after the bytes are written, before the file is put
    // in place (with the signals held).
    static void set_before_placing(std::function<void()> hook);

  private:
    SignalHold hold_;
    std::string temp_;
    int fd_ = -1;
    int err_ = 0;
    bool finished_ = false;
};

} // namespace pc
