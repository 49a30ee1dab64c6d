/*
 * Picks the font the kit draws with at start and takes the text metrics from it. VX_load_font
 * tries the file METAFONT names first, then, for a page other than 437, the path VX_console_font
 * builds. Both go through load_font_file, which reads, unpacks and checks a file before making it
 * current, and hands back a reason when it can't. When no file works, the font already current
 * stays and the page becomes 437. The console font's height comes from displayDevice, so the
 * device has to be chosen before this runs.
 */
#include "vx/core/fonts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/devices.h"
#include "gfx/font_characters.h"
#include "gfx/gfx.h"
#include "gfx/gzip.h"
#include "gfx/psf.h"
#include "pc/dosfiles.h"
#include "pc/messages.h"
#include "pc/value_origin.h"
#include "vx/core/kit.h"

namespace {

// Font files are read into a buffer of 16-bit length (a compressed one
// unpacks to at most 1 MiB).
constexpr int64_t kMaxFontBytes = 65535;

// Buffers of fonts made current; the graphics kit reads them until the
// process ends.
std::vector<std::unique_ptr<uint8_t[]>>& font_buffers() {
    static std::vector<std::unique_ptr<uint8_t[]>> buffers;
    return buffers;
}

// Why a font file could not be made current; nothing is wrong when why is
// empty, and a file that is not there at all is missing.
struct FontLoad {
    std::string why;
    bool missing = false;
};

// Makes the font file current (gzip-compressed or not).
FontLoad load_font_file(const char* path) {
    // Cleared first so that a failed open with errno still 0 can be told from a system error, and
    // no stale value from an earlier call is reported.
    errno = 0;
    auto file = pc::DosFile::open(path, pc::OpenMode::Binary);
    if (!file) {
        const int err = errno;
        return {err != 0 ? std::strerror(err) : pc::tr("not a regular file"),
                err == ENOENT || err == ENOTDIR};
    }
    const int64_t length = file->length();
    if (length <= 0) {
        return {pc::tr("empty file")};
    }
    // The limit applies to the file as stored: 65535 bytes pass, 65536 are refused. Unpacked data
    // is not measured against it.
    if (length > kMaxFontBytes) {
        return {pc::tr("larger than 64 KiB")};
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    // Cuts the vector to the bytes actually read, so a short read leaves no zero padding for the
    // parser.
    bytes.resize(file->read(bytes));
    file.reset();
    if (gfx::is_gzip(bytes)) {
        gfx::Gunzipped unpacked = gfx::gunzip(bytes);
        if (unpacked.error != gfx::GunzipError::None) {
            return {gfx::gunzip_error_text(unpacked.error)};
        }
        bytes = std::move(unpacked.bytes);
    }
    // Only the error is used here; parsing first gives a specific reason where LoadFontBuffer has
    // just a negative result.
    const gfx::PsfError error = gfx::parse_psf(bytes).error;
    if (error != gfx::PsfError::None) {
        return {gfx::psf_error_text(error)};
    }
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    if (LoadFontBuffer(buffer.get(), static_cast<int32_t>(bytes.size())) < 0) {
        return {pc::tr("not a usable font")};
    }
    SetFont(buffer.get());
    // Moving the pointer leaves the bytes at the same address, so the one given to SetFont stays
    // valid even when the vector grows. On the failure return above, the buffer is freed instead.
    font_buffers().push_back(std::move(buffer));
    return {};
}

void name_font_characters(pc::CodePage page) {
    gfx::set_font_characters(pc::page_characters(page), pc::page_characters(pc::CodePage::Cp437));
}

} // namespace

std::string VX_console_font(pc::CodePage page, int16_t height) {
    const char* script = nullptr;
    switch (page) {
    case pc::CodePage::Cp437:
        return {};
    case pc::CodePage::Cp737:
        script = "Greek";
        break;
    case pc::CodePage::Cp850:
        script = "Lat15";
        break;
    case pc::CodePage::Cp852:
        script = "Lat2";
        break;
    case pc::CodePage::Cp866:
        script = "CyrSlav";
        break;
    }
    const char* folder = std::getenv("ZONKLE_CONSOLEFONTS");
    if (folder == nullptr || *folder == '\0') {
        folder = "/usr/share/consolefonts";
    }
    // For example, Cp850 at height 14 gives Lat15-VGA14.psf.gz in the folder.
    return std::string(folder) + "/" + script + "-VGA" + std::to_string(height) + ".psf.gz";
}

void VX_load_font() {
    const pc::CodePage page = pc::code_page();
    name_font_characters(page);
    bool loaded = false;
    if (const char* path = pc::dos_getenv("METAFONT"); path != nullptr && *path != '\0') {
        const FontLoad font = load_font_file(path);
        loaded = font.why.empty();
        if (!loaded) {
            // METAFONT, or the settings line that filled it.
            std::fprintf(stderr, "%s\n",
                         pc::fill(pc::tr("zonkle: %s %s: %s"),
                                  {pc::value_origin("METAFONT"), path, font.why})
                             .c_str());
        }
    }
    // Reached without METAFONT and also after it failed, so a bad METAFONT still leaves the
    // console font to try.
    if (!loaded && page != pc::CodePage::Cp437) {
        const std::string path = VX_console_font(page, gfx::device_font_height(displayDevice));
        const FontLoad font = load_font_file(path.c_str());
        if (!font.why.empty()) {
            // The hint to install the fonts only when the file is not there.
            if (font.missing)
                std::fprintf(stderr, "%s\n",
                             pc::fill(pc::tr("zonkle: code page %s needs a console font (install "
                                             "console-setup-linux, or set METAFONT)"),
                                      {std::to_string(static_cast<int>(page))})
                                 .c_str());
            else
                std::fprintf(stderr, "%s\n",
                             pc::fill(pc::tr("zonkle: code page %s: %s: %s; using 437"),
                                      {std::to_string(static_cast<int>(page)), path, font.why})
                                 .c_str());
            // The characters were named for the refused page above, so they are named again to
            // match the new one.
            pc::set_code_page(pc::CodePage::Cp437);
            name_font_characters(pc::CodePage::Cp437);
        }
    }
    // Measured last, whichever font ended up current.
    lineHeight = GetPort()->fontCellHeight;
    charWidth = StringWidth("X");
}
