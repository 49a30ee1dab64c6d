#pragma once
// Runs the zonkle program headless in a folder of its own with a script, and
// reads back what it printed and the screenshots it took.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace scenario {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb; // 0x00RRGGBB, row by row
    uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
    bool empty() const { return rgb.empty(); }
};

// A PNG as the script's "shot" step writes it; empty when it cannot be read.
Image ReadPng(const std::filesystem::path& file);

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

class Folder {
  public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    void Write(const std::string& name, const std::string& bytes) const;
    void CopyIn(const std::filesystem::path& file) const;
    // Runs the program here with the script and ZONKLE_PRINTER pointing at
    // out.prn. display is a device name; extra holds more environment.
    Result Run(const std::string& script, const std::string& display = "vga", int64_t time = 1000,
               const std::map<std::string, std::string>& extra = {}) const;
    bool Printed() const;
    std::string Printout() const;
    Image Shot(const std::string& name) const { return ReadPng(dir_ / name); }

  private:
    std::filesystem::path dir_;
};

std::string ReadFile(const std::filesystem::path& file);

} // namespace scenario
