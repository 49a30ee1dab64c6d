#pragma once
// The headless test harness: installs the headless backend with the script
// device for the life of one object, so a test can start the kit with
// VX_open(run.argc(), run.argv()), feed it steps and read its pixels. Tests
// never sleep: the clock is virtual (see docs/backends.md).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/rect.h"

namespace host {
class HeadlessBackend;
}

namespace zk::test {

// The program waited 10 s of its clock after the last script step (or a
// step was not taken up for that long). Thrown from the wait in place of
// ending the process with status 3.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Any other way the script device would end the run (a screenshot that
// cannot be written: status 2 in a real run).
struct ScriptFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class HeadlessRun {
  public:
    // display: a device name or code for --display. script: script text in
    // the format of --input=script:FILE; a malformed line throws
    // std::invalid_argument("script:LINE: what is wrong").
    explicit HeadlessRun(std::string_view display = "vga", std::string_view script = "");
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    // More steps after those already given (same format, same errors).
    void add_script(std::string_view steps);
    // Every script step applied and complete (keys read, pointer changes
    // seen by two mouse readings, waits over, shots taken), as the last
    // mouse reading or keyboard test saw it.
    bool script_done() const;
    // Script steps begin at the first mouse reading after the display
    // opened (after kit start). A test that never opens the display can
    // start them here.
    void start_script();

    // {"zonkle", "--video=headless", "--display=<display>"}, for VX_open.
    int argc() const;
    char** argv() const;

    // Colour number of a frame-buffer pixel (the pointer is never in it).
    uint8_t pixel(int x, int y) const;
    // The pixels of r, both corners included, row by row.
    std::vector<uint8_t> pixels(const Rect& r) const;
    // How many pixels of r (corners included) are colour.
    int count(const Rect& r, int colour) const;
    // Writes the screen as the user sees it (pointer included) to a PNG;
    // throws ScriptFailed when it cannot.
    void shot(const std::string& png) const;
    // The virtual clock, milliseconds.
    uint64_t clock_ms() const;

    // Puts keys in the keyboard buffer at once, names as a script's key
    // line gives them ("Enter Ctrl+Z a"); an unknown name throws
    // std::invalid_argument. Returns false when the buffer was full.
    bool push_keys(std::string_view names);
    // Moves the pointer and sets the buttons (left 4, middle 2, right 1) at once.
    void set_pointer(int x, int y, int buttons = 0);

    host::HeadlessBackend& backend() { return *backend_; }

  private:
    std::unique_ptr<host::HeadlessBackend> backend_;
    std::vector<std::string> args_;
    mutable std::vector<char*> argv_;
};

// Reads an RGB or RGBA PNG (as screenshots are written) into 0x00RRGGBB
// pixels; throws std::runtime_error when the file is not a readable PNG.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    bool empty() const { return rgb.empty(); }
};
PngImage read_png(const std::string& path);

} // namespace zk::test
