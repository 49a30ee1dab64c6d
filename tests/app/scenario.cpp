#include "scenario.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace scenario {

Image ReadPng(const fs::path& file) {
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        return image;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(static_cast<std::size_t>(image.width) *
                     static_cast<std::size_t>(image.height));
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
        image.rgb[i] =
            static_cast<uint32_t>(bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2]);
    }
    return image;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Folder::Folder() {
    std::string pattern = (fs::temp_directory_path() / "zkapp.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    dir_ = pattern;
}

Folder::~Folder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void Folder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

void Folder::CopyIn(const fs::path& file) const {
    fs::copy_file(file, dir_ / file.filename(), fs::copy_options::overwrite_existing);
    fs::permissions(dir_ / file.filename(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
}

namespace {
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}
} // namespace

Result Folder::Run(const std::string& script, const std::string& display, int64_t time,
                   const std::map<std::string, std::string>& extra) const {
    Write("script.txt", script);
    std::ostringstream cmd;
    cmd << "cd " << Quote(dir_.string()) << " && env -u METAPARM -u METAFONT"
        << " ZONKLE_PRINTER=" << Quote((dir_ / "out.prn").string()) << " ZONKLE_TIME=" << time;
    for (const auto& [name, value] : extra) {
        cmd << ' ' << name << '=' << Quote(value);
    }
    cmd << ' ' << Quote(ZK_EXE) << " --video=headless --display=" << display
        << " --input=script:script.txt >stdout.txt 2>stderr.txt";
    Result r;
    const int raw = std::system(cmd.str().c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(dir_ / "stdout.txt");
    r.err = ReadFile(dir_ / "stderr.txt");
    return r;
}

bool Folder::Printed() const {
    return fs::exists(dir_ / "out.prn");
}

std::string Folder::Printout() const {
    return ReadFile(dir_ / "out.prn");
}

} // namespace scenario
