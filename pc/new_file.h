#pragma once
// Files the program makes for the user (a printed memo, a screenshot, the
// samples list): written as a file without a name in the target's folder
// (O_TMPFILE) and given its name whole, so no reader and no signal ever
// meets part of one and a killed program leaves nothing behind; never over
// anything but a regular file of the user's own, even one put there in a
// race. A file system without O_TMPFILE gets a hidden .zonkle-PID-N.part
// name, and those of programs that are gone are swept at the next write.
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

// Removes the .zonkle-PID-N.part files of the user's in folder whose
// program has ended (a kill, a crash, a power cut), as every NewFile does.
void sweep_dead_parts(const std::string& folder);

class NewFile {
  public:
    // Creates the new file in the folder of path: without a name where the
    // file system allows, else under a hidden name, with O_EXCL and
    // O_NOFOLLOW. Signals are held until the object is gone, so that none
    // leaves a temporary name behind.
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
    // The earlier file is swapped out in one step (RENAME_EXCHANGE) and
    // looked at once out: anything else that came in meanwhile is put back.
    std::string put_at(const std::string& path);
    // Whether the file has no name yet (O_TMPFILE), for tests.
    bool nameless() const { return nameless_; }

    // For tests: called after the bytes are written, before the file is put
    // in place (with the signals held).
    static void set_before_placing(std::function<void()> hook);
    // For tests: called between put_at's last look at the name and the
    // placing.
    static void set_after_last_look(std::function<void()> hook);
    // For tests: no O_TMPFILE, as on a file system without it.
    static void set_named_only(bool on);

  private:
    int name_temp();
    int swap_in(const std::string& path);

    SignalHold hold_;
    std::string folder_;
    std::string temp_;
    int fd_ = -1;
    int err_ = 0;
    bool finished_ = false;
    bool nameless_ = false;
};

} // namespace pc
