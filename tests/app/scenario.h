#pragma once
// Runs the zonkle program headless in a folder of its own with a script, and
// reads back what it printed and the screenshots it took.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/headless_run.h"
#include "support/temp_folder.h"

namespace scenario {

// 0x00RRGGBB pixels, row by row.
using Image = zk::test::PngImage;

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

    const std::filesystem::path& path() const { return dir_.path(); }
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
    zk::test::TempFolder dir_;
};

std::string ReadFile(const std::filesystem::path& file);

// Screen colours of the memo window's text, and where its body starts on the
// vga device: at x 174, on cells from y 93, 8 x 16 each.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kBodyLeft = 174, kBodyTop = 93, kCell = 16;

// Script steps shared by the scenarios. Dismisses the greeting:
inline const std::string kGreeting = "key Enter\n";
// Print confirmed, the printer message acknowledged, then eXit confirmed:
inline const std::string kPrintAndExit = "key p\nkey Enter\nkey Enter\nkey x\nkey Enter\n";
inline const std::string kExit = "key x\nkey Enter\n";

// Each answer typed and entered; an empty one is Enter alone.
std::string Answers(const std::vector<std::string>& answers);
// Random on the folder's templates, then the company name and the answers.
std::string RandomLoad(const std::string& company, const std::vector<std::string>& answers = {});
// The memo's body: the printout after its heading (empty when there is none).
std::string Body(const std::string& printout);

} // namespace scenario
