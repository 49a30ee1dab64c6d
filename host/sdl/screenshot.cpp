/*
 * Turns the frame on screen into a PNG file and works out where that file goes. write_screenshot
 * composes the current frame and hands it to write_png, which packs the pixels into rows, has
 * encode run libpng over them into a pc::NewFile, and gives that file its final name only once all
 * of it is written. Failures at every stage come back as text in the caller's error string,
 * libpng's own by way of a longjmp into encode. The folder and the name are found separately, by
 * screenshot_folder and screenshot_path.
 */
#include "host/sdl/screenshot.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/driver.h"
#include "pc/messages.h"
#include "pc/new_file.h"
#include "pc/user_dirs.h"

namespace host {
namespace {

// libpng requires that an error handler does not return. The message is copied into the string
// encode registered, then control jumps back to encode's setjmp.
void on_png_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

// Warnings are dropped and the picture is still written; a null handler would have libpng print
// them to stderr.
void on_png_warning(png_structp, png_const_charp) {}

// A failed write becomes a libpng error, so the system's reason reaches the caller through
// on_png_error and encoding stops at once.
void on_png_write(png_structp png, png_bytep data, png_size_t size) {
    auto* file = static_cast<pc::NewFile*>(png_get_io_ptr(png));
    if (!file->write(std::string_view(reinterpret_cast<const char*>(data), size)))
        png_error(png, std::strerror(file->error()));
}

// Given although it does nothing: with a null flush function libpng falls back on one that treats
// the io pointer as a FILE*.
void on_png_flush(png_structp) {}

// libpng reports errors by longjmp; nothing with a destructor lives in here.
bool encode(pc::NewFile& file, int width, int height, const std::vector<png_bytep>& rows,
            std::string& error) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
    if (!png) {
        error = pc::tr("out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = pc::tr("out of memory");
        return false;
    }
    // The first pass returns 0 and goes on; an error in the calls below comes back here with 1,
    // error already filled in, and both structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &file, on_png_write, on_png_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_png(const std::string& path, int width, int height, std::span<const uint32_t> rgb,
               std::string& error) {
    // The product is taken in size_t so that it cannot overflow int. A longer rgb is accepted and
    // its tail ignored.
    if (width <= 0 || height <= 0 ||
        rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = pc::tr("no frame to write");
        return false;
    }
    std::vector<png_byte> bytes(static_cast<std::size_t>(width) * height * 3);
    // 0x00112233 becomes the bytes 11 22 33; the top byte is dropped.
    for (std::size_t i = 0; i < bytes.size() / 3; ++i) {
        bytes[i * 3] = static_cast<png_byte>(rgb[i] >> 16);
        bytes[i * 3 + 1] = static_cast<png_byte>(rgb[i] >> 8);
        bytes[i * 3 + 2] = static_cast<png_byte>(rgb[i]);
    }
    // The rows point into bytes, which must stay alive and unresized until encode returns.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = bytes.data() + y * static_cast<std::size_t>(width) * 3;

    // Written beside the target and put in its place whole, so that whoever
    // watches for the file never reads a half-written picture; only a new
    // name or an earlier picture (a regular file of the user's) is taken.
    error = pc::not_ours(path);
    if (!error.empty())
        return false;
    pc::NewFile file(path);
    if (file.error() != 0) {
        error = std::strerror(file.error());
        return false;
    }
    if (!encode(file, width, height, rows, error))
        return false;
    // finish() has to succeed before put_at(), or an incomplete file could take the target's name.
    if (!file.finish()) {
        error = std::strerror(file.error());
        return false;
    }
    error = file.put_at(path);
    return error.empty();
}

std::string screenshot_folder(std::string* problem) {
    pc::ReadyFolder ready = pc::ready_user_folder(pc::UserFolder::Pictures);
    if (problem != nullptr)
        *problem = std::move(ready.problem);
    return ready.path;
}

std::string screenshot_path(const char* pictures, const char* home, std::time_t when) {
    namespace fs = std::filesystem;
    // With an error code the filesystem calls don't throw; a folder that cannot be examined counts
    // as missing.
    std::error_code ec;
    fs::path folder = ".";
    if (pictures != nullptr && *pictures != '\0' && fs::is_directory(pictures, ec))
        folder = pictures;
    else if (home != nullptr && *home != '\0')
        folder = home;
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "zonkle-%Y%m%d-%H%M%S", &local);
    fs::path path = folder / (std::string(stamp) + ".png");
    // With the plain name and "-2" both taken, the third test settles on "-3". The bound on n
    // keeps the search finite.
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
        path = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    return path.string();
}

bool write_screenshot(const std::string& path, std::string& error) {
    const gfx::DeviceInfo d = gfx::current_device();
    if (d.width <= 0 || d.height <= 0) {
        error = pc::tr("the display is not open");
        return false;
    }
    std::vector<uint32_t> rgb(static_cast<std::size_t>(d.width) * d.height);
    gfx::compose_rgb(rgb);
    return write_png(path, d.width, d.height, rgb, error);
}

} // namespace host
