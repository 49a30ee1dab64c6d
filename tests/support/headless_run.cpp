/*
 * Turns script text into steps for a script device, has a headless backend own that device, and
 * gives tests the results as pixels, screenshots and clock time. The constructor installs the
 * backend and prepares the arguments, so the object must exist before the kit is opened with them.
 * Later calls reach the same device through the backend. The keyboard buffer and the drawing port
 * are shared with the program under test, so one is cleared and the other put back after use.
 */
#include "headless_run.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "gfx/gfx.h"
#include "host/headless.h"
#include "host/script_device.h"
#include "host/sdl/screenshot.h"
#include "pc/keyboard.h"

namespace zk::test {
namespace {

std::vector<host::ScriptStep> parse_or_throw(std::string_view text) {
    host::ScriptParse parsed = host::parse_script(text);
    if (!parsed.steps)
        throw std::invalid_argument("script:" + parsed.error);
    return std::move(*parsed.steps);
}

} // namespace

HeadlessRun::HeadlessRun(std::string_view display, std::string_view script) {
    auto device =
        std::make_unique<host::ScriptDevice>(parse_or_throw(script), host::write_screenshot);
    // Throwing unwinds out of the call in which the device ended the run, so the test gets control
    // back instead of losing its process. Status 3 becomes ScriptExhausted, any other
    // ScriptFailed.
    device->set_end_handler([](int status, const std::string& message) {
        if (status == 3)
            throw ScriptExhausted(message);
        throw ScriptFailed(message);
    });
    backend_ = std::make_unique<host::HeadlessBackend>(std::move(device));
    backend_->install();
    // Keys left in the buffer by an earlier run would otherwise be read as this run's input.
    pc::kbd_clear();
    args_ = {"zonkle", "--video=headless", "--display=" + std::string(display)};
}

HeadlessRun::~HeadlessRun() {
    pc::kbd_clear();
    backend_.reset();
}

void HeadlessRun::add_script(std::string_view steps) {
    backend_->script()->append(parse_or_throw(steps));
}

bool HeadlessRun::script_done() const {
    return backend_->script()->done();
}

void HeadlessRun::start_script() {
    backend_->script()->start(backend_->now_ms());
}

int HeadlessRun::argc() const {
    return static_cast<int>(args_.size());
}

// Rebuilds the pointer array at each call, so an array from an earlier call must not be used
// afterwards. The strings stay owned by args_, and argc() does not count the closing null.
char** HeadlessRun::argv() const {
    argv_.clear();
    for (const auto& a : args_)
        argv_.push_back(const_cast<char*>(a.c_str()));
    argv_.push_back(nullptr);
    return argv_.data();
}

uint8_t HeadlessRun::pixel(int x, int y) const {
    // A 1 x 1 image in screen coordinates, whatever mapping the test left on.
    std::array<uint8_t, kPortStateSize> state{};
    GetPortState(state.data());
    VirtualOff();
    Rect r;
    SetRect(&r, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
            static_cast<int16_t>(y));
    // The minimum of 16 leaves room for the ten header bytes and the first pixel byte read below.
    std::vector<uint8_t> image(static_cast<std::size_t>(std::max<int32_t>(ImageSize(r), 16)));
    ReadImage(r, image.data());
    SetPortState(state.data());
    // Header: width, height, 0, bytes per row (16-bit words), planes, bits
    // per pixel; the leftmost pixel sits in the high bits of its byte.
    const int bits = image[9];
    const uint8_t byte = image[10];
    if (bits >= 8 || bits <= 0)
        return byte;
    // With 4 bits per pixel and a first byte of 0xB0, the shift is 8 - 4 = 4 and the colour 0x0B.
    return static_cast<uint8_t>(byte >> (8 - bits));
}

std::vector<uint8_t> HeadlessRun::pixels(const Rect& r) const {
    std::vector<uint8_t> out;
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) {
            out.push_back(pixel(x, y));
        }
    }
    return out;
}

int HeadlessRun::count(const Rect& r, int colour) const {
    int n = 0;
    for (const uint8_t p : pixels(r)) {
        n += p == colour ? 1 : 0;
    }
    return n;
}

void HeadlessRun::shot(const std::string& png) const {
    std::string error;
    if (!host::write_screenshot(png, error))
        throw ScriptFailed("cannot write " + png + ": " + error);
}

uint64_t HeadlessRun::clock_ms() const {
    return backend_->now_ms();
}

bool HeadlessRun::push_keys(std::string_view names) {
    std::vector<host::ScriptStep> steps = parse_or_throw("key " + std::string(names));
    bool all = true;
    // The push stands before all in the expression, so the remaining keys are still tried after
    // one is refused.
    for (const auto& s : steps)
        all = pc::kbd_push(s.key) && all;
    return all;
}

void HeadlessRun::set_pointer(int x, int y, int buttons) {
    backend_->script()->warped(static_cast<int16_t>(x), static_cast<int16_t>(y));
    gfx::feed_pointer(static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<int16_t>(buttons));
}

PngImage read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    }
    PngImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height);
    // Three bytes 0x12, 0x34, 0x56 become the pixel 0x00123456.
    for (std::size_t i = 0; i < out.rgb.size(); ++i)
        out.rgb[i] =
            (uint32_t{bytes[i * 3]} << 16) | (uint32_t{bytes[i * 3 + 1]} << 8) | bytes[i * 3 + 2];
    return out;
}

} // namespace zk::test
