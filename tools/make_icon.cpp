// Writes the program's icon as RGBA PNG files and an SVG: make_icon FOLDER
// SIZE... gives FOLDER/SIZExSIZE/apps/zonkle.png for each size and
// FOLDER/scalable/apps/zonkle.svg, the hicolor layout; make_icon --page
// FOLDER gives the web page's favicon and app icons.
#include <png.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/icon.h"

namespace {

// Draws the icon at one size and writes it to file, whose folder must exist already. Failures are
// reported here, so callers only have to turn false into an exit status.
bool write_icon(const std::filesystem::path& file, int size, bool maskable = false) {
    const std::vector<uint32_t> argb =
        maskable ? host::draw_maskable_icon(size) : host::draw_icon(size);
    std::vector<png_byte> rgba;
    rgba.reserve(argb.size() * 4);
    // The drawing packs alpha in the top byte, but PNG_FORMAT_RGBA wants the bytes in the order
    // red, green, blue, alpha: 0xFF102030 becomes 10 20 30 FF.
    for (uint32_t p : argb) {
        rgba.push_back(static_cast<png_byte>(p >> 16));
        rgba.push_back(static_cast<png_byte>(p >> 8));
        rgba.push_back(static_cast<png_byte>(p));
        rgba.push_back(static_cast<png_byte>(p >> 24));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    // The first 0 leaves the samples unconverted, the second means rows without padding. libpng
    // returns 0 on failure and leaves its reason in image.message.
    if (png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "make_icon: %s: %s\n", file.c_str(), image.message);
        return false;
    }
    return true;
}

// The files web/manifest.webmanifest and web/index.html name.
int write_page_icons(const std::filesystem::path& folder) {
    struct PageIcon {
        const char* name;
        int size;
        bool maskable;
    };
    // Stops at the first icon that fails; those written before it stay.
    for (const PageIcon i :
         {PageIcon{"favicon.png", 32, false}, PageIcon{"icon-192.png", 192, false},
          PageIcon{"icon-512.png", 512, false}, PageIcon{"icon-maskable-512.png", 512, true}})
        if (!write_icon(folder / i.name, i.size, i.maskable))
            return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Tested before the general form, which would take "--page" for the output folder and the
    // folder for a size.
    if (argc == 3 && std::string_view(argv[1]) == "--page")
        return write_page_icons(argv[2]);
    if (argc < 3) {
        std::fputs("usage: make_icon FOLDER SIZE...\n", stderr);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        int size = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        // The whole argument must be a number from 8 to 1024: "48x" stops short of the end and is
        // refused, as is an empty one. Sizes are handled in turn, so icons for earlier arguments
        // are already on disk when a bad one ends the run with status 2.
        if (ec != std::errc() || end != arg.data() + arg.size() || size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icon: bad size '%s'\n", argv[i]);
            return 2;
        }
        const std::string n = std::to_string(size);
        const auto folder = root / (n + "x" + n) / "apps";
        std::error_code err;
        // A folder that already exists is not an error, so the tool can be run again over its own
        // output.
        std::filesystem::create_directories(folder, err);
        if (err) {
            std::fprintf(stderr, "make_icon: %s: %s\n", folder.c_str(), err.message().c_str());
            return 1;
        }
        if (!write_icon(folder / "zonkle.png", size))
            return 1;
    }
    const auto scalable = root / "scalable" / "apps";
    std::error_code err;
    std::filesystem::create_directories(scalable, err);
    std::ofstream svg(scalable / "zonkle.svg", std::ios::binary);
    svg << host::icon_svg();
    // Closing flushes the stream, so a write that fails only at that point still shows in the test
    // below, together with any error from making the folder.
    svg.close();
    if (err || !svg) {
        std::fprintf(stderr, "make_icon: %s: cannot write\n", (scalable / "zonkle.svg").c_str());
        return 1;
    }
    return 0;
}
